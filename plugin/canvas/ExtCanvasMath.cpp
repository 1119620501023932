/*
 * Computes, without keeping state, the numbers a zoomable, rotatable canvas needs: grid spacing
 * and line positions, label text, picture size, placement and cropping, and the conversions
 * between world coordinates and scroll bar units. The step from GridStepFor suits GridLinesFor,
 * where its failure value 0 yields an empty set of lines. Label text goes through a decimal
 * pipeline: FloatToStrFixed has DecimalOf split the value into digits, RoundDecimal cut them once,
 * and then lays them out itself or hands them to Scientific. Unusable input is mostly answered
 * with an empty, zero or false result, so callers test that before drawing.
 */
#include "canvas/ExtCanvasMath.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "utils/SystemUtils.h"

namespace {

bool IsPositiveFinite(double v) { return std::isfinite(v) && v > 0; }

// The sign tells on which side of the line through o and a the point b lies; 0 means the three are
// collinear.
double Cross(QPointF o, QPointF a, QPointF b) {
  return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Compares signs instead of testing s1 * s2 < 0, so tiny or huge factors cannot underflow or
// overflow. A zero on either side gives false.
bool StrictlyOpposite(double s1, double s2) { return (s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0); }

bool InClosed(double v, double lo, double hi) { return v >= lo && v <= hi; }
bool InOpen(double v, double lo, double hi) { return v > lo && v < hi; }

// Significant decimal digits of |value| and the power of ten of the first one.
struct TDecimal {
  std::string Digits;  // leading digit non-zero unless the value is 0
  int Exponent = 0;    // value = 0.Digits... * 10^(Exponent + 1)
};

// Expects a finite, non-negative value: a minus sign would shift the fixed text positions used
// below. 1234.5 prints as 1.2345...e+03 and becomes the digits 12345 followed by zeros, with
// exponent 3.
TDecimal DecimalOf(double magnitude) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17e", magnitude);
  const std::string text(buffer);
  const size_t e = text.find('e');
  TDecimal result;
  result.Digits = text.substr(0, 1) + text.substr(2, e - 2);
  result.Exponent = std::stoi(text.substr(e + 1));
  return result;
}

// Keeps `count` significant digits, rounding the first dropped one half up.
TDecimal RoundDecimal(TDecimal d, int count) {
  // A negative count means the first digit lies at least two places below the last one kept, as
  // for 0.004 at one decimal. Count 0 is different: 0.07 at one decimal can still round up to 0.1.
  if (count < 0) return TDecimal{"0", 0};
  const bool up = size_t(count) < d.Digits.size() && d.Digits[size_t(count)] >= '5';
  d.Digits.resize(size_t(count), '0');
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.Digits[size_t(i)] == '9') d.Digits[size_t(i--)] = '0';
    if (i >= 0) {
      ++d.Digits[size_t(i)];
    } else {
      // All nines carried over: one more integer digit, same digit count.
      d.Digits.insert(d.Digits.begin(), '1');
      // 9.96 cut to two digits goes from 99 to 100 and is trimmed to 10 with exponent 1. With
      // count 0 the inserted 1 is the only digit and has to stay.
      if (d.Digits.size() > 1) d.Digits.pop_back();
      ++d.Exponent;
    }
  }
  // Every form of zero becomes the single digit "0", which FloatToStrFixed compares against to
  // drop the sign and pick the layout.
  if (d.Digits.empty() || d.Digits.find_first_not_of('0') == std::string::npos) return TDecimal{"0", 0};
  return d;
}

QString Scientific(const TDecimal& d, QChar separator) {
  std::string mantissa = d.Digits;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  QString text = QString::fromLatin1(mantissa.substr(0, 1).c_str());
  if (mantissa.size() > 1) text += separator + QString::fromLatin1(mantissa.substr(1).c_str());
  return text + QLatin1Char('E') + QString::number(d.Exponent);
}

}  // namespace

// ---------------------------------------------------------------------------
// Grid

