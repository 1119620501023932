#include "scenario/CameraMove.h"

#include "canvas/CanvasMath.h"
#include "host/EventsConst.h"
#include "scenario/CameraMoveCanvas.h"
#include "scenario/CameraMoveDrawing.h"
#include "scenario/CameraMoveMath.h"
#include "siteviews/CameraMark.h"
#include "siteviews/PixelDrawing.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/SiteHost.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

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

TCameraMove::TCameraMove(TItemsCanvas* canvas) : TExtControlCanvasItem(canvas) {
  FLevel = 4;
  FOptions |= cioAlwaysDraw | cioSelectionFrame;
}

void TCameraMove::Bind(TCameraAction* action, int32_t index) {
  FData = action;
  FIndex = index;
  FLevel = 4;
  const TCameraMoveGround ground = action ? CameraMoveGround(ActionEndPose(*action)) : TCameraMoveGround{};
  FPosition = ground.Position;
  FLength = ground.Length;
  FRotate = ground.Rotate;
}

TColor TCameraMove::DrawColor() const { return CameraMoveColor(GetSelected(), FCanvas->Color()); }

QString TCameraMove::CaptionText() const { return CameraMoveCaption(FIndex, FData ? FData->Caption : QString()); }

QString TCameraMove::HintText() const { return CameraMoveHint(FIndex, FData ? FData->Caption : QString()); }

void TCameraMove::UpdateBounds() {
  TExtControlCanvasItem::UpdateBounds();
  FBounds = {FPosition.X, FPosition.Y, FPosition.X, FPosition.Y};
  FRotateAngle = FRotate;
}

bool TCameraMove::ContainsPoint(TPointF p) {
  UpdateBounds();
  return (FOptions & cioCanSelected) && WithinPixelRadius(FPosition, p, CameraMoveHitRadius, FCanvas->ZoomX());
}

bool TCameraMove::IntersectsRegion(const TRectF&, const TRect& pixelRegion) {
  UpdateBounds();
  if (!(FOptions & cioCanSelected)) return false;
  return IsFinitePoint(FPosition) &&
         PixelSquareTouches(FCanvas->PointToPixel(FPosition), CameraMoveHitRadius, pixelRegion);
}

TPointF TCameraMove::DrawPosition() const { return {FBounds.Left + FBoundsOffset.X, FBounds.Top + FBoundsOffset.Y}; }

void TCameraMove::Draw(QPainter& canvas, uint8_t stage) {
  TExtControlCanvasItem::Draw(canvas, stage);
  if (!FData) return;
  const bool selected = GetSelected();
  if ((stage == 1 && !selected) || (stage == 2 && selected)) DrawPath(canvas);
  if (stage == 2) DrawMark(canvas);
}

void TCameraMove::DrawPath(QPainter& canvas) {
  UpdateBounds();
  const TPointF w = DrawPosition();
  const double zoom = FCanvas->ZoomX();
  if (!IsFinitePoint(w) || !(zoom != 0) || !std::isfinite(zoom)) return;
  const QColor color = ToQColor(PaintColor());
  const TPoint p = FCanvas->PointToPixel(w);
  const TRect box{-kClipMargin, -kClipMargin, FCanvas->width() + kClipMargin, FCanvas->height() + kClipMargin};
  canvas.setBrush(Qt::NoBrush);

  const TPointF start{FData->StartPos.pxyz.x, FData->StartPos.pxyz.z};
  if (IsFinitePoint(start)) DrawPatternLine(canvas, p, FCanvas->PointToPixel(start), color, Qt::DashLine, box);
  const TPointF d =
      RotatePoint({float(CameraMoveDirectionPixels / zoom), 0.0f}, double(FRotateAngle) + FRotateAngleOffset);
  if (IsFinitePoint(d)) {
    DrawPatternLine(canvas, p, FCanvas->PointToPixel(w + d), color, Qt::DotLine, box);
    QLine cone[2];
    int count = 0;
    for (const double side : {CameraMoveConeHalfAngle, -CameraMoveConeHalfAngle})
      if (const auto s = ClipSegment(p, FCanvas->PointToPixel(w + RotatePoint(d, side)), box))
        cone[count++] = QLine(s->A.X, s->A.Y, s->B.X, s->B.Y);
    DrawPixelLines(canvas, cone, count, color);
  }
  DrawCaption(canvas, p, color);
  canvas.setBrush(QBrush(Qt::SolidPattern));
}

