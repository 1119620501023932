#include "canvas/ExtControlCanvas.h"

#include "canvas/CanvasMath.h"
#include "canvas/ExtCanvasMath.h"
#include "canvas/ExtControlItems.h"
#include "canvas/PixelDrawing.h"
#include "utils/BitmapRotation.h"
#include "utils/SystemUtils.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// TExtControlCanvas

TExtControlCanvas::TExtControlCanvas(QWidget* owner) : TControlCanvas(owner) {}

TExtControlCanvas::~TExtControlCanvas() = default;

void TExtControlCanvas::Initialize() {
  TControlCanvas::Initialize();
  FBitmap = QImage();
  FBitmapVisible = false;
  FBitmapPosition = {0, 0};
  FBitmapSizes = {100, 100};
  FBitmapRotate = 0;
  FBitmapChanged = true;
  FBitmapTransparent = 0;
}

TItemsCanvasItemClass TExtControlCanvas::GetItemClass() { return ItemClassOf<TExtControlCanvasItem>(); }

void TExtControlCanvas::PaintUnderlay(QPainter& canvas) {
  TControlCanvas::PaintUnderlay(canvas);
  PaintBitmap(canvas);
}

TExtControlGrid* TExtControlCanvas::AddGrid() { return CreateItem<TExtControlGrid>(); }

TExtControlMarkerLine* TExtControlCanvas::AddMarkerLine() { return CreateItem<TExtControlMarkerLine>(); }

void TExtControlCanvas::ChangeBitmap() {
  FBitmapChanged = true;
  NoteChange();
}

uint64_t TExtControlCanvas::StillSettings() const {
  return TControlCanvas::StillSettings() ^ uint64_t(FBitmap.cacheKey());
}

bool TExtControlCanvas::AddPanRedraw(const TViewTransform& drawn, const TViewTransform& now, QPoint shift,
                                     QRegion& redraw) {
  if (!TControlCanvas::AddPanRedraw(drawn, now, shift, redraw)) return false;
  // The picture's corner is rounded to a pixel from the world: a corner that
  // rounds the other way after the move puts the whole picture a pixel off.
  if (FBitmapVisible && !FPrevBitmap.isNull()) {
    const TBackgroundPlacement placement = BackgroundPlacementFor(
        BackgroundCacheSize(FBitmap.size()), FPrevBitmap.size(), QPointF(FBitmapSizes.X, FBitmapSizes.Y), FZoomX,
        FZoomY, FVector.Y);
    const TPointF offset{float(placement.CornerOffset.x()), float(placement.CornerOffset.y())};
    const TPointF corner = RotatePoint(offset, -double(FRotate)) + FBitmapPosition;
    const TPoint was = drawn.PointToPixel(corner), is = now.PointToPixel(corner);
    if (is.X - was.X != shift.x() || is.Y - was.Y != shift.y()) return false;
  }
  for (const auto& entry : FItems) {
    auto* grid = dynamic_cast<TExtControlGrid*>(entry.get());
    if (!grid || grid->IsLive() || grid->Level() < 0 || grid->Level() > 9) continue;
    redraw += grid->EdgeLabelBands(drawn).translated(shift);
    redraw += grid->EdgeLabelBands(now);
  }
  return true;
}

bool TExtControlCanvas::UpdateBitmapCache() {
  if (FBitmap.width() < 1 || FBitmap.height() < 1) return false;
  const double rotation = double(FRotate) + double(FBitmapRotate);
  const int32_t degrees = WholeDegrees(rotation);
  // The corners a turn uncovers take the canvas colour: a new colour (a
  // style chosen after the picture) needs them filled anew.
  if (FPrevBitmap.isNull() || FBitmapChanged || degrees != FPrevBitmapRotation || Color() != FPrevBitmapColor)
    RebuildBitmapCache(rotation, degrees);
  return true;
}

void TExtControlCanvas::PaintBackground(QPainter& canvas) {
  FPictureDrawn = false;
  if (FBitmapVisible && CanDrawPixelsDirectly(canvas) && UpdateBitmapCache())
    FPictureDrawn = PaintPictureWithBackground(canvas);
  if (!FPictureDrawn) TControlCanvas::PaintBackground(canvas);
}

void TExtControlCanvas::PaintBitmap(QPainter& canvas) {
  const bool drawn = FPictureDrawn;
  FPictureDrawn = false;
  if (!UpdateBitmapCache()) return;
  if (FBitmapVisible && !drawn) BlendBitmapCache(canvas);
}

