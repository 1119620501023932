/*
 * Draws the demo item and sets up the canvas that holds it. For each frame
 * TDemoCanvas::PaintBeforeItems must set the label font first; its generation number then tells
 * every item whether its stored label still fits. TDemoItem::Draw turns the item's world bounds
 * into a pixel centre, radius and angle, and either draws through the painter or copies a cached
 * shape and a tinted label. Both ways share DrawDemoLines and DemoLabelPosition, so a change to
 * the look belongs there, where it reaches both.
 */
#include "DemoItems.h"

#include <QPainter>

#include "utils/SystemUtils.h"

#include <cmath>

namespace {
const QColor kPlain(20, 60, 160);
const QColor kSelected(200, 30, 30);
}  // namespace

// On a canvas that is not a TDemoCanvas the cast gives null, and Draw then stays with the painter.
TDemoItem::TDemoItem(TItemsCanvas* canvas, TPointF center, float radius, const QString& text)
    : TControlCanvasItem(canvas), FText(text), FDemo(dynamic_cast<TDemoCanvas*>(canvas)) {
  FBounds = {center.X - radius, center.Y - radius, center.X + radius, center.Y + radius};
  FOptions = TControlCanvasItemOptions(cioCanSelected) | cioSelectionFrame;
  FText.setPerformanceHint(QStaticText::AggressiveCaching);
}

namespace {

// Shapes larger than this are drawn through the painter (few items at a large zoom).
constexpr qreal kMaxSpriteRadius = 64;
// Room around a label for glyphs that reach beyond its box.
constexpr int kTextMargin = 3;

// The shape copied from its sprite: painted once per sub-pixel offset, radius,
// angle and colour, at the same offset within the sprite, so the pixels are
// those the painter would give at the item's place.
void DrawShapeSprite(QPainter& canvas, TDemoCanvas& demo, QPointF c, qreal r, qreal angle, const QColor& color) {
  // The margin leaves room for the pen's width and smoothed edges: a radius of 10.2 gives 11 + 2 =
  // 13, and a sprite 28 pixels wide.
  const int margin = int(std::ceil(r)) + 2;
  // floor, not a cast to int, keeps the fraction in 0..1 left of the frame too: -3.25 splits into
  // -4 and 0.75.
  const qreal wholeX = std::floor(c.x()), wholeY = std::floor(c.y());
  const QPointF local(c.x() - wholeX + margin, c.y() - wholeY + margin);
  // Whatever changes the pixels must be part of the key, or an item would be given another one's
  // picture.
  const TDemoShapeKey key{c.x() - wholeX, c.y() - wholeY, r, angle, color.rgba(), int(canvas.renderHints())};
  const QPainter::RenderHints hints = canvas.renderHints();
  const TPixelSprite& sprite = demo.Shapes().Get(key, QSize(2 * margin + 2, 2 * margin + 2), [&](QPainter& p) {
    p.setRenderHints(hints);
    DrawDemoLines(p, local, r, angle, color);
  });
  DrawPixelSprite(canvas, RoundToInt(wholeX) - margin, RoundToInt(wholeY) - margin, sprite);
}

}  // namespace

size_t TDemoShapeKeyHash::operator()(const TDemoShapeKey& k) const {
  // Takes in the same fields that operator== compares, so equal keys get equal hashes; a new key
  // field belongs here as well.
  size_t h = qHash(k.FractionX);
  h = h * 31 + qHash(k.FractionY);
  h = h * 31 + qHash(k.Radius);
  h = h * 31 + qHash(k.Angle);
  h = h * 31 + k.Color;
  return h * 31 + size_t(k.Hints);
}

