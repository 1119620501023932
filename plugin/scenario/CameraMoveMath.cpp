/*
 * Turns a camera action's stored end pose into the values its mark is drawn from, and turns a drag
 * or turn step back into a new pose. Raw parameter bytes become a pose, the pose becomes a ground
 * position, length and angle, and those values with an anchor give the pose to store. The rest
 * builds the mark's texts, caption place, clipped segments and colours. No function here keeps
 * state of its own, though the texts follow the current language and decimal separator.
 */
#include "scenario/CameraMoveMath.h"

#include "canvas/CanvasMath.h"
#include "canvas/ExtCanvasMath.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "utils/LangManager.h"
#include "utils/SystemUtils.h"
#include "utils/VisualStyles.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

TCameraPos ActionEndPose(const TCameraAction& action) {
  // The parameter bytes are read raw: the active member depends on the kind.
  TCameraPos pose;
  // Needs TCameraPos to be trivially copyable and Params to hold at least that many bytes.
  std::memcpy(&pose, &action.Params, sizeof pose);
  return pose;
}

TCameraMoveGround CameraMoveGround(const TCameraPos& end) {
  TCameraMoveGround g;
  // The plan's Y is the world's z; the height y plays no part in the ground pose.
  g.Position = {end.pxyz.x, end.pxyz.z};
  const TCameraGround ground = CameraGround(g.Position, {end.txyz.x, end.txyz.z});
  g.Length = ground.Length;
  g.Rotate = ground.Rotate;
  return g;
}

