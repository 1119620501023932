#include "DemoItems.h"

#include <QPainter>

#include <cmath>

namespace {
const QColor kPlain(20, 60, 160);
const QColor kSelected(200, 30, 30);
}  // namespace

TDemoItem::TDemoItem(TItemsCanvas* canvas, TPointF center, float radius, const QString& text)
    : TControlCanvasItem(canvas), FText(text) {
  FBounds = {center.X - radius, center.Y - radius, center.X + radius, center.Y + radius};
  FOptions = TControlCanvasItemOptions(cioCanSelected) | cioSelectionFrame;
  FText.setPerformanceHint(QStaticText::AggressiveCaching);
}

void TDemoItem::Draw(QPainter& canvas, uint8_t stage) {
  TControlCanvasItem::Draw(canvas, stage);
  if (stage != 2) return;
  const TViewTransform view = Canvas()->Transform();
  const TRectF b = BoundsResult();
  const TPointF c = view.PointToPixelF({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  const qreal r = std::fabs(b.Right - b.Left) / 2 * view.ZoomX;
  const qreal angle = double(RotateAngle()) + RotateAngleOffset() + view.Rotate;
  DrawDemoShape(canvas, {c.X, c.Y}, r, angle, FText, GetSelected() ? kSelected : kPlain);
}

void DrawDemoShape(QPainter& canvas, QPointF c, qreal r, qreal angle, const QStaticText& text,
                   const QColor& color) {
  canvas.setPen(color);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawEllipse(c, r, r);
  const QPointF d(r * std::cos(angle), r * std::sin(angle));
  const QPointF e(-d.y(), d.x());
  canvas.drawLine(c - d, c + d);
  canvas.drawLine(c, c + e);
  // Whole pixels: the glyph cache then serves every label without sub-pixel variants.
  const QPointF at = c + QPointF(r + 2, -r);
  canvas.drawStaticText(QPointF(std::round(at.x()), std::round(at.y())), text);
}

void TDemoCanvas::Initialize() {
  TExtControlCanvas::Initialize();
  SetOptions(Options() | ccoSelectionFrame);
  SetColor(RGBColor(250, 250, 245));
  SetSelectionColor(RGBColor(0, 120, 215));
}

void TDemoCanvas::PaintBeforeItems(QPainter& canvas) {
  TExtControlCanvas::PaintBeforeItems(canvas);
  QFont font = canvas.font();
  font.setPixelSize(10);
  canvas.setFont(font);
}

std::vector<TDemoItem*> AddDemoItems(TControlCanvas* canvas, int count, float spacing) {
  std::vector<TDemoItem*> items;
  const int columns = std::max(1, int(std::ceil(std::sqrt(count * 16.0 / 9.0))));
  const int rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i) {
    const float x = (float(i % columns) - (columns - 1) / 2.0f) * spacing;
    const float y = (float(i / columns) - (rows - 1) / 2.0f) * spacing;
    items.push_back(canvas->CreateItem<TDemoItem>(TPointF{x, y}, spacing * 0.3f, QString::number(i)));
  }
  return items;
}
