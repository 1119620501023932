// The site plan on the host stand-in at show sizes: a refresh with its paint,
// one step of a product drag as the user feels it (mouse move, the move, the
// project-changed event through the host, the plug-in's refresh, the paint),
// and one rubber band over every product.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "BenchShow.h"
#include "SiteViewsBinding.h"
#include "core/Host.h"
#include "host/EventsConst.h"
#include "siteviews/ShellsCanvasClasses.h"

namespace {


void EnsureApplication() { bench_show::EnsureApplication("siteviews_bench"); }

// A plan of `products` shells of 20 models spread over the visible part of a
// 1600 x 900 view, with captions, angles, the grid and a site picture. The
// plug-in refreshes its plan on project-changed and selection-changed; here
// the host's own subscriptions stand in for it.
struct Plan {
  explicit Plan(int products) {
    EnsureApplication();
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    test_support::BindSiteViews(*host);
    bench_show::Random random;
    bench_show::AddProductsAndSite(host->project(), products, random);
    PlaceShowShells = true;
    PlaceAnglesAlways = true;
    PlaceCaptionsAlways = true;
    view = TPlaceView::Create(nullptr);
    view->resize(1600 + 17, 900 + 17);
    view->show();
    QApplication::processEvents();
    view->Refresh();
    auto refresh = [this](const TGUID&, void*) { view->Refresh(); };
    host->events().SubscribeHost(evProjectChanged, refresh);
    host->events().SubscribeHost(evEditorSelectionChanged, refresh);
  }
  ~Plan() {
    delete view;
    host.reset();
    test_support::UnbindSiteViews();
  }
  TPlaceCanvas* Canvas() const { return view->PlaceCanvas(); }

  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  TPlaceView* view = nullptr;
};

// A refresh after a shell's tilt changed on the host: the data compared,
// the still image drawn again (the caption groups, which no product left or
// joined, kept), the frame painted.
void BM_PlaceViewRefreshPaint(benchmark::State& state) {
  Plan plan(int(state.range(0)));
  skylance::Shell* shell = plan.host->project().ShellAt(0);
  const int64_t stillBefore = plan.Canvas()->StillPaints();
  double tilt = 0.3;
  for (auto _ : state) {
    shell->SetTilt(tilt);
    tilt = -tilt;
    plan.view->Refresh();
  }
  state.counters["items"] = plan.Canvas()->ItemCount();
  state.counters["still_paints_per_refresh"] =
      double(plan.Canvas()->StillPaints() - stillBefore) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_PlaceViewRefreshPaint)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The project changed on the host, but nothing that the plan shows: the
// data compared with the items, nothing painted.
void BM_PlaceViewRefreshUnchanged(benchmark::State& state) {
  Plan plan(int(state.range(0)));
  const int64_t stillBefore = plan.Canvas()->StillPaints();
  for (auto _ : state) plan.host->ProjectChanged();
  state.counters["still_paints_per_refresh"] =
      double(plan.Canvas()->StillPaints() - stillBefore) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_PlaceViewRefreshUnchanged)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame painted whole from nothing (the still image and the live part
// onto a new image): what every paint would cost without the still image.
void BM_PlaceViewPaintWhole(benchmark::State& state) {
  Plan plan(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(plan.Canvas()->RenderWholeImage());
}
BENCHMARK(BM_PlaceViewPaintWhole)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pan of 3 pixels right and 2 down a step, turning back at the ends of a
// sweep: every step moves the view on, to where it has not just been. The
// still image is moved and the strips that come into view drawn.
void BM_PlaceViewPanStep(benchmark::State& state) {
  Plan plan(int(state.range(0)));
  TPlaceCanvas* canvas = plan.Canvas();
  int x = 800, y = 450, dx = 3, dy = 2;
  canvas->MouseDown(mbRight, {}, x, y);
  const int64_t movesBefore = canvas->StillMoves(), stillsBefore = canvas->StillPaints();
  int64_t moved = 0;
  for (auto _ : state) {
    if (x + dx < 200 || x + dx > 1400) dx = -dx;
    if (y + dy < 150 || y + dy > 750) dy = -dy;
    x += dx;
    y += dy;
    const TPointF before = canvas->Center();
    canvas->MouseMove({}, x, y);
    moved += !(canvas->Center() == before);
  }
  canvas->MouseUp(mbRight, {}, x, y);
  const double steps = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["view_moved_per_step"] = double(moved) / steps;
  state.counters["still_moves_per_step"] = double(canvas->StillMoves() - movesBefore) / steps;
  state.counters["still_paints_per_step"] = double(canvas->StillPaints() - stillsBefore) / steps;
}
BENCHMARK(BM_PlaceViewPanStep)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaceViewDragStep(benchmark::State& state) {
  Plan plan(int(state.range(0)));
  TPlaceItem* item = plan.Canvas()->ItemsOfClass<TPlaceItem>().front();
  const TPoint at = plan.Canvas()->PointToPixel(item->Position());
  plan.Canvas()->MouseDown(mbLeft, {}, at.X, at.Y);
  plan.Canvas()->MouseMove({}, at.X + 1, at.Y + 1);
  // How often a step draws the still image (never, when it works).
  const int64_t stillBefore = plan.Canvas()->StillPaints();
  int step = 0;
  for (auto _ : state) {
    ++step;
    plan.Canvas()->MouseMove({}, at.X + (step % 40) - 20, at.Y + (step % 30) - 15);
  }
  state.counters["still_paints_per_step"] =
      double(plan.Canvas()->StillPaints() - stillBefore) / double(std::max<int64_t>(state.iterations(), 1));
  plan.Canvas()->MouseUp(mbLeft, {}, at.X, at.Y);
}
BENCHMARK(BM_PlaceViewDragStep)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaceViewSelectAll(benchmark::State& state) {
  Plan plan(int(state.range(0)));
  TPlaceCanvas* canvas = plan.Canvas();
  for (auto _ : state) {
    state.PauseTiming();
    canvas->SelectItems({});
    state.ResumeTiming();
    canvas->MouseDown(mbLeft, {}, 1, 1);
    canvas->MouseMove({}, 800, 450);
    canvas->MouseUp(mbLeft, {}, canvas->width() - 2, canvas->height() - 2);
  }
  state.counters["selected"] = plan.host->editor().Selection()->Size();
}
BENCHMARK(BM_PlaceViewSelectAll)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  EnsureApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
