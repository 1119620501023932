#include "canvas/CanvasMath.h"

#include "canvas/ExtCanvasMath.h"

#include "utils/SystemUtils.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

float VectorAngle(TPointF v) {
  const double length = std::sqrt(double(v.X) * v.X + double(v.Y) * v.Y);
  if (!(length > 0) || !std::isfinite(length)) return 0;
  const double a = std::acos(std::clamp(v.X / length, -1.0, 1.0));
  return float(v.Y > 0 ? a : -a);
}

float NormalizeRotation(double angle) {
  if (!std::isfinite(angle)) return 0;
  double turns = 0;
  double r = std::modf(angle / kTwoPi, &turns) * kTwoPi;
  if (r < 0) r += kTwoPi;
  float stored = float(r);
  // A value just below a whole turn may round up to 2*pi in 32 bits.
  if (stored >= float(kTwoPi)) stored = 0;
  return stored;
}

float StripWholeTurns(double angle) {
  if (!std::isfinite(angle)) return 0;
  return float(angle - kTwoPi * std::trunc(angle / kTwoPi));
}

double SafeScaleFactor(double numerator, double divisor) {
  if (divisor == 0) return 1;
  const double f = numerator / divisor;
  return std::isfinite(f) ? f : 1;
}

namespace {

// x lies on or beyond `edge` in the positive direction, counting values that
// differ from the edge by the 32-bit float resolution as lying on it.
bool AtOrAfter(float x, float edge) {
  if (x >= edge) return true;
  float tolerance = std::min(std::fabs(x), std::fabs(edge)) * 1.25e-6f;
  if (tolerance == 0) tolerance = 6.25e-37f;
  return edge - x <= tolerance;
}

}  // namespace

void AppendLineParts(TPoint a, TPoint b, const TRect& clip, int32_t piece, int32_t pad, std::vector<TRect>& parts) {
  // The part within the clip, by Liang-Barsky in reals.
  double x0 = a.X, y0 = a.Y, x1 = b.X, y1 = b.Y;
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - clip.Left, clip.Right - x0, y0 - clip.Top, clip.Bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return;
  const double length = std::max(std::abs(dx), std::abs(dy)) * (t1 - t0);
  const int64_t count = std::clamp<int64_t>(int64_t(std::ceil(length / std::max(piece, 1))), 1, 512);
  for (int64_t k = 0; k < count; ++k) {
    const double ta = t0 + (t1 - t0) * double(k) / double(count);
    const double tb = t0 + (t1 - t0) * double(k + 1) / double(count);
    const double ax = x0 + dx * ta, ay = y0 + dy * ta, bx = x0 + dx * tb, by = y0 + dy * tb;
    parts.push_back({int32_t(std::floor(std::min(ax, bx))) - pad, int32_t(std::floor(std::min(ay, by))) - pad,
                     int32_t(std::ceil(std::max(ax, bx))) + pad, int32_t(std::ceil(std::max(ay, by))) + pad});
  }
}

bool RectContainsPoint(const TRectF& rect, TPointF p) {
  if (!IsFiniteRect(rect) || !IsFinitePoint(p)) return false;
  const TRectF r = NormalizedRect(rect);
  return AtOrAfter(p.X, r.Left) && p.X < r.Right && AtOrAfter(p.Y, r.Top) && p.Y < r.Bottom;
}

bool RectsIntersect(const TRectF& a, const TRectF& b) {
  if (!IsFiniteRect(a) || !IsFiniteRect(b)) return false;
  const TRectF x = NormalizedRect(a);
  const TRectF y = NormalizedRect(b);
  return x.Left <= y.Right && y.Left <= x.Right && x.Top <= y.Bottom && y.Top <= x.Bottom;
}

TRectF ReachableLimits(const TRectF& item, const TRectF& limits, TPointF v) {
  TRectF r = limits;
  if (limits.Left * v.X > item.Left * v.X) r.Left = item.Left;
  if (limits.Top * v.Y > item.Top * v.Y) r.Top = item.Top;
  if (limits.Right * v.X < item.Right * v.X) r.Right = item.Right;
  if (limits.Bottom * v.Y < item.Bottom * v.Y) r.Bottom = item.Bottom;
  return r;
}