void TExtControlCanvas::RebuildBitmapCache(double rotation, int32_t degrees) {
  FBitmapChanged = false;
  FPrevBitmapRotation = degrees;
  FPrevBitmapColor = Color();
  ++FBitmapCacheBuilds;
  const QImage resampled =
      FBitmap.scaled(BackgroundCacheSize(FBitmap.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  FPrevBitmap = RotateBitmap(resampled, Color(), rotation * double(FVector.Y));
}

bool TExtControlCanvas::PicturePlacement(const QPaintDevice& device, QRectF& target, QRectF& visible,
                                         QRectF& source, QRect& wanted) const {
  if (FPrevBitmap.isNull()) return false;
  const TBackgroundPlacement placement = BackgroundPlacementFor(
      BackgroundCacheSize(FBitmap.size()), FPrevBitmap.size(), QPointF(FBitmapSizes.X, FBitmapSizes.Y), FZoomX,
      FZoomY, FVector.Y);
  const TPointF offset{float(placement.CornerOffset.x()), float(placement.CornerOffset.y())};
  const TPoint corner = PointToPixel(RotatePoint(offset, -double(FRotate)) + FBitmapPosition);
  const double w = placement.ScreenSize.width(), h = placement.ScreenSize.height();
  if (!std::isfinite(w) || !std::isfinite(h)) return false;
  target = QRectF(corner.X, corner.Y, double(RoundToInt64(w)), double(RoundToInt64(h)));
  const QRectF clip(0, 0, device.width(), device.height());
  // Only the part on screen is drawn: a picture zoomed far in stays cheap and
  // its pixel coordinates stay within what the painter handles.
  if (!VisiblePart(target, FPrevBitmap.size(), clip, visible, source)) return false;
  // In the picture's own screen pixels (origin at its top-left corner on
  // screen), which a pan does not change.
  wanted = visible.translated(-target.topLeft()).toAlignedRect();
  return true;
}

void TExtControlCanvas::BlendBitmapCache(QPainter& canvas) {
  QRectF target, visible, source;
  QRect wanted;
  if (!PicturePlacement(*canvas.device(), target, visible, source, wanted)) return;
  const QSizeF view(canvas.device()->width(), canvas.device()->height());
  canvas.save();
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // The window is already blended over the canvas colour, which is all that
  // lies under the picture: it goes on as it is.
  if (UpdateScaledWindow(target.size(), wanted, view)) {
    canvas.drawImage(visible.topLeft(), FScaledBitmap, QRectF(wanted.translated(-FScaledWindow.topLeft())));
  } else {
    canvas.setOpacity(OpacityOfTransparency(FBitmapTransparent) / 255.0);
    canvas.drawImage(visible, FPrevBitmap, source);
  }
  canvas.restore();
}

bool TExtControlCanvas::PaintPictureWithBackground(QPainter& canvas) {
  const QPaintDevice& frame = *canvas.device();
  const QColor color = ToQColor(Color());
  QRectF target, visible, source;
  QRect wanted;
  if (!PicturePlacement(frame, target, visible, source, wanted)) return false;
  const QRect part = visible.toAlignedRect();
  // Only a blit of whole pixels is done this way (the cache's window at its size on screen).
  if (QRectF(part) != visible || RectWidth64(part) != RectWidth64(wanted) ||
      RectHeight64(part) != RectHeight64(wanted))
    return false;
  if (!UpdateScaledWindow(target.size(), wanted, QSizeF(frame.width(), frame.height()))) return false;
  canvas.setBrush(color);
  const QPoint from = wanted.topLeft() - FScaledWindow.topLeft();
  DrawPixelsWithBackground(canvas, part, FScaledBitmap, from, color);
  return true;
}

bool TExtControlCanvas::UpdateScaledWindow(QSizeF onScreen, QRect wanted, QSizeF view) {
  const QRgb fill = ToQColor(Color()).rgb();
  const int32_t opacity = OpacityOfTransparency(FBitmapTransparent);
  const bool sameZoom = FScaledFrom == FPrevBitmap.cacheKey() && FScaledSize == onScreen;
  const bool sameBlend = FScaledFill == fill && FScaledOpacity == opacity;
  if (sameZoom && sameBlend && FScaledWindow.contains(wanted)) return true;
  // A pan gets a margin of a quarter view on each side, so that the next
  // steps reuse the window; a new zoom (the zoom bar moving) only the view.
  QRect window = wanted;
  if (sameZoom) {
    const int mx = RoundToInt(view.width() / 4), my = RoundToInt(view.height() / 4);
    window = GrownWithin(wanted, mx, my, QRect(0, 0, RoundToInt(onScreen.width()), RoundToInt(onScreen.height())));
  }
  FScaledFrom = FPrevBitmap.cacheKey();
  FScaledSize = onScreen;
  FScaledFill = fill;
  FScaledOpacity = opacity;
  FScaledWindow = QRect();
  if (window.isEmpty() || !window.contains(wanted)) return false;
  // No bigger than the view and its margins: anything else is a rectangle
  // saturated far out, which no image could hold.
  if (RectWidth64(window) > int64_t(view.width()) * 2 + 2 || RectHeight64(window) > int64_t(view.height()) * 2 + 2)
    return false;
  // A wheel turn rescales at every notch: the same buffer is drawn over
  // rather than a fresh one mapped in.
  if (FScaledBitmap.size() != window.size() || !FScaledBitmap.isDetached())
    FScaledBitmap = QImage(window.size(), QImage::Format_RGB32);
  if (FScaledBitmap.isNull()) return false;
  QRectF part, source;
  if (!VisiblePart(QRectF(QPointF(-window.x(), -window.y()), onScreen), FPrevBitmap.size(),
                   QRectF(QPointF(0, 0), window.size()), part, source))
    return false;
  // Each pixel's source pixel is reckoned from the whole picture, not from
  // the part in the window: a pixel shows the same source pixel whatever
  // window it was stretched in, so a frame moved by a pan matches one drawn
  // anew.
  StretchImageOver(FScaledBitmap, QRectF(QPointF(-window.x(), -window.y()), onScreen), FPrevBitmap,
                   QRectF(QPointF(0, 0), QSizeF(FPrevBitmap.size())), fill, opacity);
  FScaledWindow = window;
  return true;
}
