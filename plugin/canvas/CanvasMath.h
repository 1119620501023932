#pragma once
// The arithmetic of the item canvas as plain functions over values: angles,
// hit tests, drag clamps, the view limits, the selection frame's handles and
// operations, and composing a region selection.

#include "canvas/CanvasTypes.h"
#include "canvas/ViewTransform.h"
#include "utils/Geometry.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

constexpr double kTwoPi = 6.283185307179586477;

// RotatePoint(p, a) comes with the view transform (ViewTransform.h).

// Angle of a vector in [-pi, pi): arccos(X/|v|), negated unless Y > 0; a vector
// along -X gives -pi. A zero or non-finite vector has no angle: 0.
float VectorAngle(TPointF v);

// An angle folded into [0, 2*pi). Non-finite angles give 0.
float NormalizeRotation(double angle);

// An angle minus whole turns toward zero: keeps its sign, |result| < 2*pi.
float StripWholeTurns(double angle);

// A quotient that is 1 when the divisor is zero or the result is not finite.
double SafeScaleFactor(double numerator, double divisor);

// P within the normalized rectangle R: left and top edges inclusive (with the
// 32-bit tolerance of a coordinate that lies on them), right and bottom
// exclusive. Non-finite rectangles contain nothing.
bool RectContainsPoint(const TRectF& r, TPointF p);

// Appends boxes (edges included) that together hold a one-pixel line from A
// to B where it lies within `clip`: the line cut into pieces of at most
// `piece` pixels, each piece's box grown by `pad`. A long slanted line is
// reported as a band along it rather than as the box of its ends.
void AppendLineParts(TPoint a, TPoint b, const TRect& clip, int32_t piece, int32_t pad, std::vector<TRect>& parts);

// Normalized rectangles that overlap or touch. Non-finite ones never do.
bool RectsIntersect(const TRectF& a, const TRectF& b);

// `limits` widened, side by side, to where `item` lies (comparing values times
// the axis factors): the room a drag of the item may use.
TRectF ReachableLimits(const TRectF& item, const TRectF& limits, TPointF vector);

// The drag distance D limited so that `item` moved by it stays within the
// reachable limits: an item inside stops at the edge of `limits`, one outside
// never goes further out than it already is and may come back in, and a zero
// distance is never changed.
TPointF ClampMoveDelta(TPointF d, const TRectF& item, const TRectF& limits, TPointF vector);

// The centre that keeps the view inside `limits` (all four zero: no limit);
// a view wider than the limits keeps them wholly in sight instead.
TPointF CheckedCenter(const TViewTransform& view, const TRectF& limits);

// The pan step: the world step D along the screen axes, with the locked axes
// removed, as the distance to move the centre by.
TPointF PanStep(TPointF worldStep, double rotate, bool horizontal, bool vertical);

// The handle of `frame` under pixel P; sfoNone unless the frame was painted.
TSelectionFrameOper FrameOperAt(const TRect& frame, bool painted, TPoint p);

// Square of half size h around (x, y): left and top inclusive.
bool InHandle(TPoint center, int32_t half, TPoint p);

// Offset that turns reference point T about C by `angle`.
TPointF RotateOffset(TPointF t, TPointF c, double angle);

// Offset that moves reference point R to its place scaled about anchor K.
TPointF ScaleOffset(TPointF r, TPointF k, double sx, double sy);

// Box of rectangles: minima of Left/Top, maxima of Right/Bottom.
TRectF UnionBox(const TRectF& box, const TRectF& r);

// Modifiers of a region selection: no modifier selects exactly the hits, Shift
// adds them, Ctrl toggles them, Alt removes them.
struct TRegionModifiers {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool Any() const { return Shift || Ctrl || Alt; }
};

// The selection a region gesture leaves: the current selection (with any
// modifier) followed by the hits in their order, each hit added or removed by
// the modifiers. Membership goes through a hash index, so the work is linear.
template <class T>
std::vector<T*> ComposeRegionSelection(const std::vector<T*>& selected,
                                       const std::vector<T*>& hits, TRegionModifiers m) {
  std::vector<T*> list;
  std::unordered_map<const T*, size_t> where;  // entry -> index in list
  auto add = [&](T* item) {
    where.emplace(item, list.size());
    list.push_back(item);
  };
  if (m.Any())
    for (T* item : selected)
      if (!where.contains(item)) add(item);
  const bool removes = m.Alt || m.Ctrl;
  const bool adds = m.Shift || m.Ctrl || !m.Any();
  for (T* item : hits) {
    auto it = where.find(item);
    if (it != where.end()) {
      if (removes) {
        list[it->second] = nullptr;
        where.erase(it);
      }
    } else if (adds) {
      add(item);
    }
  }
  std::erase(list, nullptr);
  return list;
}

// Turn from the press to the current point about C: VectorAngle(to - C) -
// VectorAngle(from - C); 0 when either point lies on C (no defined angle).
double RotationDelta(TPointF from, TPointF to, TPointF center);

// The frame's text of a rotation in degrees: "+90°", "-45°", "0°".
QString RotationLabel(double radians);

// The frame's text of a move offset, each part like a grid label with one
// decimal and "+" before a positive value: "+12.5;-3.0", "12346.0", "+0.0".
QString MoveLabel(TPointF offset);
