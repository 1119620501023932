#pragma once
// Items and a fixture for the canvas tests: a shown control canvas under the
// offscreen platform, driven by real mouse events.

#include "canvas/ItemsCanvasClasses.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// A filled box over its bounds in one colour; counts its draws.
class TBoxItem : public TControlCanvasItem {
 public:
  TBoxItem(TItemsCanvas* canvas, TRectF bounds, QColor color = Qt::blue, int32_t level = 0)
      : TControlCanvasItem(canvas), Color(color) {
    FBounds = bounds;
    FLevel = level;
  }
  void Draw(QPainter& canvas, uint8_t stage) override {
    TControlCanvasItem::Draw(canvas, stage);
    if (stage != 2) return;
    ++Draws;
    const TRectF b = BoundsResult();
    const TPoint a = Canvas()->PointToPixel({b.Left, b.Top});
    const TPoint z = Canvas()->PointToPixel({b.Right, b.Bottom});
    const TRect r = NormalizedRect(TRect{a.X, a.Y, z.X, z.Y});
    canvas.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Color);
  }
  void DoMoving() override { ++Movings; }
  void DoRotating() override { ++Rotatings; }
  QColor Color;
  int Draws = 0;
  int Movings = 0;
  int Rotatings = 0;
};

inline TPoint ToTPoint(QPoint p) { return {p.x(), p.y()}; }
inline QPoint ToQPoint(TPoint p) { return {p.X, p.Y}; }

class CanvasFixture {
 public:
  template <class T = TControlCanvas>
  T* MakeCanvas(int w = 200, int h = 200) {
    auto* canvas = TItemsCanvas::Create<T>(nullptr);
    Canvas.reset(canvas);
    canvas->resize(w, h);
    canvas->show();
    (void)QTest::qWaitForWindowExposed(canvas);
    return canvas;
  }

  TControlCanvas* Control() const { return dynamic_cast<TControlCanvas*>(Canvas.get()); }

  // Pixel of a world point on the current view.
  QPoint At(TPointF p) const { return ToQPoint(Canvas->PointToPixel(p)); }

  // A whole left-button drag (or another button) from a to b in `steps` moves.
  void Drag(QPoint a, QPoint b, Qt::MouseButton button = Qt::LeftButton,
            Qt::KeyboardModifiers keys = Qt::NoModifier, int steps = 4) {
    Press(a, button, keys);
    for (int i = 1; i <= steps; ++i) MoveTo(a + (b - a) * i / steps);
    Release(b, button, keys);
  }
  void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(Canvas.get(), button, keys, p);
  }
  void MoveTo(QPoint p) { QTest::mouseMove(Canvas.get(), p); }
  void Release(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseRelease(Canvas.get(), button, keys, p);
  }
  void Click(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Press(p, Qt::LeftButton, keys);
    Release(p, Qt::LeftButton, keys);
  }

  QColor PixelAt(QPoint p) const { return Canvas->Image().pixelColor(p); }

  std::unique_ptr<TItemsCanvas> Canvas;
};