void TDemoItem::Draw(QPainter& canvas, uint8_t stage) {
  TControlCanvasItem::Draw(canvas, stage);
  // The base class sees each stage, while the item's own picture belongs to stage 2 alone.
  if (stage != 2) return;
  const TViewTransform view = Canvas()->Transform();
  const TRectF b = BoundsResult();
  const TPointF c = view.PointToPixelF({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  // ZoomX alone scales the radius, so the shape stays a circle even if the two zooms differ.
  // Bounds 24 units wide at zoom 1.37 give 16.44 pixels.
  const qreal r = std::fabs(b.Right - b.Left) / 2 * view.ZoomX;
  const qreal angle = double(RotateAngle()) + RotateAngleOffset() + view.Rotate;
  const QColor& color = GetSelected() ? kSelected : kPlain;
  const QPointF at(c.X, c.Y);
  // Far outside the frame, or too large for a sprite: the painter clips and draws.
  const bool sprite = FDemo && CanDrawPixelsDirectly(canvas) && r <= kMaxSpriteRadius &&
                      std::fabs(at.x()) < 1e6 && std::fabs(at.y()) < 1e6;
  if (!sprite) {
    DrawDemoShape(canvas, at, r, angle, FText, color);
    return;
  }
  DrawShapeSprite(canvas, *FDemo, at, r, angle, color);
  const QPoint label = DemoLabelPosition(at, r);
  // Shifted back by the margin inside the label picture, so the text starts where DrawDemoShape
  // would put it. Label reads FDemo without a check, so it may be called only where FDemo is known
  // to be set.
  DrawPixelSpriteTinted(canvas, label.x() - kTextMargin, label.y() - kTextMargin, Label(canvas), color);
}

const TPixelSprite& TDemoItem::Label(const QPainter& canvas) {
  // Generations start at 1 on the canvas and at 0 here, so the first call paints the label.
  if (FLabelFont == FDemo->FontGeneration() && !FLabel.Image.isNull()) return FLabel;
  const QSizeF size = FText.size();
  QImage image(int(std::ceil(size.width())) + 2 * kTextMargin, int(std::ceil(size.height())) + 2 * kTextMargin,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner block ends this painter before the image is made into a sprite. An image painter
    // starts with its own font and hints, hence the copies from the frame's painter.
    QPainter painter(&image);
    painter.setRenderHints(canvas.renderHints());
    painter.setFont(canvas.font());
    // White keeps only the coverage; the colour comes in at the copy, so selecting an item does
    // not repaint its label.
    painter.setPen(Qt::white);
    painter.drawStaticText(QPointF(kTextMargin, kTextMargin), FText);
  }
  FLabel = MakePixelSprite(image);
  FLabelFont = FDemo->FontGeneration();
  FDemo->CountLabelPainted();
  return FLabel;
}

void DrawDemoLines(QPainter& canvas, QPointF c, qreal r, qreal angle, const QColor& color) {
  canvas.setPen(color);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawEllipse(c, r, r);
  const QPointF d(r * std::cos(angle), r * std::sin(angle));
  // d turned by a quarter: angle 0 with radius 10 gives d = (10, 0) and e = (0, 10). One line is a
  // full diameter and the other a single radius, which makes the angle readable.
  const QPointF e(-d.y(), d.x());
  canvas.drawLine(c - d, c + d);
  canvas.drawLine(c, c + e);
}

QPoint DemoLabelPosition(QPointF c, qreal r) {
  // Whole pixels: the glyph cache then serves every label without sub-pixel variants.
  const QPointF at = c + QPointF(r + 2, -r);
  return QPoint(RoundToInt(std::round(at.x())), RoundToInt(std::round(at.y())));
}

void DrawDemoShape(QPainter& canvas, QPointF c, qreal r, qreal angle, const QStaticText& text,
                   const QColor& color) {
  DrawDemoLines(canvas, c, r, angle, color);
  canvas.setPen(color);
  canvas.drawStaticText(DemoLabelPosition(c, r), text);
}

void TDemoCanvas::Initialize() {
  TExtControlCanvas::Initialize();
  SetOptions(Options() | ccoSelectionFrame);
  SetColor(RGBColor(250, 250, 245));
  // DemoTest counts pixels of exactly this colour in the demo's screenshot, so both must change
  // together.
  SetSelectionColor(RGBColor(0, 120, 215));
}

void TDemoCanvas::PaintBeforeItems(QPainter& canvas) {
  TExtControlCanvas::PaintBeforeItems(canvas);
  QFont font = canvas.font();
  font.setPixelSize(10);
  canvas.setFont(font);
  // Compares the font as the painter reports it after setFont, so an unchanged font leaves the
  // generation, and with it all stored labels, as they are.
  if (canvas.font() != FLabelFont) {
    FLabelFont = canvas.font();
    ++FFontGeneration;
  }
}

std::vector<TDemoItem*> AddDemoItems(TControlCanvas* canvas, int count, float spacing) {
  std::vector<TDemoItem*> items;
  // Aims at a 16:9 grid: 20 items give sqrt(35.6), rounded up to 6 columns, and 4 rows. At least
  // one column keeps a count of 0 from dividing by zero below.
  const int columns = std::max(1, int(std::ceil(std::sqrt(count * 16.0 / 9.0))));
  const int rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i) {
    // Centres the full grid on the origin: with 6 columns x runs from -2.5 to 2.5 spacings. Item 7
    // of 20 at spacing 40 is in column 1, row 1, so its centre is (-60, -20).
    const float x = (float(i % columns) - (columns - 1) / 2.0f) * spacing;
    const float y = (float(i / columns) - (rows - 1) / 2.0f) * spacing;
    items.push_back(canvas->CreateItem<TDemoItem>(TPointF{x, y}, spacing * 0.3f, QString::number(i)));
  }
  return items;
}
