// The camera path on the site plan at show sizes: one refresh of the plug-in's
// plan view with its paint, with 1 000 camera actions over 5 000 products.
// The peer is the same plan without actions, measured in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "core/Host.h"
#include "scenario/CameraActions.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "siteviews/PlaceOptions.h"
#include "siteviews/SiteHost.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "scenario_path_bench";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

ISystem* gRoot = nullptr;

// A 1600 x 900 plan of `products` shells of 20 models with captions, angles,
// the grid and a site picture, and a scenario of `actions` moves wandering
// over it (a tenth of them off the view), chained as the window chains them.
struct PathPlan {
  PathPlan(int products, int actionCount) {
    EnsureApplication();
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    gRoot = &host->system();
    TSiteViewsHost access;
    access.Root = [] { return gRoot; };
    SetSiteViewsHost(access);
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
      actions.Add(std::move(a));
    }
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
    gRoot = nullptr;
    SetSiteViewsHost({});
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

}  // namespace

BENCHMARK_MAIN();
