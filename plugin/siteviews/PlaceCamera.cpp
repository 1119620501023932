/*
 * Shows the host's camera on the plan and turns drags of it into new host poses. SetPose takes the
 * host's record and derives the ground position, length, angle and drag anchor from it. While a
 * drag or turn lasts, the offsets FBoundsOffset and FRotateAngleOffset carry the preview; DoMoving
 * and DoRotating hand it to SendPose, which writes FData and notifies the host. Drawing and the
 * two extent methods share ViewPixels, so they agree on the lines' ends, but the description's
 * extent is known only after DrawView has measured it.
 */
#include "siteviews/PlaceCamera.h"

#include "canvas/CanvasMath.h"
#include "host/EventsConst.h"
#include "hostaccess/HostAccess.h"
#include "siteviews/CameraMark.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "siteviews/ShellsCanvas.h"
#include "utils/LangManager.h"
#include "utils/VisualStyles.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <bit>
#include <cstring>
#include <cstdint>
#include <optional>

namespace {

constexpr double kConeHalfAngle = 0.5235988;  // the 32-bit value of pi / 6
constexpr double kConePixels = 300;

QString DescriptionText(const TCamera& camera) {
  // The first byte is the length in bytes, not characters, so the text needs no terminator.
  const uint8_t length = camera.Description[0];
  return QString::fromUtf8(reinterpret_cast<const char*>(camera.Description + 1), length);
}

}  // namespace

TPlaceCamera::TPlaceCamera(TItemsCanvas* canvas) : TExtControlCanvasItem(canvas) {
  FLevel = 4;
  FOptions |= cioAlwaysDraw | cioSelectionFrame;
}

void TPlaceCamera::SetPose(const TCamera& pose) {
  // The description is drawn too: the whole record is compared.
  if (std::memcmp(&FData, &pose, sizeof(TCamera)) != 0) Changed();
  FData = pose;
  // The plan's Y is the world's z; the height y stays in FData alone.
  FPosition = {FData.Position.x, FData.Position.z};
  const TCameraGround ground = CameraGround(FPosition, {FData.Target.x, FData.Target.z});
  FLength = ground.Length;
  FRotate = ground.Rotate;
  FAnchor = {FPosition, {FData.Target.x, FData.Target.z}, ground.Rotate};
}

TColor TPlaceCamera::DrawColor() const {
  if (GetSelected()) return ColorToRGB(PlaceSelectedColor);
  return MixColors(ColorToRGB(clRed), ColorToRGB(FCanvas->Color()), 30);
}

void TPlaceCamera::UpdateBounds() {
  TExtControlCanvasItem::UpdateBounds();
  // The bounds shrink to a point, so the hit tests below work with a pixel radius instead of the
  // rectangle.
  FBounds = {FPosition.X, FPosition.Y, FPosition.X, FPosition.Y};
  FRotateAngle = FRotate;
}

bool TPlaceCamera::ContainsPoint(TPointF p) {
  UpdateBounds();
  return (FOptions & cioCanSelected) && WithinPixelRadius(FPosition, p, PlaceCameraHitRadius, FCanvas->ZoomX());
}

bool TPlaceCamera::IntersectsRegion(const TRectF&, const TRect& pixelRegion) {
  UpdateBounds();
  if (!(FOptions & cioCanSelected)) return false;
  // A position that is not finite has no pixel, so it is ruled out before the conversion.
  return IsFinitePoint(FPosition) &&
         PixelSquareTouches(FCanvas->PointToPixel(FPosition), PlaceCameraHitRadius, pixelRegion);
}

void TPlaceCamera::Draw(QPainter& canvas, uint8_t stage) {
  TExtControlCanvasItem::Draw(canvas, stage);
  const bool selected = GetSelected();
  if ((stage == 1 && !selected) || (stage == 2 && selected)) DrawView(canvas);
  // Drawn after the view, so a selected camera's mark covers the spot where its three lines meet.
  if (stage == 2) DrawMark(canvas);
}

