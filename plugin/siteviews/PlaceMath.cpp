/*
 * Computes the colours, arrow geometry, hit tests, gates and camera poses of the site plan from
 * plain values. No state is kept, so the functions can be called in any order. An arrow is made in
 * two steps, a shape that is independent of the place and then its position, so that callers can
 * keep the shape. Input that is not finite is mostly answered with a plain result such as no hit,
 * no arrow or a zero direction. Pixel distances are worked out in 64 bits, so coordinates near the
 * 32-bit limits cannot overflow.
 */
#include "siteviews/PlaceMath.h"

#include <cstdlib>

#include "canvas/CanvasMath.h"
#include "utils/SystemUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBarbAngle = 0.5235987755982988731;  // pi / 6
constexpr double kBarbPixels = 10;

uint8_t MixChannel(uint8_t a, uint8_t b, float percent) {
  // Limited as a real first, so that no percentage can overflow the sum.
  const double shift = (double(b) - double(a)) / 100.0 * double(percent);
  // Clamping would let NaN through to the rounding. It arises from a NaN percentage, or from an
  // infinite one between equal channels (0 times infinity).
  if (std::isnan(shift)) return a;
  // Channels differ by at most 255, so a limit of 512 never alters the clamped result: 100 towards
  // 200 at 300 % gives 100 + 300, limited to 255.
  const double limited = std::clamp(shift, -512.0, 512.0);
  return uint8_t(std::clamp(int32_t(a) + RoundToInt(limited), 0, 255));
}

bool IsFinite(TPointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

}  // namespace

TColor MixColors(TColor a, TColor b, float percent) {
  return RGBColor(MixChannel(RedOf(a), RedOf(b), percent), MixChannel(GreenOf(a), GreenOf(b), percent),
                  MixChannel(BlueOf(a), BlueOf(b), percent));
}

