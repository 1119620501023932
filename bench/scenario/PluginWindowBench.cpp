// One step of dragging a camera mark in the plug-in window as the user feels
// it: the mouse move on the plan, the action's new end pose, the
// project-changed event through the host to the plug-in object, whose handler
// refreshes the scenario list, the axis box and the plan, which paints. The
// real window and plug-in object on the in-process host, with 1 000 actions
// over 5 000 products shown. Goal: within a 60 Hz frame (16.7 ms).

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "BenchShow.h"
#include "core/Host.h"
#include "frame/BasePluginClasses.h"
#include "frame/PluginClasses.h"
#include "host/EventsConst.h"
#include "hostaccess/HostAccess.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "scenario/FlightProfileView.h"
#include "scenario/PluginForm.h"
#include "siteviews/PlaceOptions.h"

namespace {

constexpr skylance::OwnerToken kPluginOwner = 77;

void EnsureApplication() { bench_show::EnsureApplication("scenario_window_bench"); }

// The plug-in loaded on the in-process host, its window shown at 1 900 x 1 000
// (a plan of about 1 600 x 900), a show of `products` shells of 20 models and
// a scenario of `actionCount` moves wandering over the site.
struct PluginWindowPlan {
  PluginWindowPlan(int products, int actionCount) {
    EnsureApplication();
    ResetPluginModuleState();
    QFile descriptor(dir.filePath("lumivex.ini"));
    descriptor.open(QIODevice::WriteOnly);
    descriptor.write("[plugin]\nlibrary=lumivex.so\n");
    descriptor.close();
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    SetRootSystem(&host->system());
    {
      skylance::EventManager::OwnerScope owner(host->events(), kPluginOwner);
      plugin = std::make_unique<TPlugin>(descriptor.fileName());
      plugin->Initialize();
    }
    host->SystemInitialized();

    bench_show::Random random;
    bench_show::AddProductsAndSite(host->project(), products, random);
    bench_show::AddWanderingActions<TCameraActionList, TCameraAction, TCameraPos>(PluginForm->Actions(), actionCount,
                                                                                 random);
    PluginWindow->Show();
    host->windows().FindWindow("lumivex")->Container()->resize(1900, 1000);
    host->events().Send(evWindowsChanged, nullptr);
    QApplication::processEvents();
    PlaceAnglesAlways = true;
    PlaceCaptionsAlways = true;
    PluginForm->Action3()->trigger();  // products shown
  }
  ~PluginWindowPlan() {
    host->Shutdown();
    plugin->Finalize();
    host->events().RemoveOwner(kPluginOwner);
    plugin.reset();
    host.reset();
    SetRootSystem(nullptr);
    ResetPluginModuleState();
  }
  TCameraMoveCanvas* Canvas() const { return PluginForm->PlaceView()->CameraMoveCanvas(); }

  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  std::unique_ptr<TPlugin> plugin;
};

void BM_CameraMoveDragStep(benchmark::State& state) {
  PluginWindowPlan plan(5000, int(state.range(0)));
  TCameraMoveCanvas* canvas = plan.Canvas();
  // A mark near the middle of the plan that a press on it takes (not a
  // product lying over it).
  TCameraMove* dragged = nullptr;
  for (TCameraMove* move : canvas->ItemsOfClass<TCameraMove>()) {
    const TPoint p = canvas->PointToPixel(move->Position());
    if (std::abs(p.X - canvas->width() / 2) < 300 && std::abs(p.Y - canvas->height() / 2) < 200 &&
        canvas->GetItemAt(canvas->PixelToPoint(p)) == move) {
      dragged = move;
      break;
    }
  }
  if (!dragged) {
    state.SkipWithError("no mark near the middle of the plan");
    return;
  }
  const TPoint at = canvas->PointToPixel(dragged->Position());
  canvas->MouseDown(mbLeft, {}, at.X, at.Y);
  // The first step takes the mark out of the still image.
  canvas->MouseMove({}, at.X + 1, at.Y + 1);
  int step = 0;
  int64_t changed = 0;
  plan.host->events().SubscribeHost(evProjectChanged, [&changed](const TGUID&, void*) { ++changed; });
  int64_t paintsBefore = 0;
  canvas->SetOnPaint([&paintsBefore](TItemsCanvas*) { ++paintsBefore; });
  // How often a step draws the still image (never, when it works).
  const int64_t stillBefore = canvas->StillPaints();
  for (auto _ : state) {
    ++step;
    canvas->MouseMove({}, at.X + (step % 40) - 20, at.Y + (step % 30) - 15);
    // What the step left for the next turn of the event loop is part of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
  const double steps = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["still_paints_per_step"] = double(canvas->StillPaints() - stillBefore) / steps;
  state.counters["live_items"] = double(canvas->LiveItems().size());
  canvas->MouseUp(mbLeft, {}, at.X, at.Y);
  state.counters["items"] = canvas->ItemCount();
  state.counters["changed_per_step"] = double(changed) / steps;
  state.counters["paints_per_step"] = double(paintsBefore) / steps;
  canvas->SetOnPaint(nullptr);
}
BENCHMARK(BM_CameraMoveDragStep)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plan painted whole from nothing (still image and live part onto a new
// image): what every step would cost without the still image.
void BM_CameraMoveWindowPaintWhole(benchmark::State& state) {
  PluginWindowPlan plan(5000, int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(plan.Canvas()->RenderWholeImage());
}
BENCHMARK(BM_CameraMoveWindowPaintWhole)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with every action smooth: each path drawn as the curve it flies,
// sampled to 4 pixels, with its ticks.
void BM_CameraMoveWindowPaintWholeSmooth(benchmark::State& state) {
  PluginWindowPlan plan(5000, int(state.range(0)));
  for (TCameraAction& action : PluginForm->Actions()) action.Motion = cmSmooth;
  PluginForm->RefreshData();
  PluginForm->RefreshPlaceView();
  for (auto _ : state) benchmark::DoNotOptimize(plan.Canvas()->RenderWholeImage());
}
BENCHMARK(BM_CameraMoveWindowPaintWholeSmooth)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of one step's refresh, for where the time goes.
void BM_CameraMoveWindowPlanRefresh(benchmark::State& state) {
  PluginWindowPlan plan(5000, int(state.range(0)));
  for (auto _ : state) PluginForm->RefreshPlaceView();
}
BENCHMARK(BM_CameraMoveWindowPlanRefresh)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CameraMoveWindowRefreshData(benchmark::State& state) {
  PluginWindowPlan plan(5000, int(state.range(0)));
  for (auto _ : state) PluginForm->RefreshData();
}
BENCHMARK(BM_CameraMoveWindowRefreshData)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CameraMoveWindowProjectChanged(benchmark::State& state) {
  PluginWindowPlan plan(5000, int(state.range(0)));
  for (auto _ : state) plan.host->ProjectChanged();
}
BENCHMARK(BM_CameraMoveWindowProjectChanged)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The flight profile after a change of the scenario: the flight and its marks
// derived anew from 1 000 actions, the curves sampled once per pixel column of
// a profile as wide as the plan, the picture drawn and the widget painted.
// Goal: at most a quarter of BM_CameraMoveWindowPaintWhole in the same run.
void BM_FlightProfileRefresh(benchmark::State& state) {
  PluginWindowPlan plan(5000, int(state.range(0)));
  TFlightProfileView* profile = PluginForm->Profile();
  TCameraActionList& actions = PluginForm->Actions();
  const int32_t length = profile->Length();
  QImage shown(profile->size(), QImage::Format_RGB32);
  int step = 0;
  for (auto _ : state) {
    // A nudge of one end pose, as a drag step on the plan makes.
    TCameraAction* moved = actions.Items(step++ % actions.Count());
    moved->Params.asSetPos.pxyz.x += (step % 2) ? 0.25f : -0.25f;
    profile->SetScenario(actions, length);
    profile->render(&shown);
    benchmark::DoNotOptimize(shown.constBits());
  }
  state.counters["width"] = profile->width();
  state.counters["samples"] = double(profile->Samples().size());
  state.counters["marks"] = double(profile->Marks().size());
}
BENCHMARK(BM_FlightProfileRefresh)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
