#pragma once
// Plane value types of the platform layer: integer points and rectangles
// (pixels) and their 32-bit float counterparts (world units). Rectangles are
// stored as given: Left may exceed Right and Top may exceed Bottom.

#include <cmath>
#include <cstdint>

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
  friend TPoint operator+(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }
  friend TPoint operator-(TPoint a, TPoint b) { return {a.X - b.X, a.Y - b.Y}; }
};

// An integer rectangle contains its left and top edges but not its right and
// bottom ones.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
};

struct TPointF {
  float X = 0;
  float Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
  friend TPointF operator+(TPointF a, TPointF b) { return {a.X + b.X, a.Y + b.Y}; }
  friend TPointF operator-(TPointF a, TPointF b) { return {a.X - b.X, a.Y - b.Y}; }
  friend TPointF operator-(TPointF a) { return {-a.X, -a.Y}; }
};

// Float rectangles that touch intersect.
struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  friend bool operator==(const TRectF&, const TRectF&) = default;
};

inline TRect NormalizedRect(const TRect& r) {
  return {r.Left < r.Right ? r.Left : r.Right, r.Top < r.Bottom ? r.Top : r.Bottom,
          r.Left < r.Right ? r.Right : r.Left, r.Top < r.Bottom ? r.Bottom : r.Top};
}

inline TRectF NormalizedRect(const TRectF& r) {
  return {r.Left < r.Right ? r.Left : r.Right, r.Top < r.Bottom ? r.Top : r.Bottom,
          r.Left < r.Right ? r.Right : r.Left, r.Top < r.Bottom ? r.Bottom : r.Top};
}

inline TRectF OffsetRect(const TRectF& r, TPointF d) {
  return {r.Left + d.X, r.Top + d.Y, r.Right + d.X, r.Bottom + d.Y};
}

inline bool IsFinitePoint(TPointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

inline bool IsFiniteRect(const TRectF& r) {
  return std::isfinite(r.Left) && std::isfinite(r.Top) && std::isfinite(r.Right) &&
         std::isfinite(r.Bottom);
}
