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

#include <cstdint>

struct TViewTransform {
  float ZoomX = 1;
  float ZoomY = 1;
  TPointF Center;
  float Rotate = 0;  // radians, [0, 2*pi) when set through the canvas
  TPointF Vector{1, 1};
  int32_t Width = 0;
  int32_t Height = 0;

  // Pixel of a world point, rounded halves to even (checked).
  TPoint PointToPixel(TPointF p) const;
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