namespace {

// A sum as a float, or nothing when it is not a finite float.
std::optional<float> FiniteSum(double a, double b) {
  // Adding in double keeps a sum beyond the float range visible for the check: 3e38 + 3e38 gives
  // 6e38, over the float limit of about 3.4e38, and is refused before the cast.
  const double sum = a + b;
  if (!std::isfinite(sum) || std::fabs(sum) > double(std::numeric_limits<float>::max())) return std::nullopt;
  return float(sum);
}

// The target of the dragged or turned mark at ground point (x, z); the point
// itself when that would not be finite.
void PlaceTarget(TCameraPos& pose, const TCameraAnchor& anchor, float x, float z, float length, double angle) {
  if (const std::optional<TPointF> t = DraggedCameraTarget(anchor, {x, z}, length, angle)) {
    pose.txyz.x = t->X;
    pose.txyz.z = t->Y;
  } else {
    pose.txyz.x = x;
    pose.txyz.z = z;
  }
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself when its bits are the same.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace

TCameraPos MovedEndPose(const TCameraPos& pose, const TCameraAnchor& anchor, TPointF position, TPointF offset,
                        float length, double angle) {
  const std::optional<float> x = FiniteSum(position.X, offset.X);
  const std::optional<float> z = FiniteSum(position.Y, offset.Y);
  // Both axes are checked before either is written, so a pose is never moved on one axis alone.
  if (!x || !z) return pose;
  TCameraPos moved = pose;
  moved.pxyz.x = *x;
  moved.pxyz.z = *z;
  PlaceTarget(moved, anchor, *x, *z, length, angle);
  return moved;
}

TCameraPos TurnedEndPose(const TCameraPos& pose, const TCameraAnchor& anchor, TPointF position, TPointF offset,
                         float length, double angle) {
  const std::optional<float> x = FiniteSum(position.X, offset.X);
  const std::optional<float> z = FiniteSum(position.Y, offset.Y);
  if (!x || !z) return pose;
  TCameraPos turned = pose;
  // The ground point serves only to place the target; pxyz keeps its value even where it differs
  // from that point.
  PlaceTarget(turned, anchor, *x, *z, length, angle);
  return turned;
}

bool SameGroundPose(const TCameraPos& a, const TCameraPos& b) {
  return SameBits(a.pxyz.x, b.pxyz.x) && SameBits(a.pxyz.z, b.pxyz.z) && SameBits(a.txyz.x, b.txyz.x) &&
         SameBits(a.txyz.z, b.txyz.z);
}

QString LimitedText(const QString& text, qsizetype maxChars) {
  if (text.size() <= maxChars) return text;
  // A negative limit counts as zero, which leaves just the ellipsis.
  qsizetype n = maxChars < 0 ? 0 : maxChars;
  // With a limit of 3 and a pair at indexes 2 and 3, two characters are kept. The ellipsis comes
  // on top of the limit.
  if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
  return text.left(n) + QChar(0x2026);
}

int64_t CaptionStartWithin(int64_t wanted, int64_t mark, int64_t length, int64_t view) {
  // With a reach of 8 and a view of 500, marks from -8 to 507 count as showing.
  if (mark < -CameraMarkReachPixels || mark >= view + CameraMarkReachPixels) return wanted;
  // Must come before the clamp, whose upper bound would otherwise be negative, which std::clamp
  // does not allow. For view 100 and length 30, a wanted 90 becomes 70.
  if (length >= view) return 0;
  return std::clamp<int64_t>(wanted, 0, view - length);
}

QString CameraMoveCaption(int32_t index, const QString& caption) {
  // Widened before adding, so the largest index does not overflow.
  return IntToText(int64_t(index) + 1) + QStringLiteral(". ") + LimitedText(caption, CameraMoveCaptionMaxChars);
}

QString CameraMoveOverlapNote(const QString& otherCaption) {
  return LangManager()
      .ConstantText(QStringLiteral("MARK_OVERLAPS"), QString::fromUtf8("(перекрывает «%1»)"))
      .arg(LimitedText(otherCaption, CameraMoveOverlapMaxChars));
}

QString CameraMoveHint(int32_t index, const QString& caption) {
  return LangManager().ConstantText(QStringLiteral("HINT_POSITION"), QStringLiteral("Позиция")) +
         QLatin1Char(' ') + IntToText(int64_t(index) + 1) + QStringLiteral(": ") +
         LimitedText(caption, CameraMoveHintMaxChars);
}

QString MetresText(double metres) {
  if (!std::isfinite(metres)) return QStringLiteral("?");
  // -0.04 would read "-0.0".
  const double shown = std::nearbyint(metres * 10) / 10;
  QString text = QString::number(shown == 0 ? 0.0 : shown, 'f', 1);
  text.replace(QLatin1Char('.'), UserDecimalSeparator());
  return text;
}

QString CameraMoveHeightsHint(double cameraHeight, double targetHeight) {
  TLangManager& lang = LangManager();
  return lang.ConstantText(QStringLiteral("HINT_HEIGHTS"), QString::fromUtf8("Высота: камера %1 м, цель %2 м"))
      .arg(MetresText(cameraHeight), MetresText(targetHeight));
}

std::optional<TPixelSegment> ClipSegment(TPoint a, TPoint b, const TRect& box) {
  const TRect r = NormalizedRect(box);
  // Liang-Barsky: the parameter range of A + t (B - A) inside the box.
  const double x0 = a.X, y0 = a.Y, dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  // Each q is how far A lies inside one edge, negative when outside; the matching p is how fast
  // that distance is used up. From (0, 0) to (10, 0) with a box from x = 2 to 6, the left edge
  // gives t = 0.2 and the right one 0.6, so the part from x = 2 to 6 remains.
  const double q[4] = {x0 - r.Left, r.Right - x0, y0 - r.Top, r.Bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      // The segment runs parallel to this edge: it is wholly outside, or the edge sets no limit.
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return std::nullopt;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return std::nullopt;
      if (t < t1) t1 = t;
    }
  }
  TPixelSegment s;
  // An end that was not cut is returned as given, without a trip through rounding.
  s.A = t0 == 0 ? a : TPoint{RoundToInt(x0 + t0 * dx), RoundToInt(y0 + t0 * dy)};
  s.B = t1 == 1 ? b : TPoint{RoundToInt(x0 + t1 * dx), RoundToInt(y0 + t1 * dy)};
  return s;
}

TColor CameraMoveColor(bool selected, TColor canvasColor) {
  if (selected) return ColorToRGB(PlaceSelectedColor);
  return MixColors(RGBColor(255, 255, 0), ColorToRGB(canvasColor), 30);
}

TColor CameraMoveFadedColor(TColor canvasColor) {
  return MixColors(RGBColor(255, 255, 0), ColorToRGB(canvasColor), 65);
}

TColor CameraMoveFadedCaptionColor(TColor captionColor, TColor haloColor) {
  return MixColors(ColorToRGB(captionColor), ColorToRGB(haloColor), 50);
}
