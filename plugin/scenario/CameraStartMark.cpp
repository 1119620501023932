/*
 * Holds an optional pose and paints it on the plan: stage 1 gives the dotted view direction and
 * the caption, stage 2 the mark. Painting and the reach test both derive the bounds from the pose
 * anew and turn that point into pixels, and both must skip the same parts for unusable values.
 * Where the canvas provides a look, its colour and images are used; otherwise the item draws with
 * the painter.
 */
#include "scenario/CameraStartMark.h"

#include "canvas/CanvasMath.h"
#include "canvas/HaloText.h"
#include "canvas/PixelDrawing.h"
#include "scenario/CameraMoveDrawing.h"
#include "scenario/CameraMoveLook.h"
#include "scenario/CameraMoveMath.h"
#include "siteviews/CameraMark.h"
#include "siteviews/PlaceMath.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

// The start is numbered before the first action, which is 1.
const QString kStartCaption = QStringLiteral("0");

bool SamePose(const std::optional<TCameraPos>& a, const std::optional<TCameraPos>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Two empty poses are equal, and testing that first keeps an empty one from being dereferenced.
  // Comparing bytes lets a pose holding NaN equal its own copy.
  return !a || std::memcmp(&*a, &*b, sizeof(TCameraPos)) == 0;
}

}  // namespace

TCameraStartMark::TCameraStartMark(TItemsCanvas* canvas) : TExtControlCanvasItem(canvas) {
  FLevel = 4;
  FOptions = cioAlwaysDraw;
  // Null when the canvas has no such look; Draw then takes its plain branches.
  FMoveLook = dynamic_cast<TCameraMoveLook*>(canvas);
}

void TCameraStartMark::SetPose(const std::optional<TCameraPos>& pose) {
  // The view passes the pose at every rebind, so an unchanged one must not report a change.
  if (SamePose(pose, FPose)) return;
  FPose = pose;
  Changed();
}

void TCameraStartMark::UpdateBounds() {
  TExtControlCanvasItem::UpdateBounds();
  const TPointF at = FPose ? TPointF{FPose->pxyz.x, FPose->pxyz.z} : TPointF{};
  FBounds = {at.X, at.Y, at.X, at.Y};
}

bool TCameraStartMark::DrawsWithin(const QRect& keep) {
  // What draws nothing fits in any rectangle; the other early true results mirror parts that Draw
  // leaves out.
  if (!FPose) return true;
  UpdateBounds();
  const TPointF w{FBounds.Left, FBounds.Top};
  if (!IsFinitePoint(w)) return true;
  const TPoint p = FCanvas->PointToPixel(w);
  // The mark's picture and the caption "0" reach a few pixels round it.
  constexpr int32_t reach = 2 * CameraMarkReachPixels;
  if (!keep.contains(QRect(p.X - reach, p.Y - reach, 2 * reach + 1, 2 * reach + 1))) return false;
  const double zoom = FCanvas->ZoomX();
  if (zoom == 0 || !std::isfinite(zoom)) return true;
  // The line's pixel length in world units: at zoom 2, 300 pixels are 150 units, which the
  // conversion back to pixels scales up again.
  const TPointF d =
      RotatePoint({float(CameraMoveDirectionPixels / zoom), 0.0f}, CameraMoveGround(*FPose).Rotate);
  if (!IsFinitePoint(d)) return true;
  const TPoint end = FCanvas->PointToPixel(w + d);
  // Testing the far end suffices: the near end lies in the square checked above, and a rectangle
  // holding both ends holds the line between them.
  return keep.contains(end.X, end.Y);
}

void TCameraStartMark::Draw(QPainter& canvas, uint8_t stage) {
  TExtControlCanvasItem::Draw(canvas, stage);
  if (!FPose || (stage != 1 && stage != 2)) return;
  UpdateBounds();
  const TPointF w{FBounds.Left, FBounds.Top};
  if (!IsFinitePoint(w)) return;
  const TPoint p = FCanvas->PointToPixel(w);
  const TColor tone = FMoveLook ? FMoveLook->MoveColor() : CameraMoveColor(false, FCanvas->Color());
  const QColor color = ToQColor(tone);
  const TRect box{-4, -4, FCanvas->width() + 4, FCanvas->height() + 4};
  if (stage == 2) {
    if (FMoveLook && CanDrawPixelsDirectly(canvas)) {
      const TPoint origin = TCameraMoveLook::MoveMarkOrigin();
      // Shifted by the image's origin, so that the mark's point and not the image's corner lands
      // on p.
      DrawPixelSprite(canvas, p.X - origin.X, p.Y - origin.Y, FMoveLook->MoveMarkImage(TMoveTone::Plain));
    } else {
      DrawCameraMark(canvas, p, color);
    }
    return;
  }
  // The view direction, as the actions' marks show theirs.
  const TCameraMoveGround ground = CameraMoveGround(*FPose);
  const double zoom = FCanvas->ZoomX();
  // A zoom of zero or one that is not finite gives no usable length; the caption is still drawn.
  if (zoom != 0 && std::isfinite(zoom)) {
    const TPointF d = RotatePoint({float(CameraMoveDirectionPixels / zoom), 0.0f}, ground.Rotate);
    if (IsFinitePoint(d)) DrawPatternLine(canvas, p, FCanvas->PointToPixel(w + d), color, Qt::DotLine, box);
  }
  if (FMoveLook) {
    const TPixelSprite& image = FMoveLook->MoveCaptionImage(kStartCaption, TMoveTone::Plain);
    // Without the halo margins and the 2 further pixels this is the text's own width, so the text
    // is centred on p as in the plain drawing below.
    const int32_t width = image.Width - 2 - 2 * HaloTextMargin;
    DrawPixelSprite(canvas, p.X - width / 2 - HaloTextMargin, p.Y + 2 - HaloTextMargin, image);
    return;
  }
  const QFontMetrics metrics(canvas.font());
  canvas.setPen(QPen(color, 1, Qt::SolidLine));
  canvas.drawText(p.X - metrics.horizontalAdvance(kStartCaption) / 2, p.Y + 2 + metrics.ascent(), kStartCaption);
}
