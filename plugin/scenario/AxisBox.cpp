/*
 * Computes where two arrowed axes turned by a rotation fall in a pixel box, paints them into an
 * image, and turns a mouse drag around the box centre into a new rotation. DrawAxisBox gets
 * rounded points from each axis function and hands them to DrawGlyph. For a drag, the result of
 * AxisDragStartRotation goes into AxisDragRotation with each mouse position; nothing is remembered
 * between calls.
 */
#include "scenario/AxisBox.h"

#include <QPainter>

#include <numbers>

#include "canvas/CanvasMath.h"
#include "utils/SystemUtils.h"

namespace {

constexpr double kArrowSpread = 20.0 * std::numbers::pi / 180.0;
constexpr float kArrowLength = 10;
constexpr int32_t kAxisMargin = 4;

TPoint Whole(double x, double y) { return {RoundToInt(x), RoundToInt(y)}; }

TPoint CenterOf(int32_t width, int32_t height) { return {width / 2, height / 2}; }

// Only the width counts, so both axes are equally long: width 100 gives 46.
double AxisRadius(int32_t width) { return width / 2.0 - kAxisMargin; }

QPoint ToQPoint(TPoint p) { return {p.X, p.Y}; }

QColor BoxColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

void DrawGlyph(QPainter& painter, const TAxisGlyph& glyph, TColor color) {
  painter.setPen(QPen(BoxColor(color), 0));
  painter.drawLine(ToQPoint(glyph.Center), ToQPoint(glyph.Positive));
  painter.drawLine(ToQPoint(glyph.Center), ToQPoint(glyph.Negative));
  const QPoint arrow[] = {ToQPoint(glyph.Wing1), ToQPoint(glyph.Tip), ToQPoint(glyph.Wing2)};
  painter.drawPolyline(arrow, 3);
}

}  // namespace

// The wings are vectors pointing back from the tip, each turned 20 degrees off the shaft. In a 100
// by 100 box at rotation 0 the shaft runs from x 4 to 96 at y 50, and the wings end at x 87, y 47
// and 53.
TAxisGlyph AxisBoxXAxis(int32_t width, int32_t height, double rotation) {
  const TPoint c = CenterOf(width, height);
  const TPointF v = RotatePoint({float(AxisRadius(width)), 0}, -rotation);
  const TPointF w1 = RotatePoint({-kArrowLength, 0}, -rotation + kArrowSpread);
  const TPointF w2 = RotatePoint({-kArrowLength, 0}, -rotation - kArrowSpread);
  const TAxisGlyph glyph{
      c,
      Whole(c.X + double(v.X), c.Y + double(v.Y)),
      Whole(c.X - double(v.X), c.Y - double(v.Y)),
      Whole(c.X + double(v.X) + w1.X, c.Y + double(v.Y) + w1.Y),
      Whole(c.X + double(v.X), c.Y + double(v.Y)),
      Whole(c.X + double(v.X) + w2.X, c.Y + double(v.Y) + w2.Y),
  };
  return glyph;
}

// Built like the X axis but with the arrow subtracted from the centre, which puts the tip at (50,
// 4) in a 100 by 100 box at rotation 0.
TAxisGlyph AxisBoxYAxis(int32_t width, int32_t height, double rotation) {
  const TPoint c = CenterOf(width, height);
  const TPointF v = RotatePoint({0, float(AxisRadius(width))}, -rotation);
  const TPointF w1 = RotatePoint({0, -kArrowLength}, -rotation + kArrowSpread);
  const TPointF w2 = RotatePoint({0, -kArrowLength}, -rotation - kArrowSpread);
  const TAxisGlyph glyph{
      c,
      Whole(c.X + double(v.X), c.Y + double(v.Y)),
      Whole(c.X - double(v.X), c.Y - double(v.Y)),
      Whole(c.X - (double(v.X) + w1.X), c.Y - (double(v.Y) + w1.Y)),
      Whole(c.X - double(v.X), c.Y - double(v.Y)),
      Whole(c.X - (double(v.X) + w2.X), c.Y - (double(v.Y) + w2.Y)),
  };
  return glyph;
}

void DrawAxisBox(QImage& image, TColor background, double rotation) {
  image.fill(BoxColor(background));
  // QPainter cannot begin on a null image, while fill simply returns.
  if (image.isNull()) return;
  QPainter painter(&image);
  DrawGlyph(painter, AxisBoxXAxis(image.width(), image.height(), rotation), clLime);
  DrawGlyph(painter, AxisBoxYAxis(image.width(), image.height(), rotation), clBlue);
}

int32_t AxisDragStartRotation(double rotation) { return -RoundToInt(rotation * 180.0 / std::numbers::pi); }

// The start value is already negated, so the outer minus restores it: 0.5 radians starts as -29,
// and an unmoved mouse gives 29 degrees, about 0.506 radians.
double AxisDragRotation(TPoint downPos, TPoint pos, int32_t width, int32_t height, int32_t startRotation) {
  const TPointF center{width / 2.0f, height / 2.0f};
  const double a0 = VectorAngle(TPointF{float(downPos.X), float(downPos.Y)} - center);
  const double a1 = VectorAngle(TPointF{float(pos.X), float(pos.Y)} - center);
  return -(((a1 - a0) * 180.0 / std::numbers::pi + startRotation) / 180.0 * std::numbers::pi);
}

bool AxisBoxContains(TPoint pos, int32_t width, int32_t height) {
  return pos.X >= 0 && pos.Y >= 0 && pos.X < width && pos.Y < height;
}
