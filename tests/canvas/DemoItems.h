#pragma once
// The demo item of the canvas framework: a circle, two lines turned with the
// item's angle, and a short text; the demo program, the tests and the
// benchmark draw it. TDemoCanvas sets the text font once per frame, which the
// items rely on.

#include "canvas/ItemsCanvasClasses.h"
#include "canvas/SpriteCache.h"

#include <QFont>

#include <QStaticText>

class TDemoCanvas;

class TDemoItem : public TControlCanvasItem {
 public:
  TDemoItem(TItemsCanvas* canvas, TPointF center, float radius, const QString& text);

  void Draw(QPainter& canvas, uint8_t stage) override;

  QString Text() const { return FText.text(); }

 private:
  // The label's coverage, painted at its first use with the canvas's label
  // font of that time; drawn in the colour of the moment.
  const TPixelSprite& Label(const QPainter& canvas);

  QStaticText FText;
  TDemoCanvas* FDemo;  // the canvas as a demo canvas, or null
  TPixelSprite FLabel;
  uint64_t FLabelFont = 0;  // the canvas's font generation it was made with
};

// The picture of a demo shape (circle and lines) up to its whole-pixel place.
struct TDemoShapeKey {
  double FractionX;
  double FractionY;
  double Radius;
  double Angle;
  QRgb Color;
  int Hints;
  bool operator==(const TDemoShapeKey&) const = default;
};
struct TDemoShapeKeyHash {
  size_t operator()(const TDemoShapeKey& k) const;
};

class TDemoCanvas : public TExtControlCanvas {
 public:
  using TExtControlCanvas::TExtControlCanvas;
  void Initialize() override;
  // Sets the label font (the labels made with another font are dropped).
  void PaintBeforeItems(QPainter& canvas) override;

  // Thousands of items draw the same few shapes: each is painted once and
  // copied while the painter draws plainly on the frame (the items keep their
  // labels the same way).
  TSpriteCache<TDemoShapeKey, TDemoShapeKeyHash>& Shapes() { return FShapes; }
  // Changes with the label font: labels made with another one are stale.
  uint64_t FontGeneration() const { return FFontGeneration; }
  // How many labels were painted (not copied) so far.
  int64_t LabelsPainted() const { return FLabelsPainted; }
  void CountLabelPainted() { ++FLabelsPainted; }

 private:
  TSpriteCache<TDemoShapeKey, TDemoShapeKeyHash> FShapes;
  QFont FLabelFont;
  uint64_t FFontGeneration = 1;
  int64_t FLabelsPainted = 0;
};

// Fills the canvas with `count` demo items on a grid of `spacing` world units
// around the origin; returns them.
std::vector<TDemoItem*> AddDemoItems(TControlCanvas* canvas, int count, float spacing);

// The shared drawing of one demo item, at pixel centre `c` with radius `r`
// pixels and angle `angle`; also used by the QGraphicsView peer.
void DrawDemoShape(QPainter& canvas, QPointF c, qreal r, qreal angle, const QStaticText& text,
                   const QColor& color);
// The circle and the two lines of a demo shape (no label).
void DrawDemoLines(QPainter& canvas, QPointF c, qreal r, qreal angle, const QColor& color);
// Where the label of a demo shape at `c` with radius `r` goes (whole pixels).
QPoint DemoLabelPosition(QPointF c, qreal r);
