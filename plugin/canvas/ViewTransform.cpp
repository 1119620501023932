/*
 * Converts points between world units and pixels and works out the edges of the view. The way back
 * to the world undoes the forward steps in reverse order: half the size, zoom and axis factor,
 * rotation, centre. The border getters and the methods that find a centre for a border share the
 * same half extents, so they undo each other up to float rounding.
 */
#include "canvas/ViewTransform.h"

#include "utils/SystemUtils.h"

namespace {

// A division by a zoom or axis factor; a zero factor gives 0 instead of an
// infinity that would spread NaN through every later step.
double DivideBy(double value, double factor) { return factor == 0 ? 0.0 : value / factor; }

}  // namespace

TPointF TViewTransform::PointToPixelF(TPointF p) const {
  const TPointF r = RotatePoint(p - Center, Rotate);
  return {float(double(r.X) * ZoomX * Vector.X + Width / 2.0),
          float(double(r.Y) * ZoomY * Vector.Y + Height / 2.0)};
}

TPointF TViewTransform::PixelToPointF(TPointF p) const {
  const double vx = DivideBy(DivideBy(p.X - Width / 2.0, ZoomX), Vector.X);
  const double vy = DivideBy(DivideBy(p.Y - Height / 2.0, ZoomY), Vector.Y);
  return RotatePoint({float(vx), float(vy)}, -double(Rotate)) + Center;
}

TPointF TViewTransform::PixelToPoint(TPoint p) const {
  return PixelToPointF({float(p.X), float(p.Y)});
}

// With Rotate at a quarter turn, a move of (1, 0) becomes (0, -1) in the world.
TPointF TViewTransform::MoveCenterBy(TPointF d) const {
  return Center + RotatePoint(d, -double(Rotate));
}

double TViewTransform::HalfExtentX() const { return DivideBy(DivideBy(Width / 2.0, ZoomX), Vector.X); }
// Negative for a flipped axis: Height 600, ZoomY 2 and Vector.Y -1 give -150, so a centre at Y 0
// has its top border at 150.
double TViewTransform::HalfExtentY() const { return DivideBy(DivideBy(Height / 2.0, ZoomY), Vector.Y); }

float TViewTransform::LeftBorder() const { return float(Center.X - HalfExtentX()); }
float TViewTransform::RightBorder() const { return float(Center.X + HalfExtentX()); }
float TViewTransform::TopBorder() const { return float(Center.Y - HalfExtentY()); }
float TViewTransform::BottomBorder() const { return float(Center.Y + HalfExtentY()); }

float TViewTransform::CenterXForLeftBorder(float value) const { return float(value + HalfExtentX()); }
float TViewTransform::CenterXForRightBorder(float value) const { return float(value - HalfExtentX()); }
float TViewTransform::CenterYForTopBorder(float value) const { return float(value + HalfExtentY()); }
float TViewTransform::CenterYForBottomBorder(float value) const { return float(value - HalfExtentY()); }