double GridStepFor(double step, int32_t stepPixels, double zoom) {
  if (!IsPositiveFinite(step) || !IsPositiveFinite(zoom)) return 0;
  // Closed form of the search "1, then step, 2*step, ... until the screen
  // length reaches stepPixels", which never ends for a step that does not grow.
  if (!(stepPixels > 1.0 * zoom)) return 1;
  if (!(stepPixels > step * zoom)) return step;
  // With step 5, zoom 2 and 50 pixels wanted, k is ceil(50 / 10) = 5 and the result is 25, exactly
  // 50 pixels long.
  double k = std::ceil(stepPixels / (step * zoom));
  // step * zoom can underflow to zero, which makes the quotient infinite.
  if (!std::isfinite(k)) return 0;
  // Settle the boundary the way the search compares; the quotient is off by
  // one at most, and beyond 2^53 steps k + 1 is k, so the loops are bounded.
  for (int i = 0; i < 2 && k > 2 && !(stepPixels > (k - 1) * step * zoom); ++i) k -= 1;
  for (int i = 0; i < 2 && stepPixels > k * step * zoom; ++i) k += 1;
  const double s = k * step;
  return std::isfinite(s) ? s : 0;
}

TGridLines GridLinesFor(int axis, double s, QPointF center, double viewRadius, int32_t maxLines) {
  TGridLines lines;
  if (!IsPositiveFinite(s) || !std::isfinite(viewRadius) || !std::isfinite(center.x()) ||
      !std::isfinite(center.y()))
    return lines;
  // With s 10, radius 25 and centre 12, half is 50 and count 12. The centre snaps to 20, so the
  // lines run from -30 to 80 and cover -13 to 37 with room to spare.
  const double half = (std::trunc(viewRadius / s) + 3) * s;
  const double count = (std::trunc(half / s) + 1) * 2;
  // Tested as a double before the conversion to an integer, and negated so that an infinite or NaN
  // count is refused too.
  if (!(count <= maxLines)) return lines;
  // Snapping to a multiple of s keeps the lines at fixed world positions while the view pans.
  const double cx = (std::trunc(center.x() / s) + 1) * s;
  const double cy = (std::trunc(center.y() / s) + 1) * s;
  const double along = axis == 0 ? cx : cy;
  const double other = axis == 0 ? cy : cx;
  lines.First = along - half;
  lines.Step = s;
  lines.Count = TruncToInt(count);
  lines.OtherFrom = other - half;
  lines.OtherTo = other + half;
  return lines;
}

bool GridLabelOnTopEdge(int axis, double rotate) {
  const double d = rotate * 180 / std::numbers::pi;
  // Closed ranges here and open ones below give the exact diagonals to axis 0. From -45 up to, but
  // not including, 495 degrees exactly one axis gets the top edge.
  if (axis == 0) return InClosed(d, -45, 45) || InClosed(d, 135, 225) || InClosed(d, 315, 405);
  return InOpen(d, 45, 135) || InOpen(d, 225, 315) || InOpen(d, 405, 495);
}

bool SegmentsIntersect(QPointF a, QPointF b, QPointF c, QPointF d, QPointF& p) {
  const double sA = Cross(c, d, a);
  const double sB = Cross(c, d, b);
  if (!StrictlyOpposite(sA, sB) || !StrictlyOpposite(Cross(a, b, c), Cross(a, b, d))) return false;
  // Interpolates by signed distance from CD: sA 3 and sB -1 give t 0.75. The opposite signs
  // checked above keep the divisor from being zero; p is left untouched when the result is false.
  const double t = sA / (sA - sB);
  p = a + t * (b - a);
  return true;
}