// Gives nothing when the position is not finite or the zoom is zero, which the arm's length is
// divided by. A direction that is not finite loses only the lines: the camera's pixel is still
// returned for the description and the extents.
std::optional<TPlaceCamera::TViewPixels> TPlaceCamera::ViewPixels() {
  UpdateBounds();
  const TPointF w{FBounds.Left + FBoundsOffset.X, FBounds.Top + FBoundsOffset.Y};
  const double zoom = FCanvas->ZoomX();
  if (!IsFinitePoint(w) || zoom == 0) return std::nullopt;
  TViewPixels view;
  view.Camera = FCanvas->PointToPixel(w);
  // Dividing by the zoom keeps the arm 300 pixels long on screen: at zoom 2 it is 150 plan units.
  const TPointF d = RotatePoint({float(kConePixels / zoom), 0.0f}, double(FRotateAngle) + FRotateAngleOffset);
  if (IsFinitePoint(d)) {
    view.Lines = true;
    view.Ahead = FCanvas->PointToPixel(w + d);
    view.Left = FCanvas->PointToPixel(w + RotatePoint(d, kConeHalfAngle));
    view.Right = FCanvas->PointToPixel(w + RotatePoint(d, -kConeHalfAngle));
  }
  return view;
}

void TPlaceCamera::DrawView(QPainter& canvas) {
  const std::optional<TViewPixels> view = ViewPixels();
  if (!view) return;
  const QColor color = ToQColor(DrawColor());
  const TPoint p = view->Camera;
  canvas.setBrush(Qt::NoBrush);
  if (view->Lines) {
    canvas.setPen(QPen(color, 1, Qt::DotLine));
    canvas.drawLine(p.X, p.Y, view->Ahead.X, view->Ahead.Y);
    canvas.setPen(QPen(color, 1, Qt::SolidLine));
    canvas.drawLine(p.X, p.Y, view->Left.X, view->Left.Y);
    canvas.drawLine(p.X, p.Y, view->Right.X, view->Right.Y);
  }
  const QString text = DescriptionText(FData);
  // Cleared first, so a description that has become empty leaves no old size for the extent
  // methods.
  FTextSize = QSize();
  if (!text.isEmpty()) {
    canvas.setPen(QPen(color, 1, Qt::SolidLine));
    const QFontMetrics metrics = canvas.fontMetrics();
    const int32_t x = p.X - metrics.horizontalAdvance(text) / 2;
    // drawText takes the baseline, so the ascent is added to put the text's top 2 pixels below the
    // camera's pixel: at p.Y = 100 with an ascent of 11 the baseline is 113.
    canvas.drawText(x, p.Y + 2 + metrics.ascent(), text);
    FTextSize = QSize(metrics.horizontalAdvance(text), metrics.height());
  }
  // Replaces the NoBrush set above, which would otherwise stay on the caller's painter.
  canvas.setBrush(QBrush(Qt::SolidPattern));
}

bool TPlaceCamera::DrawnPixelParts(const TRect& frame, std::vector<TRect>& parts) {
  const std::optional<TViewPixels> view = ViewPixels();
  if (!view) return true;
  const TPoint p = view->Camera;
  const auto limit = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // The mark spans 8 pixels left and 7 right, 3 up and down.
  parts.push_back({limit(int64_t(p.X) - 9), limit(int64_t(p.Y) - 4), limit(int64_t(p.X) + 8), limit(int64_t(p.Y) + 4)});
  if (view->Lines)
    for (const TPoint e : {view->Ahead, view->Left, view->Right}) AppendLineParts(p, e, frame, 32, 2, parts);
  if (!FTextSize.isEmpty()) {
    const int64_t w = FTextSize.width(), h = FTextSize.height();
    // One text height is added on every side for overhanging glyphs: a 60 by 12 text at (100, 100)
    // gives 58 to 142 across and 90 to 126 down.
    parts.push_back({limit(p.X - w / 2 - h), limit(p.Y + 2 - h), limit(p.X + w / 2 + h), limit(p.Y + 2 + 2 * h)});
  }
  return true;
}