namespace {

double LinearChannel(uint8_t c) {
  const double v = c / 255.0;
  // The sRGB decoding curve: channels 0 to 10 fall on its straight part (10 / 255 is about 0.039),
  // the others on the power part.
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(TColor c) {
  return 0.2126 * LinearChannel(RedOf(c)) + 0.7152 * LinearChannel(GreenOf(c)) + 0.0722 * LinearChannel(BlueOf(c));
}

}  // namespace

double ContrastRatio(TColor a, TColor b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // Putting the lighter colour on top makes the order of the arguments irrelevant and the ratio at
  // least 1; the 0.05 keeps the divisor above 0 for black.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableTextColor(TColor ink, TColor background) {
  if (ContrastRatio(ink, background) >= PlaceTextContrast) return ink;
  // The contrasts of a background with black and with white multiply to 21, so the larger is at
  // least about 4.58. The final return of the extreme therefore meets the 4.5 limit for any
  // background.
  const TColor extreme = ContrastRatio(clBlack, background) >= ContrastRatio(clWhite, background) ? clBlack : clWhite;
  for (int percent = 5; percent < 100; percent += 5) {
    // Each step mixes from the original ink, not from the previous mix, so the first hit is the
    // one closest to the ink among the 5 % steps.
    const TColor mixed = MixColors(ink, extreme, float(percent));
    if (ContrastRatio(mixed, background) >= PlaceTextContrast) return mixed;
  }
  return extreme;
}

float PlanFloat(double value) {
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return float(value);
}

int32_t TiltDegrees(double tilt) { return RoundToInt(tilt / kPi * 180.0); }

double ArrowLengthPixels(int32_t degrees) {
  const double d = std::fabs(double(degrees));
  if (d > 45) return PlaceAngleMaxLength;
  // For 9 degrees this gives 0.2 * 32 + 32 = 38.4 pixels; at 45 it reaches 64 and so meets the
  // constant branch without a jump.
  return d / 45.0 * (PlaceAngleMaxLength - PlaceAngleMinLength) + PlaceAngleMinLength;
}

TPlaceArrowShape PlaceArrowShape(double tilt, double angle, double zoomX) {
  TPlaceArrowShape shape;
  const int32_t degrees = TiltDegrees(tilt);
  // Must precede the divisions by zoomX below. The rounded degrees decide, so a tilt of 0.008
  // radians (about 0.46 degrees) has no arrow.
  if (degrees == 0 || !(zoomX != 0) || !std::isfinite(zoomX)) return shape;
  const double length = ArrowLengthPixels(degrees);
  // The sign of the tilt only picks the direction: at 45 degrees, angle 0 and zoom 2 the tip lies
  // at X = -32 from the product, at -45 degrees at +32.
  const double phi = tilt > 0 ? angle : angle + kPi;
  shape.ToTip = RotatePoint({float(-length / zoomX), 0.0f}, phi);
  // The barb starts out opposite to the step to the tip, so turning it 30 degrees either way opens
  // it back towards the product.
  const TPointF barb{float(kBarbPixels / zoomX), 0.0f};
  shape.ToBarb1 = RotatePoint(barb, phi + kBarbAngle);
  shape.ToBarb2 = RotatePoint(barb, phi - kBarbAngle);
  shape.Drawn = true;
  return shape;
}

TPlaceArrow PlaceArrowAt(TPointF w, const TPlaceArrowShape& shape) {
  TPlaceArrow arrow;
  if (!shape.Drawn) return arrow;
  arrow.Tip = w + shape.ToTip;
  arrow.Barb1 = arrow.Tip + shape.ToBarb1;
  arrow.Barb2 = arrow.Tip + shape.ToBarb2;
  // The sums can overflow to infinity even when the product and the shape are finite, so the
  // finished points are tested as well.
  arrow.Visible = IsFinite(w) && IsFinite(arrow.Tip) && IsFinite(arrow.Barb1) && IsFinite(arrow.Barb2);
  return arrow;
}

TPlaceArrow PlaceArrow(TPointF w, double tilt, double angle, double zoomX) {
  return PlaceArrowAt(w, PlaceArrowShape(tilt, angle, zoomX));
}

bool WithinPixelRadius(TPointF c, TPointF p, double pixels, double zoomX) {
  if (!IsFinite(c) || !IsFinite(p) || !(zoomX != 0) || !std::isfinite(zoomX)) return false;
  const double dx = double(p.X) - c.X;
  const double dy = double(p.Y) - c.Y;
  // World points are 32-bit floats: a click that lies exactly on the radius
  // in pixels may come back from the pixel conversion a float step further
  // out. Allow that step (relative to the coordinates), nothing more.
  const double radius = pixels / std::fabs(zoomX);
  const double magnitude = std::max({std::fabs(double(c.X)), std::fabs(double(c.Y)), std::fabs(double(p.X)),
                                     std::fabs(double(p.Y)), radius});
  // With coordinates around 1000 the allowance is 0.00025 units.
  return std::sqrt(dx * dx + dy * dy) <= radius + magnitude * 2.5e-7;
}

bool PixelSquareTouches(TPoint center, int32_t half, const TRect& region) {
  const TRect r = NormalizedRect(region);
  const int64_t left = int64_t(center.X) - half;
  const int64_t right = int64_t(center.X) + half;
  const int64_t top = int64_t(center.Y) - half;
  const int64_t bottom = int64_t(center.Y) + half;
  // Both ranges include their ends: a centre at 10 with half 5 covers 5 to 15, so a region
  // starting at 15 touches and one starting at 16 does not.
  return left <= r.Right && r.Left <= right && top <= r.Bottom && r.Top <= bottom;
}

bool MoveGateOpen(bool playing, bool editModeActive, bool refused) {
  return MoveRefusal(playing, editModeActive, refused) == mrNone;
}

TMoveRefusal MoveRefusal(bool playing, bool editModeActive, bool refused) {
  if (!playing) return mrNone;
  // A missing edit mode is reported ahead of a host refusal; when nothing plays, neither is looked
  // at.
  if (!editModeActive) return mrNeedsEditMode;
  return refused ? mrRefusedByHost : mrNone;
}

bool TransformGateOpen(bool playing, bool editModeActive) { return !playing && !editModeActive; }

TCameraGround CameraGround(TPointF position, TPointF target) {
  TCameraGround g;
  if (!IsFinite(position) || !IsFinite(target)) return g;
  const TPointF d = target - position;
  const double length = std::sqrt(double(d.X) * d.X + double(d.Y) * d.Y);
  // Two finite points can lie so far apart that their float difference is infinite; length and
  // direction then both stay 0.
  if (!std::isfinite(length)) return g;
  g.Length = float(length);
  // VectorAngle gives 0 for the zero vector: a camera looking straight down.
  g.Rotate = VectorAngle(d);
  return g;
}

TCameraAnchor CameraAnchor(TPointF position, TPointF target) {
  return {position, target, CameraGround(position, target).Rotate};
}

namespace {

std::optional<float> FiniteFloat(double value) {
  // Unlike PlanFloat, a value beyond the float range is reported as missing here and not turned
  // into an infinity.
  if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) return std::nullopt;
  return float(value);
}

}  // namespace