void TCameraMove::DrawCaption(QPainter& canvas, TPoint p, const QColor& color) {
  const int64_t top = int64_t(p.Y) + 2;
  auto* owner = dynamic_cast<TCameraMoveCanvas*>(FCanvas);
  const QFont font = owner ? owner->MoveCaptionFont() : CaptionFont(FCanvas);
  const QFontMetrics metrics(font);
  // Captions wholly outside the frame are not even measured.
  if (top >= FCanvas->height() || top + metrics.height() <= 0) return;
  const QString text = CaptionText();
  if (owner) {
    // Written once, copied at every later paint.
    const TPixelSprite& image = owner->MoveCaptionImage(text, GetSelected());
    const int32_t width = image.Image.width() - 2;
    const int64_t left = int64_t(p.X) - width / 2;
    if (left >= FCanvas->width() || left + width <= 0) return;
    DrawPixelSprite(canvas, int32_t(left), int32_t(top), image);
    return;
  }
  const int32_t width = metrics.horizontalAdvance(text);
  const int64_t left = int64_t(p.X) - width / 2;
  if (left >= FCanvas->width() || left + width <= 0) return;
  canvas.setFont(font);
  canvas.setPen(QPen(color, 1, Qt::SolidLine));
  canvas.drawText(int32_t(left), int32_t(top + metrics.ascent()), text);
}

void TCameraMove::DrawMark(QPainter& canvas) {
  UpdateBounds();
  const TPointF w = DrawPosition();
  if (!IsFinitePoint(w)) return;
  const TPoint p = FCanvas->PointToPixel(w);
  // The mark spans 8 pixels around its point: off the frame it draws nothing.
  if (p.X < -kClipMargin - 8 || p.Y < -kClipMargin - 8 || p.X > FCanvas->width() + kClipMargin + 8 ||
      p.Y > FCanvas->height() + kClipMargin + 8)
    return;
  const QColor color = ToQColor(PaintColor());
  const TCameraMarkShape shape = CameraMarkShape(p);
  canvas.setPen(QPen(color, 1, Qt::SolidLine));
  canvas.setBrush(QBrush(color, Qt::SolidPattern));
  canvas.drawRect(shape.Body);
  canvas.drawPolygon(shape.Lens);
}

TColor TCameraMove::PaintColor() const {
  if (const auto* canvas = dynamic_cast<const TCameraMoveCanvas*>(FCanvas))
    return GetSelected() ? canvas->MoveSelectedColor() : canvas->MoveColor();
  return DrawColor();
}

void TCameraMove::SendProjectChanged() { SiteSend(evProjectChanged, nullptr); }

void TCameraMove::DoMoving() {
  if (FBoundsOffset == TPointF{}) FPosition = {FBounds.Left, FBounds.Top};
  if (!FData) return;
  FData->Params.asSetPos = MovedEndPose(ActionEndPose(*FData), FPosition, FBoundsOffset, FLength,
                                        double(FRotate) + FRotateAngleOffset);
  SendProjectChanged();
}

void TCameraMove::DoRotating() {
  if (FRotateAngleOffset == 0) FRotate = FRotateAngle;
  if (!FData) return;
  FData->Params.asSetPos = TurnedEndPose(ActionEndPose(*FData), FPosition, FBoundsOffset, FLength,
                                         double(FRotate) + FRotateAngleOffset);
  SendProjectChanged();
}

void TCameraMove::DoMouseOver() {
  TExtControlCanvasItem::DoMouseOver();
  if (!FData) return;
  if (auto* canvas = ControlCanvas()) {
    const QPoint at = QCursor::pos() + QPoint(16, 16);
    canvas->ShowManualHint(HintText(), {at.x(), at.y()}, 320);
  }
}