std::optional<TRect> TPlaceCamera::DrawnPixelBounds() {
  const std::optional<TViewPixels> view = ViewPixels();
  // Nothing is drawn, so the rectangle is a single spot at the far corner of the pixel range, away
  // from any frame.
  if (!view) return TRect{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  const TPoint p = view->Camera;
  // The mark spans 8 pixels left and 7 right, 3 up and down.
  int64_t left = int64_t(p.X) - 9, right = int64_t(p.X) + 8, top = int64_t(p.Y) - 4, bottom = int64_t(p.Y) + 4;
  // Widens the box to take in another rectangle; the sums are kept in 64 bits and cut to 32 only
  // at the end.
  const auto add = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    left = std::min(left, x0);
    top = std::min(top, y0);
    right = std::max(right, x1);
    bottom = std::max(bottom, y1);
  };
  if (view->Lines)
    for (const TPoint e : {view->Ahead, view->Left, view->Right}) add(e.X - 1, e.Y - 1, e.X + 1, e.Y + 1);
  if (!FTextSize.isEmpty()) {
    // Centred under the camera, with room for glyphs that overhang their advance.
    const int64_t w = FTextSize.width(), h = FTextSize.height();
    add(p.X - w / 2 - h, p.Y + 2 - h, p.X + w / 2 + h, p.Y + 2 + 2 * h);
  }
  const auto limit = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return TRect{limit(left), limit(top), limit(right), limit(bottom)};
}

void TPlaceCamera::DrawMark(QPainter& canvas) {
  UpdateBounds();
  const TPointF w{FBounds.Left + FBoundsOffset.X, FBounds.Top + FBoundsOffset.Y};
  if (!IsFinitePoint(w)) return;
  DrawCameraMark(canvas, FCanvas->PointToPixel(w), ToQColor(DrawColor()));
}

namespace {

// Compares bits rather than values: a NaN coordinate equals itself here, whereas with == it would
// count as a change at every step.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace

void TPlaceCamera::SendPose(bool movePosition) {
  // The offset is added to FPosition, which stays put while the offset stands, so steps do not
  // pile up: from 10, offsets 3 and then 5 send 13 and then 15.
  const TPointF at{FPosition.X + FBoundsOffset.X, FPosition.Y + FBoundsOffset.Y};
  TCamera pose = FData;
  if (movePosition) {
    pose.Position.x = at.X;
    pose.Position.z = at.Y;
  }
  // A click selects the camera with a press and release: the target is
  // placed again only by a real move or turn, and an unchanged pose is not sent.
  if (const std::optional<TPointF> target =
          DraggedCameraTarget(FAnchor, at, FLength, double(FRotate) + FRotateAngleOffset)) {
    pose.Target.x = target->X;
    pose.Target.z = target->Y;
  }
  // Has to be worked out before FData is overwritten below. Only the ground coordinates are
  // compared, as nothing else of the pose is altered here.
  const bool changed = !SameBits(pose.Position.x, FData.Position.x) || !SameBits(pose.Position.z, FData.Position.z) ||
                       !SameBits(pose.Target.x, FData.Target.x) || !SameBits(pose.Target.z, FData.Target.z);
  FData = pose;
  // The anchor moves on only once no offset is left. During a drag it keeps the starting pose, so
  // each step's target is derived from the same start and rounding does not build up.
  if (FBoundsOffset == TPointF{} && FRotateAngleOffset == 0)
    FAnchor = {{FData.Position.x, FData.Position.z}, {FData.Target.x, FData.Target.z}, FRotate};
  if (changed) SendHostEvent(evSetCamera, &FData);
}

void TPlaceCamera::DoMoving() {
  // With no offset left, the bounds hold the final place and it becomes the position. This comes
  // before SendPose, which reads FPosition.
  if (FBoundsOffset == TPointF{}) FPosition = {FBounds.Left, FBounds.Top};
  SendPose(true);
}

void TPlaceCamera::DoRotating() {
  // The same for the angle: it is taken over only when no turn offset remains; until then SendPose
  // adds the offset to the old FRotate.
  if (FRotateAngleOffset == 0) FRotate = FRotateAngle;
  SendPose(false);
}

void TPlaceCamera::DoMouseOver() {
  TExtControlCanvasItem::DoMouseOver();
  if (auto* canvas = ControlCanvas()) {
    // Screen coordinates, moved 16 pixels right and down so the hint does not start under the
    // pointer.
    const QPoint at = QCursor::pos() + QPoint(16, 16);
    canvas->ShowManualHint(LangManager().ConstantText(QStringLiteral("HINT_CAMERA"), QStringLiteral("Камера")),
                           {at.x(), at.y()}, 320);
  }
}