QString FloatToStrFixed(double value, int precision, int digits, QChar decimalSeparator) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  precision = std::clamp(precision, 1, 18);
  digits = std::clamp(digits, 0, 18);
  const TDecimal exact = DecimalOf(std::fabs(value));
  // The tighter of the two limits decides, so the value is rounded only once. 1234.567 with
  // precision 6 and 2 decimals keeps min(6, 3 + 1 + 2) = 6 digits and gives 1234.57.
  const TDecimal d = RoundDecimal(exact, std::min(precision, exact.Exponent + 1 + digits));
  // Decided after rounding, so -0.004 at two decimals reads 0.00 without a minus sign.
  const bool negative = value < 0 && d.Digits != "0";
  const QString sign = negative ? QStringLiteral("-") : QString();
  // Uses the rounded exponent because a carry can add an integer digit: 99.6 with precision 2 and
  // no decimals becomes 100, too long, and is written 1E2.
  const int intDigits = d.Exponent + 1;
  if (d.Digits != "0" && intDigits > precision) return sign + Scientific(d, decimalSeparator);
  // Lay the digits out on a fixed grid: intDigits before the point, `digits` after.
  std::string whole, fraction;
  for (int pos = std::max(intDigits, 1) - 1; pos >= -digits; --pos) {
    // Maps a power of ten to a digit index; positions outside the digits print as 0. For 0.05,
    // intDigits is -1, so only pos -2 reaches index 0, the 5.
    const int index = d.Digits == "0" ? -1 : intDigits - 1 - pos;
    const char c = index >= 0 && size_t(index) < d.Digits.size() ? d.Digits[size_t(index)] : '0';
    (pos >= 0 ? whole : fraction) += c;
  }
  QString text = sign + QString::fromLatin1(whole.c_str());
  if (digits > 0) text += decimalSeparator + QString::fromLatin1(fraction.c_str());
  return text;
}

