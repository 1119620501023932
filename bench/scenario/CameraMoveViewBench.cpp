// The camera path on the site plan at show sizes: one refresh of the plug-in's
// plan view with its paint, with 1 000 camera actions over 5 000 products.
// The peer is the same plan without actions, measured in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "BenchShow.h"
#include "SiteViewsBinding.h"
#include "core/Host.h"
#include "model/CameraActions.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "siteviews/PlaceOptions.h"
#include "hostaccess/HostAccess.h"

namespace {


void EnsureApplication() { bench_show::EnsureApplication("scenario_path_bench"); }

// A 1600 x 900 plan of `products` shells of 20 models with captions, angles,
// the grid and a site picture, and a scenario of `actions` moves wandering
// over it (a tenth of them off the view), chained as the window chains them.
struct PathPlan {
  PathPlan(int products, int actionCount) {
    EnsureApplication();
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    test_support::BindSiteViews(*host);
    bench_show::Random random;
    bench_show::AddProductsAndSite(host->project(), products, random);
    bench_show::AddWanderingActions<TCameraActionList, TCameraAction, TCameraPos>(actions, actionCount, random);
    actions.ChainStartPoses(TCameraPos{{0, 2, -90}, {0, 2, 0}});
    PlaceShowShells = true;
    PlaceAnglesAlways = true;
    PlaceCaptionsAlways = true;
    view = TPlaceView::Create<TCameraMoveView>(nullptr);
    view->SetActions(&actions);
    view->resize(1600 + 17, 900 + 17);
    view->show();
    QApplication::processEvents();
    view->Refresh();
    // Every tenth mark selected, drawn in the highlight colour over the rest.
    std::vector<TCameraMove*> moves = view->CameraMoveCanvas()->ItemsOfClass<TCameraMove>();
    for (size_t i = 0; i < moves.size(); i += 10) moves[i]->SetSelected(true);
  }
  ~PathPlan() {
    delete view;
    host.reset();
    test_support::UnbindSiteViews();
  }

  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  TCameraActionList actions;
  TCameraMoveView* view = nullptr;
};

void BM_CameraMoveViewRefreshPaint(benchmark::State& state) {
  PathPlan plan(5000, int(state.range(0)));
  for (auto _ : state) plan.view->Refresh();
  state.counters["items"] = plan.view->CameraMoveCanvas()->ItemCount();
}
BENCHMARK(BM_CameraMoveViewRefreshPaint)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One notch of the wheel over the plan: the zoom about the pointer and the
// first frame it shows (the still image scaled, the live part over it), at
// 5 000 products and 1 000 camera actions. Notches go in and out by turns,
// so the zoom stays about the same.
void BM_PlanWheelZoomStep(benchmark::State& state) {
  PathPlan plan(int(state.range(0)), 1000);
  const TPointF pointer{523, 377};
  int notch = 120;
  for (auto _ : state) {
    plan.view->ZoomStepAbout(pointer, notch, TScrollCanvas::TZoomPaint::Quick);
    notch = -notch;
  }
  state.counters["items"] = plan.view->CameraMoveCanvas()->ItemCount();
}
BENCHMARK(BM_PlanWheelZoomStep)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A step of the time line while the show plays: the host's camera moved
// along, the plug-in's idle event lets the mark follow, and the action that
// plays keeps its ring (the same one at every step).
void BM_PlanPlayStep(benchmark::State& state) {
  PathPlan plan(int(state.range(0)), 1000);
  TCameraMoveCanvas* canvas = plan.view->CameraMoveCanvas();
  const std::vector<const TCameraAction*> playing{plan.actions.Items(40)};
  canvas->SetPlayingActions(playing);
  canvas->Paint();
  const int64_t stillBefore = canvas->StillPaints();
  int step = 0;
  for (auto _ : state) {
    ++step;
    // Half a metre a step along a circle about the middle of the site.
    const double a = 0.01 * double(step % 600);
    skylance::CameraPose pose;
    pose.Position = {float(40 * std::cos(a)), 12, float(40 * std::sin(a))};
    pose.Target = {0, 2, 0};
    plan.host->SetCamera(pose);
    canvas->SetPlayingActions(playing);
    plan.view->FollowHostCamera();
  }
  state.counters["still_paints_per_step"] =
      double(canvas->StillPaints() - stillBefore) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_PlanPlayStep)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