TPointF ClampMoveDelta(TPointF d, const TRectF& item, const TRectF& plan, TPointF v) {
  // An item that already lies outside may stay where it is: a press without a
  // move must not pull it onto the edge.
  const TRectF limits = ReachableLimits(item, plan, v);
  if (limits.Left * v.X > (item.Left + d.X) * v.X) d.X = limits.Left - item.Left;
  if (limits.Top * v.Y > (item.Top + d.Y) * v.Y) d.Y = limits.Top - item.Top;
  if (limits.Right * v.X < (item.Right + d.X) * v.X) d.X = limits.Right - item.Right;
  if (limits.Bottom * v.Y < (item.Bottom + d.Y) * v.Y) d.Y = limits.Bottom - item.Bottom;
  return d;
}

TPointF CheckedCenter(const TViewTransform& view, const TRectF& limits) {
  if (limits == TRectF{}) return view.Center;
  // On each axis the centre may range between the centre that puts one view
  // edge on its limit and the one that puts the other edge on the other. A
  // view smaller than the limits stays inside them; a larger one keeps them
  // wholly in sight wherever it was, instead of pushing them into a corner.
  const auto clampBetween = [](float c, float a, float b) { return std::clamp(c, std::min(a, b), std::max(a, b)); };
  return {clampBetween(view.Center.X, view.CenterXForLeftBorder(limits.Left), view.CenterXForRightBorder(limits.Right)),
          clampBetween(view.Center.Y, view.CenterYForTopBorder(limits.Top), view.CenterYForBottomBorder(limits.Bottom))};
}

TPointF PanStep(TPointF worldStep, double rotate, bool horizontal, bool vertical) {
  TPointF r = RotatePoint(worldStep, rotate);
  if (!vertical) r.Y = 0;
  if (!horizontal) r.X = 0;
  return -r;
}

bool InHandle(TPoint c, int32_t half, TPoint p) {
  return p.X >= c.X - half && p.X < c.X + half && p.Y >= c.Y - half && p.Y < c.Y + half;
}

TSelectionFrameOper FrameOperAt(const TRect& f, bool painted, TPoint p) {
  if (!painted) return sfoNone;
  TSelectionFrameOper oper = sfoNone;
  if (InHandle({f.Left, f.Top}, 5, p)) oper = sfoMove;
  if (InHandle({f.Right, f.Bottom}, 5, p)) oper = sfoRotate;
  if (InHandle({f.Right, f.Top}, 3, p)) oper = sfoSizeRT;
  if (InHandle({f.Left, f.Bottom}, 3, p)) oper = sfoSizeLB;
  return oper;
}

TPointF RotateOffset(TPointF t, TPointF c, double angle) {
  // No turn, no offset: T - C + C - T need not come back to 0 in floats.
  if (angle == 0) return {0, 0};
  const TPointF turned = RotatePoint(t - c, angle);
  return {float(double(turned.X) + c.X - t.X), float(double(turned.Y) + c.Y - t.Y)};
}

TPointF ScaleOffset(TPointF r, TPointF k, double sx, double sy) {
  return {float(k.X + (double(r.X) - k.X) * sx - r.X), float(k.Y + (double(r.Y) - k.Y) * sy - r.Y)};
}

TRectF UnionBox(const TRectF& box, const TRectF& r) {
  return {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
          std::max(box.Bottom, r.Bottom)};
}

double RotationDelta(TPointF from, TPointF to, TPointF center) {
  const TPointF a = from - center;
  const TPointF b = to - center;
  const auto undefined = [](TPointF v) { return !IsFinitePoint(v) || (v.X == 0 && v.Y == 0); };
  if (undefined(a) || undefined(b)) return 0;
  return double(VectorAngle(b)) - double(VectorAngle(a));
}

QString RotationLabel(double radians) {
  const int32_t degrees = RoundToInt(radians / M_PI * 180.0);
  return (degrees > 0 ? QStringLiteral("+") : QString()) + QString::number(degrees) + QChar(0x00B0);
}

QString MoveLabel(TPointF offset) {
  // The grid's text of a number (precision 5, here one decimal) with "+"
  // before every positive value, also one that shows as 0.0.
  const QChar separator = UserDecimalSeparator();
  const auto part = [separator](float v) {
    const QString text = FloatToStrFixed(v, 5, 1, separator);
    return v > 0 ? u'+' + text : text;
  };
  return part(offset.X) + u';' + part(offset.Y);
}
