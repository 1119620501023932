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

#include "core/Host.h"
#include "frame/BasePluginClasses.h"
#include "frame/PluginClasses.h"
#include "frame/PluginUtils.h"
#include "host/EventsConst.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "scenario/PluginForm.h"
#include "siteviews/PlaceOptions.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr skylance::OwnerToken kPluginOwner = 77;

void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "scenario_window_bench";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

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

    std::vector<skylance::ShellModel*> models;
    for (int m = 0; m < 20; ++m)
      models.push_back(host->project().AddModel(QString("Model %1").arg(m), RGBColor(uint8_t(m * 12), 80, 160)));
    uint32_t seed = 2024;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < products; ++i)
      host->project().AddShell(models[size_t(i) % models.size()], (next() - 0.5) * 300, (next() - 0.5) * 160,
                               (next() - 0.5) * kPi / 1.5, next() * 2 * kPi);
    skylance::SiteSettings site;
    site.PictureWidth = 400;
    site.PictureHeight = 300;
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 90));
    host->project().SetSite(site, picture);
    for (int i = 0; i < actionCount; ++i) {
      auto a = std::make_unique<TCameraAction>();
      a->Caption = QStringLiteral("Действие %1").arg(i);
      a->Time = i * 1000;
      a->Duration = 5000;
      const double spread = i % 10 == 0 ? 1200 : 300;
      const float x = float((next() - 0.5) * spread), z = float((next() - 0.5) * spread * 0.55);
      const double angle = next() * 2 * kPi;
      a->Params.asSetPos = TCameraPos{{x, 20, z}, {x + float(30 * std::cos(angle)), 2, z + float(30 * std::sin(angle))}};
      PluginForm->Actions().Add(std::move(a));
    }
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
  // A mark near the middle of the plan.
  TCameraMove* dragged = nullptr;
  for (TCameraMove* move : canvas->ItemsOfClass<TCameraMove>()) {
    const TPoint p = canvas->PointToPixel(move->Position());
    if (std::abs(p.X - canvas->width() / 2) < 300 && std::abs(p.Y - canvas->height() / 2) < 200) {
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
  int step = 0;
  int64_t changed = 0;
  plan.host->events().SubscribeHost(evProjectChanged, [&changed](const TGUID&, void*) { ++changed; });
  int64_t paintsBefore = 0;
  canvas->SetOnPaint([&paintsBefore](TItemsCanvas*) { ++paintsBefore; });
  for (auto _ : state) {
    ++step;
    canvas->MouseMove({}, at.X + (step % 40) - 20, at.Y + (step % 30) - 15);
    // What the step left for the next turn of the event loop is part of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
  // Paths kept as pixels through the drag (all but the dragged one and the
  // path that starts at it, when the layer works).
  state.counters["layered"] = double(canvas->MoveLayerCount());
  canvas->MouseUp(mbLeft, {}, at.X, at.Y);
  state.counters["items"] = canvas->ItemCount();
  state.counters["changed_per_step"] = double(changed) / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["paints_per_step"] = double(paintsBefore) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_CameraMoveDragStep)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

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

}  // namespace

BENCHMARK_MAIN();