std::optional<TPointF> DraggedCameraTarget(const TCameraAnchor& anchor, TPointF position, float length, double angle) {
  std::optional<float> x;
  std::optional<float> y;
  // The comparison is exact, so the caller must pass the anchor's Rotate unchanged to keep the
  // offset; `length` is then ignored. Dragging (10, 0) to (12, 3) moves a target at (14, 0) to
  // (16, 3).
  if (angle == double(anchor.Rotate)) {
    // Not turned: the offset added in doubles, where it is exact for every
    // plan position, and to a position that did not move nothing is added.
    x = FiniteFloat(double(anchor.Target.X) + (double(position.X) - double(anchor.Position.X)));
    y = FiniteFloat(double(anchor.Target.Y) + (double(position.Y) - double(anchor.Position.Y)));
  } else {
    const TPointF d = RotatePoint({length, 0.0f}, angle);
    x = FiniteFloat(double(position.X) + d.X);
    y = FiniteFloat(double(position.Y) + d.Y);
  }
  if (!x || !y) return std::nullopt;
  return TPointF{*x, *y};
}

bool MayDrawOverCameraMark(TPoint product, TPoint camera) {
  // The mark spans 8 pixels left of the camera and 7 right, 3 up and down;
  // a product draws its longest arrow and half its mark around itself.
  constexpr int64_t reach = PlaceAngleMaxLength + PlaceShellHalf + PlaceCameraHitRadius + 1;
  // The reach is 64 + 5 + 7 + 1 = 77 pixels on each axis. The test is a square, so a product off a
  // corner may pass without really touching the mark.
  return std::abs(int64_t(product.X) - camera.X) <= reach && std::abs(int64_t(product.Y) - camera.Y) <= reach;
}

int64_t PlaceItemDrawReach(double zoomX, double zoomY) {
  // 2^40 exceeds any difference between two 32-bit coordinates, yet can be added to one in 64 bits
  // without overflow.
  constexpr int64_t everywhere = int64_t(1) << 40;
  const double stretch = std::abs(zoomY / zoomX);
  if (!std::isfinite(stretch)) return everywhere;
  constexpr double barb = 10;
  // Equal zooms give 74 + 2 = 76 pixels, a vertical zoom twice the horizontal one gives 150.
  const double reach = (PlaceAngleMaxLength + barb) * std::max(1.0, stretch) + 2;
  return reach < double(everywhere) ? int64_t(std::ceil(reach)) : everywhere;
}

TRect PlaceItemPixelBox(TPoint product, int64_t reach) {
  const auto limit = [](int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  };
  // Limited before narrowing, since a reach of 2^40 would otherwise not fit; it then gives the
  // whole 32-bit range.
  return {limit(int64_t(product.X) - reach), limit(int64_t(product.Y) - reach), limit(int64_t(product.X) + reach),
          limit(int64_t(product.Y) + reach)};
}

bool PlaceItemMayDrawInto(TPoint product, int64_t reach, const TRect& pixels) {
  const TRect r = NormalizedRect(pixels);
  // No limiting is needed because the sums stay in 64 bits: a product at 100 with reach 76 meets
  // columns 24 to 176, ends included.
  return int64_t(product.X) - reach <= r.Right && r.Left <= int64_t(product.X) + reach &&
         int64_t(product.Y) - reach <= r.Bottom && r.Top <= int64_t(product.Y) + reach;
}
