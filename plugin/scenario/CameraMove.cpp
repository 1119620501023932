/*
 * Shows one camera action on the plan as a mark with a caption, a path from the start position and
 * a view cone, and writes drags and turns of that mark back into the action. Bind attaches the
 * action and derives its ground position, view length and angle; SetFlight supplies the computed
 * flight from which curves and time ticks are taken. Painting and the extent queries both go
 * through PaintPixels, so what is reported as drawn follows what is drawn. DoMoving and DoRotating
 * compute a new end pose from the anchor, and WriteEndPose stores it and tells the host.
 */
#include "scenario/CameraMove.h"

#include "canvas/CanvasMath.h"
#include "canvas/HaloText.h"
#include "canvas/PixelDrawing.h"
#include "host/EventsConst.h"
#include "hostaccess/HostAccess.h"
#include "hostaccess/StepNames.h"
#include "scenario/CameraMoveDrawing.h"
#include "scenario/CameraMoveLook.h"
#include "scenario/CameraMoveMath.h"
#include "scenario/CameraPathMath.h"
#include "model/Flight.h"
#include "numeric/Rounding.h"
#include "siteviews/CameraMark.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceMath.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <typeinfo>

namespace {

// Pixels beyond the frame that lines are still drawn into, so that clipping
// never shows at the edge. Far ends are cut to the frame first: a line
// thousands of frames long would otherwise cost the painter every pixel of it.
constexpr int32_t kClipMargin = 4;

// Captions in the canvas's font, each pixel inked in the pen colour or left
// alone: the same colour as the mark, and cheap to write a thousand times.
QFont CaptionFont(const QWidget* canvas) {
  QFont font = canvas->font();
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace

// FMoveLook is null when the canvas does not implement TCameraMoveLook. The item must keep working
// then, so its uses are guarded by a test, and CaptionSprite relies on its callers having made
// that test.
TCameraMove::TCameraMove(TItemsCanvas* canvas) : TExtControlCanvasItem(canvas) {
  FLevel = 4;
  FOptions |= cioAlwaysDraw | cioSelectionFrame;
  FMoveLook = dynamic_cast<TCameraMoveLook*>(canvas);
}

TCameraMove::TBoundAction TCameraMove::BoundFieldsOf(const TCameraAction& action) {
  return {action.Caption, action.StartPos, action.Time, action.Duration, action.Motion, action.ActionKind,
          action.Params};
}

// Comparing bits makes a pose holding NaN equal to itself, so such an action does not count as
// changed at every Bind. The reverse also holds: 0.0 and -0.0 are equal numbers but count as
// different poses here.
bool TCameraMove::SameBoundFields(const TBoundAction& a, const TBoundAction& b) {
  // Poses by their bits: the plan draws what the bits say.
  return a.Caption == b.Caption && std::memcmp(&a.StartPos, &b.StartPos, sizeof(TCameraPos)) == 0 &&
         a.Time == b.Time && a.Duration == b.Duration && a.Motion == b.Motion && a.ActionKind == b.ActionKind &&
         std::memcmp(&a.Params, &b.Params, sizeof(TCameraActionParam)) == 0;
}

// Can be called again with the same action at little cost: Changed is called only if the pointer,
// the index, the level or one of the copied fields differs. The copy in FBound is needed because
// the action can be edited in place, where the pointer alone would show no difference. A null
// action resets the geometry to defaults.
void TCameraMove::Bind(TCameraAction* action, int32_t index) {
  TBoundAction bound = action ? BoundFieldsOf(*action) : TBoundAction{};
  if (action != FData || index != FIndex || FLevel != 4 || !SameBoundFields(bound, FBound)) Changed();
  FBound = std::move(bound);
  FData = action;
  FIndex = index;
  FLevel = 4;
  const TCameraMoveGround ground = action ? CameraMoveGround(ActionEndPose(*action)) : TCameraMoveGround{};
  FPosition = ground.Position;
  FLength = ground.Length;
  FRotate = ground.Rotate;
  const TCameraPos end = action ? ActionEndPose(*action) : TCameraPos{};
  // The anchor holds the mark's ground position, the ground point looked at and the angle as they
  // were before a drag. The moving and rotating steps start from it, so it must be set together
  // with FPosition and FRotate.
  FAnchor = {ground.Position, {end.txyz.x, end.txyz.z}, ground.Rotate};
}

// Replacing the flight object alone does not count as a change: after an edit elsewhere a new
// flight may still move this action the same way. SameActionMove is reached only when both the old
// and the new flight exist with an index of zero or more, so neither pointer is null there.
void TCameraMove::SetFlight(std::shared_ptr<const TFlight> flight, int32_t index) {
  const bool had = FFlight && FFlightIndex >= 0, has = flight && index >= 0;
  if (had != has || (has && !flight->SameActionMove(index, *FFlight, FFlightIndex))) Changed();
  FFlight = std::move(flight);
  FFlightIndex = index;
}

TColor TCameraMove::DrawColor() const { return CameraMoveColor(GetSelected(), FCanvas->Color()); }

void TCameraMove::SetOverlap(const std::optional<QString>& otherCaption) {
  if (otherCaption == FOverlap) return;
  FOverlap = otherCaption;
  Changed();
}

QString TCameraMove::CaptionText() const {
  const QString caption = CameraMoveCaption(FIndex, FData ? FData->Caption : QString());
  return FOverlap ? caption + QLatin1Char(' ') + CameraMoveOverlapNote(*FOverlap) : caption;
}

// The plan shows only x and z, so the two heights, which are the y values of the camera and of its
// target, are given in the hint's second line.
QString TCameraMove::HintText() const {
  if (!FData) return CameraMoveHint(FIndex, QString());
  const TD3DVectorCamera& camera = FData->Params.asSetPos.pxyz;
  const TD3DVectorCamera& target = FData->Params.asSetPos.txyz;
  return CameraMoveHint(FIndex, FData->Caption) + QLatin1Char('\n') + CameraMoveHeightsHint(camera.y, target.y);
}

// The bounds shrink to a single point at FPosition, because the mark has a fixed size in pixels
// and none in plan units. This overwrites FBounds and FRotateAngle from FPosition and FRotate, so
// a finished move or turn must be copied into those two before the next call.
void TCameraMove::UpdateBounds() {
  TExtControlCanvasItem::UpdateBounds();
  FBounds = {FPosition.X, FPosition.Y, FPosition.X, FPosition.Y};
  FRotateAngle = FRotate;
}

bool TCameraMove::ContainsPoint(TPointF p) {
  UpdateBounds();
  return (FOptions & cioCanSelected) && WithinPixelRadius(FPosition, p, CameraMoveHitRadius, FCanvas->ZoomX());
}

// Only the pixel region is used. The mark keeps its size at every zoom, so a region in plan units
// would not tell whether its square is touched. A position that is not finite is rejected before
// it is converted to pixels.
bool TCameraMove::IntersectsRegion(const TRectF&, const TRect& pixelRegion) {
  UpdateBounds();
  if (!(FOptions & cioCanSelected)) return false;
  return IsFinitePoint(FPosition) &&
         PixelSquareTouches(FCanvas->PointToPixel(FPosition), CameraMoveHitRadius, pixelRegion);
}

TPointF TCameraMove::DrawPosition() const { return {FBounds.Left + FBoundsOffset.X, FBounds.Top + FBoundsOffset.Y}; }

// An unselected item draws its path at stage 1 and its mark at stage 2; a selected one draws both
// at stage 2, so its path comes after the unselected paths. The playing ring goes before the mark
// so that the mark stays on top of it.
void TCameraMove::Draw(QPainter& canvas, uint8_t stage) {
  TExtControlCanvasItem::Draw(canvas, stage);
  if (!FData || (stage != 1 && stage != 2)) return;
  const bool selected = GetSelected();
  // The path at the stage of the item's colour, the mark over every path.
  const bool path = (stage == 1 && !selected) || (stage == 2 && selected);
  if (!path && stage != 2) return;
  const TCameraMovePixels pixels = PaintPixels(path);
  if (path) DrawPathPixels(canvas, pixels);
  if (stage == 2) {
    if (FMoveLook && FMoveLook->IsPlayingAction(FData)) DrawPlayingRing(canvas, pixels);
    DrawMarkPixels(canvas, pixels);
  }
}

// The text is rebuilt only when the index, the caption or the overlap note has changed since the
// last paint. CaptionText must not come to depend on anything else without adding it to this
// comparison, or an old caption would stay on the plan.
const QString& TCameraMove::PaintCaption() {
  const QString& caption = FData ? FData->Caption : FCaptionSource;
  if (FCaptionIndex != FIndex || FCaptionSource != caption || FCaptionOverlap != FOverlap) {
    FCaptionIndex = FIndex;
    FCaptionSource = caption;
    FCaptionOverlap = FOverlap;
    FCaptionText = CaptionText();
  }
  return FCaptionText;
}

// Needs a non-null FMoveLook. The returned reference points into FCaptionSprite, so it holds only
// until the next call or until DrawCaption empties that member.
const TPixelSprite& TCameraMove::CaptionSprite(const QString& text, TMoveTone tone) {
  TCaptionSprite& kept = FCaptionSprite;
  // A generation belongs to one tone's captions: the selection is in it.
  if (kept.Generation == FMoveLook->MoveCaptionGeneration(tone) && kept.Text == text) return kept.Image;
  kept.Image = FMoveLook->MoveCaptionImage(text, tone);
  // Read after the look-up, which may have started the cache afresh.
  kept.Generation = FMoveLook->MoveCaptionGeneration(tone);
  kept.Text = text;
  return kept.Image;
}

// Fills the path and the ticks from the flight. PaintPixels must have set P and Box before, and
// FData must not be null. False means that the flight gives no usable path, and the caller then
// draws a straight line to the start position.
bool TCameraMove::FlightPathPixels(TCameraMovePixels& pixels) {
  if (!FFlight) return false;
  const std::optional<TFlightSpan> stretch = FFlight->ActionStretch(FFlightIndex);
  if (!stretch) return false;
  const TViewTransform view = FCanvas->Transform();
  const auto ground = [](const TCameraPos& pose) { return TPointF{pose.pxyz.x, pose.pxyz.z}; };
  const TFlight& flight = *FFlight;
  const int32_t index = FFlightIndex;
  // The stretch has 64-bit ends while poses are asked for by 32-bit times, so the end is cut to
  // INT32_MAX.
  const auto begin = int32_t(stretch->Begin), end = int32_t(std::min<int64_t>(stretch->End, INT32_MAX));
  if (FData->Motion == cmSmooth) {
    const auto pixelAt = [&](int32_t t) {
      // A time without a pose becomes a NaN point, which the loop below recognises and answers by
      // giving up the curve.
      const std::optional<TCameraPos> pose = flight.ActionPoseAt(index, t);
      return pose ? view.PointToPixelF(ground(*pose)) : TPointF{NAN, NAN};
    };
    const TRectF box{float(pixels.Box.Left), float(pixels.Box.Top), float(pixels.Box.Right),
                     float(pixels.Box.Bottom)};
    const std::vector<TPathSample> samples = PathSamples(begin, end, pixelAt, CameraPathMaxSegmentPixels, box);
    // Back from the mark, which stands where the drag preview puts it, to
    // where the camera starts.
    pixels.PathPoints.clear();
    pixels.PathPoints.reserve(samples.size());
    pixels.PathPoints.push_back(pixels.P);
    // The last sample is skipped because P already stands for it: samples s0 to s3 give P, s2, s1,
    // s0. Neighbours that round to the same pixel are merged.
    for (size_t i = samples.size() - 1; i-- > 0;) {
      const TPointF at = samples[i].Pixel;
      if (!IsFinitePoint(at)) return false;
      const TPoint p{RoundToInt(at.X), RoundToInt(at.Y)};
      if (!(p == pixels.PathPoints.back())) pixels.PathPoints.push_back(p);
    }
    // A camera that stays within one pixel leaves only P. It is added a second time so that the
    // path still has the two ends of a line.
    if (pixels.PathPoints.size() < 2) pixels.PathPoints.push_back(pixels.P);
  } else {
    const TPointF start{FData->StartPos.pxyz.x, FData->StartPos.pxyz.z};
    if (!IsFinitePoint(start)) return false;
    pixels.PathPoints.assign({pixels.P, view.PointToPixel(start)});
  }
  // The length is subtracted in 64 bits and then cut, since a start before zero can make it too
  // large: from -1000 to 2147483647 it is 2147484647, which does not fit in 32 bits. Each tick
  // sits where the camera is at that time, so ticks close together mean slow movement.
  for (const int32_t t : WholeSecondTimes(begin, int32_t(std::min<int64_t>(int64_t(end) - begin, INT32_MAX)))) {
    const std::optional<TCameraPos> pose = flight.ActionPoseAt(index, t);
    if (!pose || !IsFinitePoint(ground(*pose))) continue;
    const TPointF centre = view.PointToPixelF(ground(*pose));
    const TCameraPos speed = flight.ActionSpeedAt(index, t);
    const TPointF direction = PixelDirection(view, {speed.pxyz.x, speed.pxyz.z});
    pixels.Ticks.push_back(TickEnds(centre, direction, CameraPathTickHalfPixels));
  }
  return true;
}

// Works out the pixels in steps, and each flag tells how far it came. Without Mark nothing is
// drawn; without Path there is only the mark; without HasDirection the view line and cone are left
// out. The position includes the offset of a drag in progress, so a dragged mark is painted where
// it is held.
TCameraMovePixels TCameraMove::PaintPixels(bool withPath) {
  TCameraMovePixels pixels;
  if (!FData) return pixels;
  UpdateBounds();
  const TPointF w = DrawPosition();
  if (!IsFinitePoint(w)) return pixels;
  pixels.Mark = true;
  pixels.P = FCanvas->PointToPixel(w);
  pixels.Box = {-kClipMargin, -kClipMargin, FCanvas->width() + kClipMargin, FCanvas->height() + kClipMargin};
  if (!withPath) return pixels;
  const double zoom = FCanvas->ZoomX();
  // The zoom is a divisor below, so zero, NaN and infinity end here with the mark alone.
  if (!(zoom != 0) || !std::isfinite(zoom)) return pixels;
  pixels.Path = true;
  pixels.Caption = PaintCaption();
  // The view option may leave an unselected action its mark and caption only.
  if (FMoveLook && FMoveLook->PathsOfSelectedOnly() && !GetSelected()) return pixels;
  if (!FlightPathPixels(pixels)) {
    const TPointF start{FData->StartPos.pxyz.x, FData->StartPos.pxyz.z};
    if (IsFinitePoint(start)) pixels.PathPoints.assign({pixels.P, FCanvas->PointToPixel(start)});
  }
  // Dividing by the zoom keeps the view line the same length on the screen: at zoom 2 it is half
  // as many plan units as at zoom 1. The cone's sides are the same vector turned by the half angle
  // to either side.
  const TPointF d =
      RotatePoint({float(CameraMoveDirectionPixels / zoom), 0.0f}, double(FRotateAngle) + FRotateAngleOffset);
  if (IsFinitePoint(d)) {
    pixels.HasDirection = true;
    pixels.Direction = FCanvas->PointToPixel(w + d);
    pixels.Cone[0] = FCanvas->PointToPixel(w + RotatePoint(d, CameraMoveConeHalfAngle));
    pixels.Cone[1] = FCanvas->PointToPixel(w + RotatePoint(d, -CameraMoveConeHalfAngle));
  }
  return pixels;
}

// Answers whether everything the item draws lies inside keep. False is also the answer when this
// cannot be told, as for a smooth path or without caption pictures, so a caller may rely only on
// true.
bool TCameraMove::DrawsWithin(const QRect& keep) {
  const TCameraMovePixels pixels = PaintPixels();
  if (!pixels.Mark) return true;
  const auto within = [&keep](TPoint p) { return keep.contains(p.X, p.Y); };
  // A curve is sampled at pixel precision: moved by a pan, its samples may
  // fall otherwise.
  if (FFlight && FData && FData->Motion == cmSmooth) return false;
  if (!within(pixels.P)) return false;
  for (const TPoint p : pixels.PathPoints)
    if (!within(p)) return false;
  for (const auto& [a, b] : pixels.Ticks)
    if (!within(a) || !within(b)) return false;
  if (pixels.HasDirection && (!within(pixels.Direction) || !within(pixels.Cone[0]) || !within(pixels.Cone[1])))
    return false;
  if (!FMoveLook) return false;
  // The caption's picture where DrawCaption puts it when nothing moves it.
  const TPixelSprite& image = CaptionSprite(pixels.Caption, Tone());
  // The picture is wider than the text by two pixels and a margin on each side. With a margin of
  // 1, a picture 44 wide holds 40 of text, and a mark at x 100 puts its left edge at 100 - 20 - 1
  // = 79. DrawnPixelParts and DrawCaption use the same formula, so the three must change together.
  const int32_t width = image.Width - 2 - 2 * HaloTextMargin;
  const QRect caption(pixels.P.X - width / 2 - HaloTextMargin, pixels.P.Y + 2 - HaloTextMargin, image.Width,
                      FMoveLook->MoveCaptionHeight() + 2 * HaloTextMargin);
  // The mark's picture reaches a few pixels round its centre.
  const QRect mark(pixels.P.X - CameraMarkReachPixels, pixels.P.Y - CameraMarkReachPixels,
                   2 * CameraMarkReachPixels + 1, 2 * CameraMarkReachPixels + 1);
  return keep.contains(caption) && keep.contains(mark);
}

// Appends rectangles covering what the item draws and leaves those already in parts alone. True
// with nothing appended means that nothing is drawn; false means that the extent is unknown, not
// that it is empty.
bool TCameraMove::DrawnPixelParts(const TRect& frame, std::vector<TRect>& parts) {
  if (!FData) return true;
  const TCameraMovePixels pixels = PaintPixels(true);
  if (!pixels.Mark) return true;
  // Without the canvas's caption pictures the caption's size is the font's.
  if (!FMoveLook) return false;
  const TPoint p = pixels.P;
  // Sums are made in 64 bits and cut to the 32-bit range at the end, since a mark far off the view
  // can have pixel coordinates near the limits, where subtracting the reach would overflow.
  const auto limit = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // The mark and the playing ring (its band 4.5 pixels wide, smoothed).
  constexpr int64_t around = std::max(CameraMarkReachPixels, CameraMovePlayingRingRadius + 4);
  parts.push_back({limit(p.X - around), limit(p.Y - around), limit(p.X + around), limit(p.Y + around)});
  if (!pixels.Path) return true;
  // Everything is clipped to the frame with its margin.
  const TRect clip{std::max(frame.Left, pixels.Box.Left), std::max(frame.Top, pixels.Box.Top),
                   std::min(frame.Right, pixels.Box.Right), std::min(frame.Bottom, pixels.Box.Bottom)};
  for (size_t i = 1; i < pixels.PathPoints.size(); ++i)
    AppendLineParts(pixels.PathPoints[i - 1], pixels.PathPoints[i], clip, 32, 2, parts);
  for (const auto& [a, b] : pixels.Ticks) AppendLineParts(a, b, clip, 32, 2, parts);
  if (pixels.HasDirection)
    for (const TPoint end : {pixels.Direction, pixels.Cone[0], pixels.Cone[1]}) AppendLineParts(p, end, clip, 32, 2, parts);
  // Where DrawCaption puts the caption.
  const int32_t height = FMoveLook->MoveCaptionHeight() + 2 * HaloTextMargin;
  const int64_t top = CaptionStartWithin(int64_t(p.Y) + 2 - HaloTextMargin, p.Y, height, FCanvas->height());
  const TPixelSprite& image = CaptionSprite(pixels.Caption, Tone());
  const int32_t width = image.Width - 2 - 2 * HaloTextMargin;
  const int64_t left = CaptionStartWithin(int64_t(p.X) - width / 2 - HaloTextMargin, p.X, image.Width, FCanvas->width());
  parts.push_back({limit(left - 1), limit(top - 1), limit(left + std::max(image.Width, height) + 1),
                   limit(top + std::max(image.Height, height) + 1)});
  return true;
}

std::optional<TRect> TCameraMove::DrawnPixelBounds() {
  std::vector<TRect> parts;
  // Half the integer range on each side, so that even the width fits: 1073741823 + 1073741824 is
  // exactly 2147483647.
  const TRect everywhere{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  if (!DrawnPixelParts(everywhere, parts)) return std::nullopt;
  // An item that draws nothing gets an empty rectangle in the farthest corner, which keeps it
  // distinct from nullopt, the answer for an unknown extent.
  if (parts.empty()) return TRect{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  TRect box = NormalizedRect(parts.front());
  for (const TRect& part : parts) {
    const TRect r = NormalizedRect(part);
    box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
           std::max(box.Bottom, r.Bottom)};
  }
  return box;
}

// The painter's pen and brush are not put back: it leaves with a solid brush whatever it came
// with, so code drawing afterwards must set its own.
void TCameraMove::DrawPathPixels(QPainter& canvas, const TCameraMovePixels& pixels) {
  if (!pixels.Path) return;
  const QColor color = ToQColor(PaintColor());
  const TPoint p = pixels.P;
  canvas.setBrush(Qt::NoBrush);
  DrawPatternPolyline(canvas, pixels.PathPoints, color, Qt::DashLine, pixels.Box);
  if (!pixels.Ticks.empty()) {
    std::vector<QLine> ticks;
    ticks.reserve(pixels.Ticks.size());
    for (const auto& [a, b] : pixels.Ticks)
      if (const auto s = ClipSegment(a, b, pixels.Box)) ticks.emplace_back(s->A.X, s->A.Y, s->B.X, s->B.Y);
    DrawPixelLines(canvas, ticks.data(), int(ticks.size()), color);
  }
  if (pixels.HasDirection) {
    DrawPatternLine(canvas, p, pixels.Direction, color, Qt::DotLine, pixels.Box);
    QLine cone[2];
    int count = 0;
    for (const TPoint end : pixels.Cone)
      if (const auto s = ClipSegment(p, end, pixels.Box)) cone[count++] = QLine(s->A.X, s->A.Y, s->B.X, s->B.Y);
    DrawPixelLines(canvas, cone, count, color);
  }
  DrawCaption(canvas, p, pixels.Caption, color);
  canvas.setBrush(QBrush(Qt::SolidPattern));
}

// With a FMoveLook the caption is copied from a kept picture; otherwise it is written directly in
// the canvas's font. Both ways test the vertical position first, because it needs no text width
// and so rejects many captions cheaply.
void TCameraMove::DrawCaption(QPainter& canvas, TPoint p, const QString& text, const QColor& color) {
  const int32_t viewWidth = FCanvas->width(), viewHeight = FCanvas->height();
  if (FMoveLook) {
    // The caption with its halo, moved into the view beside a mark at an edge.
    const int32_t height = FMoveLook->MoveCaptionHeight() + 2 * HaloTextMargin;
    const int64_t top = CaptionStartWithin(int64_t(p.Y) + 2 - HaloTextMargin, p.Y, height, viewHeight);
    // Captions wholly outside the frame are not even looked up; the others
    // are written once and copied at every later paint. An item keeps the
    // picture only while its caption shows: a hundred thousand marks off the
    // frame hold none.
    if (top >= viewHeight || top + height <= 0) {
      FCaptionSprite = {};
      return;
    }
    const TPixelSprite& image = CaptionSprite(text, Tone());
    const int32_t width = image.Width - 2 - 2 * HaloTextMargin;
    const int64_t left = CaptionStartWithin(int64_t(p.X) - width / 2 - HaloTextMargin, p.X, image.Width, viewWidth);
    // The width is known only from the picture, so a caption off to one side is looked up first
    // and then let go. The reference in image is emptied with it and must not be used afterwards.
    if (left >= viewWidth || left + image.Width <= 0) {
      FCaptionSprite = {};
      return;
    }
    DrawPixelSprite(canvas, int32_t(left), int32_t(top), image);
    return;
  }
  const QFont font = CaptionFont(FCanvas);
  const QFontMetrics metrics(font);
  const int64_t top = CaptionStartWithin(int64_t(p.Y) + 2, p.Y, metrics.height(), viewHeight);
  if (top >= viewHeight || top + metrics.height() <= 0) return;
  const int32_t width = metrics.horizontalAdvance(text);
  const int64_t left = CaptionStartWithin(int64_t(p.X) - width / 2, p.X, width, viewWidth);
  if (left >= viewWidth || left + width <= 0) return;
  canvas.setFont(font);
  canvas.setPen(QPen(color, 1, Qt::SolidLine));
  // drawText takes the baseline, not the top edge, hence the added ascent.
  canvas.drawText(int32_t(left), int32_t(top + metrics.ascent()), text);
}

void TCameraMove::DrawMarkPixels(QPainter& canvas, const TCameraMovePixels& pixels) {
  if (!pixels.Mark) return;
  const TPoint p = pixels.P;
  // Off the frame by more than its reach, the mark draws nothing.
  constexpr int32_t reach = CameraMarkReachPixels;
  if (p.X < pixels.Box.Left - reach || p.Y < pixels.Box.Top - reach || p.X > pixels.Box.Right + reach ||
      p.Y > pixels.Box.Bottom + reach)
    return;
  // The picture is used only on a painter whose pixels can be written directly; on others the mark
  // is drawn as shapes in the same tone's colour.
  if (FMoveLook && CanDrawPixelsDirectly(canvas)) {
    // The mark is always the same shape: copied from a picture of it.
    const TPoint origin = TCameraMoveLook::MoveMarkOrigin();
    DrawPixelSprite(canvas, p.X - origin.X, p.Y - origin.Y, FMoveLook->MoveMarkImage(Tone()));
    return;
  }
  DrawCameraMark(canvas, p, ToQColor(PaintColor()));
}

void TCameraMove::DrawPlayingRing(QPainter& canvas, const TCameraMovePixels& pixels) {
  if (!pixels.Mark) return;
  const TPoint p = pixels.P;
  // The outer band is 4.5 pixels wide and so reaches 2.25 beyond the radius. The test adds 2 to a
  // box that already extends past the view by the clip margin, so no visible part of the ring is
  // lost.
  if (p.X < pixels.Box.Left - CameraMovePlayingRingRadius - 2 || p.Y < pixels.Box.Top - CameraMovePlayingRingRadius - 2 ||
      p.X > pixels.Box.Right + CameraMovePlayingRingRadius + 2 || p.Y > pixels.Box.Bottom + CameraMovePlayingRingRadius + 2)
    return;
  // In the mark's colour on a dark translucent band: the yellow of an
  // unselected mark reads on a light site picture too, and on the dark
  // canvas the bright ring does. A few rings are all a show plays at once.
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setBrush(Qt::NoBrush);
  const QPointF centre(p.X - 0.5, p.Y + 0.5);
  canvas.setPen(QPen(QColor(0, 0, 0, 140), 4.5));
  canvas.drawEllipse(centre, CameraMovePlayingRingRadius, CameraMovePlayingRingRadius);
  canvas.setPen(QPen(ToQColor(PaintColor()), 2.0));
  canvas.drawEllipse(centre, CameraMovePlayingRingRadius, CameraMovePlayingRingRadius);
  canvas.restore();
}

// Selection wins over fading, and a playing action is not faded, so it stands out among quiet
// marks. The tone also chooses the caption and mark pictures, which keeps them in step with the
// line colour.
TMoveTone TCameraMove::Tone() const {
  if (GetSelected()) return TMoveTone::Selected;
  if (FMoveLook && FMoveLook->FadesQuietMarks() && !(FData && FMoveLook->IsPlayingAction(FData))) return TMoveTone::Faded;
  return TMoveTone::Plain;
}

TColor TCameraMove::PaintColor() const {
  if (FMoveLook) return FMoveLook->MoveToneColor(Tone());
  return DrawColor();
}

void TCameraMove::SendProjectChanged() { SendHostEvent(evProjectChanged, nullptr); }

// The new pose is in the action before the host is told, so whoever reacts to the event reads the
// new values. FBound keeps the old ones, so the next Bind sees the edit as a change.
void TCameraMove::WriteEndPose(const TCameraPos& pose, bool turned) {
  // Selecting a mark presses and releases on it: a step that changes nothing
  // must leave the action bit for bit and the show unchanged.
  if (SameGroundPose(ActionEndPose(*FData), pose)) return;
  FData->Params.asSetPos = pose;
  NameUndoStep(turned ? TurnActionStepName(FData->Caption) : MoveActionStepName(FData->Caption));
  SendProjectChanged();
}

// The anchor moves on only when no offset is pending. Refreshing it in the middle of a drag would
// apply the offset again to a pose that already contains it.
void TCameraMove::KeepAnchorAfterDrop() {
  if (!(FBoundsOffset == TPointF{}) || FRotateAngleOffset != 0) return;
  const TCameraPos end = ActionEndPose(*FData);
  FAnchor = {{end.pxyz.x, end.pxyz.z}, {end.txyz.x, end.txyz.z}, FRotate};
}

// While an offset is pending, FPosition stays where the drag began and the offset is passed on
// separately. Once it is zero, the position is taken from FBounds, which the next UpdateBounds
// would otherwise reset to the old place.
void TCameraMove::DoMoving() {
  if (FBoundsOffset == TPointF{}) FPosition = {FBounds.Left, FBounds.Top};
  if (!FData) return;
  WriteEndPose(MovedEndPose(ActionEndPose(*FData), FAnchor, FPosition, FBoundsOffset, FLength,
                            double(FRotate) + FRotateAngleOffset),
               false);
  KeepAnchorAfterDrop();
}

// Follows the same pattern as DoMoving with the angle: FRotate takes over FRotateAngle only when
// no turn is pending, and until then the offset is added for each step.
void TCameraMove::DoRotating() {
  if (FRotateAngleOffset == 0) FRotate = FRotateAngle;
  if (!FData) return;
  WriteEndPose(TurnedEndPose(ActionEndPose(*FData), FAnchor, FPosition, FBoundsOffset, FLength,
                             double(FRotate) + FRotateAngleOffset),
               true);
  KeepAnchorAfterDrop();
}

void TCameraMove::DoMouseOver() {
  TExtControlCanvasItem::DoMouseOver();
  if (!FData) return;
  if (auto* canvas = ControlCanvas()) {
    const QPoint at = QCursor::pos() + QPoint(16, 16);
    canvas->ShowManualHint(HintText(), {at.x(), at.y()}, 320);
  }
}

// Comparing exact types settles the two common cases without the slower dynamic_cast, which
// remains for other classes, including ones derived from TCameraMove. The null test must come
// first, since typeid of a dereferenced null pointer throws.
TCameraMove* AsCameraMove(TItemsCanvasItem* item) {
  if (!item) return nullptr;
  const std::type_info& type = typeid(*item);
  if (type == typeid(TCameraMove)) return static_cast<TCameraMove*>(item);
  if (type == typeid(TPlaceItem)) return nullptr;
  return dynamic_cast<TCameraMove*>(item);
}
