#pragma once
// The view of a canvas as a value: world units to pixels and back.
//
// A world point P goes to the screen as
//   pixel = RotatePoint(P - Center, Rotate) * (ZoomX * Vector.X, ZoomY * Vector.Y) + (Width/2, Height/2)
// so the rotation comes before the axis factors: with Vector (1, 1) a positive
// Rotate turns the picture clockwise on screen, with Vector (1, -1) (world Y
// upwards) counter-clockwise. Width/2 and Height/2 are real halves.
//
// Zoom and axis factors of zero are the caller's error; the transform then
// divides by nothing: such a factor maps every pixel onto the centre line.

#include "utils/Geometry.h"
#include "utils/SystemUtils.h"

#include <cmath>
#include <cstdint>

// (p.X cos a - p.Y sin a, p.X sin a + p.Y cos a).
inline TPointF RotatePoint(TPointF p, double angle) {
  // A straight view is the common case: cos 0 and sin 0 are exactly 1 and 0
  // (sin keeps the sign of a zero), so the result is the same without them.
  const double c = angle == 0 ? 1.0 : std::cos(angle);
  const double s = angle == 0 ? angle : std::sin(angle);
  return {float(p.X * c - p.Y * s), float(p.X * s + p.Y * c)};
}

struct TViewTransform {
  float ZoomX = 1;
  float ZoomY = 1;
  TPointF Center;
  float Rotate = 0;  // radians, [0, 2*pi) when set through the canvas
  TPointF Vector{1, 1};
  int32_t Width = 0;
  int32_t Height = 0;

  // Equal views put every world point on the same pixel.
  friend bool operator==(const TViewTransform&, const TViewTransform&) = default;

  // Pixel of a world point, rounded halves to even (checked). Inline: a
  // paint converts every item's points.
  TPoint PointToPixel(TPointF p) const {
    const TPointF r = RotatePoint(p - Center, Rotate);
    return {RoundToInt(double(r.X) * ZoomX * Vector.X + Width / 2.0),
            RoundToInt(double(r.Y) * ZoomY * Vector.Y + Height / 2.0)};
  }
  // The same without rounding, for drawing at sub-pixel precision.
  TPointF PointToPixelF(TPointF p) const;
  // World point of a pixel; not rounded.
  TPointF PixelToPoint(TPoint p) const;
  TPointF PixelToPointF(TPointF p) const;
  // Centre after a move by D, a distance along the screen axes of the rotated
  // view (before the axis factors), in world units.
  TPointF MoveCenterBy(TPointF d) const;

  // Edges of the view in world units, rotation ignored. With Vector.Y = -1 the
  // top border is the larger Y.
  float LeftBorder() const;
  float RightBorder() const;
  float TopBorder() const;
  float BottomBorder() const;
  // Centre that makes the border getter return `value`; only that axis moves.
  float CenterXForLeftBorder(float value) const;
  float CenterXForRightBorder(float value) const;
  float CenterYForTopBorder(float value) const;
  float CenterYForBottomBorder(float value) const;

 private:
  double HalfExtentX() const;  // (Width/2) / ZoomX / Vector.X, 0 for a zero factor
  double HalfExtentY() const;
};
