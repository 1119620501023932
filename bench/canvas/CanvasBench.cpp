// Painting 5 000 demo items (a circle, two lines and a short text each) into a
// 1600 x 900 view with 1 000 of them selected, by the canvas and by Qt's
// QGraphicsView; one drag step with 100 selected items; selection of all items
// by one rubber band and by a long list.
//   canvas_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "DemoItems.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kItems = 5000;
constexpr float kSpacing = 16;

std::unique_ptr<TDemoCanvas> MakeCanvas(std::vector<TDemoItem*>& items) {
  std::unique_ptr<TDemoCanvas> canvas(TItemsCanvas::Create<TDemoCanvas>(nullptr));
  canvas->resize(kWidth, kHeight);
  items = AddDemoItems(canvas.get(), kItems, kSpacing);
  return canvas;
}

void SelectEvery(TControlCanvas* canvas, const std::vector<TDemoItem*>& items, size_t step) {
  std::vector<TControlCanvasItem*> list;
  for (size_t i = 0; i < items.size(); i += step) list.push_back(items[i]);
  canvas->SelectItems(list);
}

// The whole frame at every iteration: an item turned by its setter before
// each paint, so the still image is drawn again, as the peer draws its scene.
void BM_CanvasPaint5000(benchmark::State& state) {
  std::vector<TDemoItem*> items;
  auto canvas = MakeCanvas(items);
  SelectEvery(canvas.get(), items, 5);  // 1 000 selected
  canvas->Paint();                      // fonts and glyph caches warm, as for the peer
  const int64_t stillBefore = canvas->StillPaints();
  float turn = 0;
  for (auto _ : state) {
    turn = turn == 0 ? 0.5f : 0;
    items[1]->SetRotateAngle(turn);
    canvas->Paint();
    benchmark::DoNotOptimize(canvas->Image().constBits());
  }
  state.counters["still_paints_per_paint"] =
      double(canvas->StillPaints() - stillBefore) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_CanvasPaint5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A paint with nothing changed: the still image copied to the frame.
void BM_CanvasPaint5000Cached(benchmark::State& state) {
  std::vector<TDemoItem*> items;
  auto canvas = MakeCanvas(items);
  SelectEvery(canvas.get(), items, 5);
  canvas->Paint();
  for (auto _ : state) {
    canvas->Paint();
    benchmark::DoNotOptimize(canvas->Image().constBits());
  }
}
BENCHMARK(BM_CanvasPaint5000Cached)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer's item: the same drawing in item coordinates.
class PeerItem : public QGraphicsItem {
 public:
  PeerItem(qreal radius, const QString& text) : FRadius(radius), FText(text) {
    FText.setPerformanceHint(QStaticText::AggressiveCaching);
  }
  QRectF boundingRect() const override {
    return QRectF(-FRadius - 1, -FRadius - 1, 2 * FRadius + 2 + 40, 2 * FRadius + 16);
  }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    DrawDemoShape(*painter, {0, 0}, FRadius, 0, FText, isSelected() ? QColor(200, 30, 30) : QColor(20, 60, 160));
  }

 private:
  qreal FRadius;
  QStaticText FText;
};

void BM_CanvasPaint5000_QGraphicsView(benchmark::State& state) {
  std::vector<TDemoItem*> items;
  auto canvas = MakeCanvas(items);  // the same layout, read back in pixels
  QGraphicsScene scene(0, 0, kWidth, kHeight);
  for (size_t i = 0; i < items.size(); ++i) {
    const TRectF b = items[i]->Bounds();
    const TPointF c = canvas->Transform().PointToPixelF({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    auto* item = new PeerItem((b.Right - b.Left) / 2, items[i]->Text());
    item->setPos(c.X, c.Y);
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(item);
    if (i % 5 == 0) {
      item->setSelected(true);
      item->setZValue(1);  // selected above the others, as the canvas draws them
    }
  }
  QGraphicsView view(&scene);
  view.resize(kWidth, kHeight);
  view.setFrameShape(QFrame::NoFrame);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setSceneRect(0, 0, kWidth, kHeight);
  view.setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
  view.setBackgroundBrush(QColor(250, 250, 245));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QFont font;
  font.setPixelSize(10);
  {
    QPainter warm(&image);  // fonts and glyph caches warm, as for the canvas
    warm.setFont(font);
    view.render(&warm, QRectF(0, 0, kWidth, kHeight), QRect(0, 0, kWidth, kHeight));
  }
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setFont(font);
    view.render(&painter, QRectF(0, 0, kWidth, kHeight), QRect(0, 0, kWidth, kHeight));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_CanvasPaint5000_QGraphicsView)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasDragStep5000(benchmark::State& state) {
  std::vector<TDemoItem*> items;
  auto canvas = MakeCanvas(items);
  canvas->show();  // each step also shows the frame on screen
  SelectEvery(canvas.get(), items, 50);  // 100 selected
  const TRectF b = items[0]->Bounds();
  const TPoint at = canvas->PointToPixel({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  canvas->Paint();
  canvas->MouseDown(mbLeft, ssLeft, at.X, at.Y);
  int32_t step = 0;
  for (auto _ : state) {
    step = step == 0 ? 3 : 0;  // to and fro: every move changes the position
    canvas->MouseMove(ssLeft, at.X + step, at.Y + step);
  }
  canvas->MouseUp(mbLeft, {}, at.X, at.Y);
}
BENCHMARK(BM_CanvasDragStep5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasSelectRegion5000(benchmark::State& state) {
  std::vector<TDemoItem*> items;
  auto canvas = MakeCanvas(items);
  for (auto _ : state) {
    // A Ctrl rubber band over everything toggles all 5 000 items.
    canvas->MouseDown(mbLeft, TShiftState(ssLeft) | ssCtrl, 0, 0);
    canvas->MouseUp(mbLeft, ssCtrl, kWidth - 1, kHeight - 1);
  }
}
BENCHMARK(BM_CanvasSelectRegion5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasSelectItems5000(benchmark::State& state) {
  std::vector<TDemoItem*> items;
  auto canvas = MakeCanvas(items);
  std::vector<TControlCanvasItem*> all(items.begin(), items.end());
  std::vector<TControlCanvasItem*> half(items.begin(), items.begin() + kItems / 2);
  bool full = false;
  for (auto _ : state) {
    full = !full;
    canvas->SelectItems(full ? all : half);
  }
}
BENCHMARK(BM_CanvasSelectItems5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
