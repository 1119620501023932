#pragma once
// The demo item of the canvas framework: a circle, two lines turned with the
// item's angle, and a short text; the demo program, the tests and the
// benchmark draw it. TDemoCanvas sets the text font once per frame, which the
// items rely on.

#include "canvas/ItemsCanvasClasses.h"

#include <QStaticText>

class TDemoItem : public TControlCanvasItem {
 public:
  TDemoItem(TItemsCanvas* canvas, TPointF center, float radius, const QString& text);

  void Draw(QPainter& canvas, uint8_t stage) override;

  QString Text() const { return FText.text(); }

 private:
  QStaticText FText;
};

class TDemoCanvas : public TExtControlCanvas {
 public:
  using TExtControlCanvas::TExtControlCanvas;
  void Initialize() override;
  void PaintBeforeItems(QPainter& canvas) override;
};

// Fills the canvas with `count` demo items on a grid of `spacing` world units
// around the origin; returns them.
std::vector<TDemoItem*> AddDemoItems(TControlCanvas* canvas, int count, float spacing);

// The shared drawing of one demo item, at pixel centre `c` with radius `r`
// pixels and angle `angle`; also used by the QGraphicsView peer.
void DrawDemoShape(QPainter& canvas, QPointF c, qreal r, qreal angle, const QStaticText& text,
                   const QColor& color);