QRect GrownWithin(QRect r, int dx, int dy, QRect limit) {
  if (r.isEmpty() || limit.isEmpty()) return QRect();
  // QRect's right and bottom are inclusive, so all four edges can be moved and compared the same
  // way.
  const int64_t left = std::max<int64_t>(int64_t(r.left()) - dx, limit.left());
  const int64_t top = std::max<int64_t>(int64_t(r.top()) - dy, limit.top());
  const int64_t right = std::min<int64_t>(int64_t(r.right()) + dx, limit.right());
  const int64_t bottom = std::min<int64_t>(int64_t(r.bottom()) + dy, limit.bottom());
  if (left > right || top > bottom) return QRect();
  // Within the limit, so within the integer range.
  return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

QChar UserDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

// ---------------------------------------------------------------------------
// Marker line

bool IsStraightRotation(double rotate) { return WholeDegrees(rotate) % 180 == 0; }

// ---------------------------------------------------------------------------
// Background picture

int32_t WholeDegrees(double radians) { return RoundToInt(radians / std::numbers::pi * 180); }

QSize BackgroundCacheSize(QSize picture, int32_t maxSide) {
  if (picture.width() < 1 || picture.height() < 1) return QSize();
  const double aspect = double(picture.height()) / picture.width();
  int32_t w = 1000;
  int32_t h = RoundToInt(1000 * aspect);
  // A 500 by 2000 picture has aspect 4 and would be 4000 high; it becomes 500 by 2000 with the
  // default limit.
  if (h > maxSide) {
    h = maxSide;
    w = RoundToInt(maxSide / aspect);
  }
  // A 3000 by 1 strip rounds to a height of 0 and is raised to 1.
  return QSize(std::max(w, 1), std::max(h, 1));
}

TBackgroundPlacement BackgroundPlacementFor(QSize cacheSize, QSize rotatedSize, QPointF bitmapSizes,
                                            double zoomX, double zoomY, double vectorY) {
  TBackgroundPlacement placement;
  if (cacheSize.isEmpty()) return placement;
  // A 1000 by 500 cache turned by 90 degrees measures 500 by 1000, so kx is 0.5 and ky 2. World
  // sizes 200 by 100 then give a screen size of 100 * zoomX by 200 * zoomY.
  const double kx = double(rotatedSize.width()) / cacheSize.width();
  const double ky = double(rotatedSize.height()) / cacheSize.height();
  placement.CornerOffset = QPointF(-bitmapSizes.x() / 2 * kx, -bitmapSizes.y() / 2 * ky * vectorY);
  placement.ScreenSize = QSizeF(bitmapSizes.x() * zoomX * kx, bitmapSizes.y() * zoomY * ky);
  return placement;
}

bool VisiblePart(QRectF target, QSize imageSize, QRectF clip, QRectF& visibleTarget, QRectF& source) {
  if (imageSize.isEmpty() || !std::isfinite(target.x()) || !std::isfinite(target.y()) ||
      !std::isfinite(target.width()) || !std::isfinite(target.height()) || !(target.width() > 0) ||
      !(target.height() > 0))
    return false;
  visibleTarget = target.intersected(clip);
  if (visibleTarget.isEmpty()) return false;
  // Image pixels per target unit. A 100 pixel wide image on a target 800 wide starting at -400,
  // clipped to 0..200, has sx 0.125 and is read from pixel 50 for 25 pixels.
  const double sx = imageSize.width() / target.width();
  const double sy = imageSize.height() / target.height();
  source = QRectF((visibleTarget.x() - target.x()) * sx, (visibleTarget.y() - target.y()) * sy,
                  visibleTarget.width() * sx, visibleTarget.height() * sy);
  return true;
}

uint8_t OpacityOfTransparency(int32_t transparent) { return uint8_t(255 - (transparent & 255)); }

// ---------------------------------------------------------------------------
// Scroll bars

TScrollerState ScrollerStateFor(double lo, double hi, double axisFactor, double scrollZoom, double borderLo,
                                double borderHi) {
  TScrollerState state;
  state.Min = TruncToInt(lo * axisFactor * scrollZoom);
  state.Max = TruncToInt(hi * axisFactor * scrollZoom);
  // A negative axisFactor reverses the limits: 0..100 with factor -1 and scrollZoom 2 gives 0 and
  // -200, stored as -200..0.
  if (state.Max < state.Min) std::swap(state.Min, state.Max);
  state.Page = RoundToInt(std::fabs((borderHi - borderLo) * scrollZoom));
  // Held in 64 bits so that adding the page cannot overflow. In a range 0..1000 with page 200,
  // position 900 is pulled back to 800.
  int64_t pos = RoundToInt(borderLo * axisFactor * scrollZoom);
  if (pos < state.Min) pos = state.Min;
  if (pos + state.Page > state.Max) pos = int64_t(state.Max) - state.Page;
  // A page larger than the range leaves the thumb at the start.
  state.Position = int32_t(std::clamp<int64_t>(pos, state.Min, state.Max));
  return state;
}

int32_t ZoomBarPosition(double zoom, double zoomMin, double zoomMax, int32_t barMin, int32_t barMax) {
  // Widening barMax to double first keeps the subtraction from overflowing. Zoom 3 within 1..5
  // lands at 50 on a 0..100 bar.
  return RoundToInt((zoom - zoomMin) / (zoomMax - zoomMin) * (double(barMax) - barMin) + barMin);
}

bool ZoomOfBarPosition(int32_t position, int32_t barMin, int32_t barMax, double zoomMin, double zoomMax,
                       double& zoom) {
  if (barMax == barMin) return false;
  // The inverse of ZoomBarPosition, without clamping: a position off the bar extrapolates. zoom is
  // already written when the check below fails, so callers go by the result.
  zoom = zoomMin + (double(position) - barMin) / (double(barMax) - barMin) * (zoomMax - zoomMin);
  return std::isfinite(zoom) && zoom != 0;
}

QPointF ScrolledCenter(QPointF startCenter, QPoint barDelta, QPointF vector, double scrollZoomX,
                       double scrollZoomY, double rotate) {
  // barDelta is the total since the drag began, applied to startCenter, so rounding does not build
  // up over successive moves.
  const double dx = barDelta.x() * vector.x() / scrollZoomX;
  const double dy = barDelta.y() * vector.y() / scrollZoomY;
  // Back from the screen axes of the rotated view into the world.
  const double c = std::cos(-rotate), s = std::sin(-rotate);
  return startCenter + QPointF(dx * c - dy * s, dx * s + dy * c);
}

// Widened before subtracting; the + 1 is for QRect's inclusive right edge.
int64_t RectWidth64(const QRect& r) { return int64_t(r.right()) - r.left() + 1; }

int64_t RectHeight64(const QRect& r) { return int64_t(r.bottom()) - r.top() + 1; }

// The end may equal view: 10 pixels from 90 fit in 100, 11 do not.
bool SpanWithin(int64_t start, int64_t length, int64_t view) { return start >= 0 && start + length <= view; }
