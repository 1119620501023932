// Full paints of a 1600 x 900 scroll canvas with a 4000 x 3000 background
// picture (turned 30 degrees, semi-transparent) and the labelled grid, at
// three zooms. The cached paint is what a user feels while dragging; the
// rebuild paint is the one after a new picture or a whole-degree turn.

#include "canvas/ExtControlItems.h"
#include "canvas/ScrollCanvas.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

namespace {

class TBenchScrollCanvas : public TScrollCanvas {
 public:
  explicit TBenchScrollCanvas(QWidget* owner) : TScrollCanvas(owner) {}
  TExtControlCanvasClass GetCanvasClass() override { return TExtControlCanvas::ClassOf<TExtControlCanvas>(); }
};

QImage SitePicture() {
  QImage image(4000, 3000, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 4000, 3000);
  gradient.setColorAt(0, QColor(40, 120, 60));
  gradient.setColorAt(1, QColor(200, 180, 120));
  painter.fillRect(image.rect(), gradient);
  painter.setPen(QPen(QColor(90, 90, 90), 9));
  for (int i = 0; i < 4000; i += 250) painter.drawLine(i, 0, 4000 - i, 3000);
  return image;
}

struct TBenchView {
  std::unique_ptr<TScrollCanvas> view;
  TExtControlCanvas* canvas = nullptr;

  TBenchView() {
    view.reset(TScrollCanvas::Create<TBenchScrollCanvas>(nullptr));
    view->resize(1600 + 17, 900 + 17);
    view->show();
    (void)QTest::qWaitForWindowExposed(view.get());
    canvas = view->Canvas();
    canvas->SetColor(clWhite);
    canvas->Bitmap() = SitePicture();
    canvas->ChangeBitmap();
    canvas->SetBitmapVisible(true);
    canvas->SetBitmapSizes({400, 300});
    canvas->SetBitmapRotate(float(30 * std::numbers::pi / 180));
    canvas->SetBitmapTransparent(150);
    TExtControlGrid* grid = canvas->AddGrid();
    grid->SetHorizontalColor(clSilver);
    grid->SetVerticalColor(clSilver);
    grid->SetAxisXColor(clRed);
    grid->SetAxisYColor(clBlue);
  }

  void Zoom(float zoom) {
    canvas->SetZoomX(zoom);
    canvas->SetZoomY(zoom);
    canvas->SetCenter({10, 5});
    canvas->Paint();
  }
};

// Made at first use, freed before the application object goes.
std::unique_ptr<TBenchView> gView;

TBenchView& View() {
  if (!gView) gView = std::make_unique<TBenchView>();
  return *gView;
}

// Zoom in pixels per world unit, times 10 (the picture spans 400 units).
void BM_ScrollCanvasPaintCached(benchmark::State& state) {
  TBenchView& v = View();
  v.Zoom(float(state.range(0)) / 10);
  const int64_t builds = v.canvas->BitmapCacheBuilds();
  for (auto _ : state) v.canvas->Paint();
  if (v.canvas->BitmapCacheBuilds() != builds) state.SkipWithError("the cache was rebuilt");
}
BENCHMARK(BM_ScrollCanvasPaintCached)->Arg(40)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_ScrollCanvasPaintRebuild(benchmark::State& state) {
  TBenchView& v = View();
  v.Zoom(float(state.range(0)) / 10);
  for (auto _ : state) {
    v.canvas->ChangeBitmap();
    v.canvas->Paint();
  }
}
BENCHMARK(BM_ScrollCanvasPaintRebuild)->Arg(40)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gView.reset();
  return 0;
}
