#pragma once
// TExtControlCanvas: the control canvas with a background picture placed in
// the world (position, size, rotation, transparency), drawn under all items,
// and the two ready-made items of ExtControlItems.h, the grid and the marker
// line. The picture is resampled to 1 000 pixels wide and turned with the view
// once per picture and whole-degree rotation; ordinary paints only blend that
// cache, stretched, onto the frame.

#include "canvas/ControlCanvas.h"
#include "canvas/ExtControlCanvasItem.h"

#include <QImage>

#include <functional>

class TExtControlGrid;
class TExtControlMarkerLine;

class TExtControlCanvas : public TControlCanvas {
 public:
  // Create canvases through TItemsCanvas::Create<T>(), which also runs Initialize.
  explicit TExtControlCanvas(QWidget* owner);
  ~TExtControlCanvas() override;

  void Initialize() override;
  // The base gives TExtControlCanvasItem.
  TItemsCanvasItemClass GetItemClass() override;
  // Fills the frame with Color. When the painter draws plainly and the
  // picture is shown, the picture is written here in the same pass, already
  // blended with Color (the same pixels as the fill and the blend one after
  // the other, the frame's memory written once); PaintBitmap then has nothing
  // left to do for this frame.
  void PaintBackground(QPainter& canvas) override;
  // Paints the background picture after the inherited underlay.
  void PaintUnderlay(QPainter& canvas) override;

  // Called by PaintUnderlay under every item: rebuilds the picture's cache when
  // it is stale, then blends it onto the frame when BitmapVisible.
  virtual void PaintBitmap(QPainter& canvas);
  // Creates a grid item on this canvas.
  virtual TExtControlGrid* AddGrid();
  // Creates a marker line item on this canvas.
  virtual TExtControlMarkerLine* AddMarkerLine();
  // Called by the owner after it changed Bitmap: the next paint rebuilds the cache.
  virtual void ChangeBitmap();
  // The base's, and the picture itself (a changed picture has a new cache key).
  uint64_t StillSettings() const override;
  // The grids' labels along the frame's edges, where they were and where
  // they go.
  bool AddPanRedraw(const TViewTransform& drawn, const TViewTransform& now, QPoint shift, QRegion& redraw) override;

  // The picture as supplied by the owner: load or draw into it, then ChangeBitmap.
  QImage& Bitmap() { return FBitmap; }
  const QImage& Bitmap() const { return FBitmap; }
  bool BitmapVisible() const { return FBitmapVisible; }
  void SetBitmapVisible(bool value) { SetSetting(FBitmapVisible, value); }
  TPointF BitmapPosition() const { return FBitmapPosition; }
  void SetBitmapPosition(TPointF value) { SetSetting(FBitmapPosition, value); }
  TPointF BitmapSizes() const { return FBitmapSizes; }
  void SetBitmapSizes(TPointF value) { SetSetting(FBitmapSizes, value); }
  float BitmapRotate() const { return FBitmapRotate; }
  void SetBitmapRotate(float value) { SetSetting(FBitmapRotate, value); }
  int32_t BitmapTransparent() const { return FBitmapTransparent; }
  void SetBitmapTransparent(int32_t value) { SetSetting(FBitmapTransparent, value); }

  // The cache as last built (null before the first paint with a picture).
  const QImage& PrevBitmap() const { return FPrevBitmap; }
  int32_t PrevBitmapRotation() const { return FPrevBitmapRotation; }
  // How many times the cache was built: lets tests and benchmarks see rebuilds.
  int64_t BitmapCacheBuilds() const { return FBitmapCacheBuilds; }

  // The class reference of canvas class T, for scroll canvases.
  template <class T>
  static std::function<TExtControlCanvas*(QWidget*)> ClassOf() {
    return [](QWidget* owner) -> TExtControlCanvas* { return TItemsCanvas::Create<T>(owner); };
  }

 protected:
  QImage FBitmap;
  bool FBitmapVisible = false;
  TPointF FBitmapPosition;
  TPointF FBitmapSizes{100, 100};
  float FBitmapRotate = 0;
  QImage FPrevBitmap;
  int32_t FPrevBitmapRotation = 0;
  TColor FPrevBitmapColor = 0;  // the canvas colour its corners were filled with
  bool FBitmapChanged = true;
  int32_t FBitmapTransparent = 0;

 private:
  // Stores a setting of the picture and reports a change of it.
  template <class T>
  void SetSetting(T& field, T value) {
    if (field == value) return;
    field = value;
    NoteChange();
  }
  // Rebuilds the picture's cache when it is stale; false without a picture.
  bool UpdateBitmapCache();
  void RebuildBitmapCache(double rotation, int32_t degrees);
  void BlendBitmapCache(QPainter& canvas);
  // Where the cache goes on this frame: the part of the frame it covers and
  // that part in the cache's own screen pixels (see UpdateScaledWindow).
  bool PicturePlacement(const QPaintDevice& device, QRectF& target, QRectF& visible, QRectF& source,
                        QRect& wanted) const;
  // The fill and the picture in one pass (direct painter only); false when it
  // cannot be done that way.
  bool PaintPictureWithBackground(QPainter& canvas);
  // Makes FScaledBitmap hold at least the part `wanted` of the cache stretched
  // to onScreen pixels (in those pixels), laid at the picture's opacity over
  // the canvas colour; false when it cannot.
  bool UpdateScaledWindow(QSizeF onScreen, QRect wanted, QSizeF view);

  int64_t FBitmapCacheBuilds = 0;
  // A window of the cache stretched to its size on screen, around the view,
  // already blended over its fill: kept while the zoom, the cache and the
  // blend stay, so that a paint, and a pan within the window, only copies it.
  // Its buffer is reused from one zoom to the next.
  QImage FScaledBitmap;
  qint64 FScaledFrom = 0;  // cacheKey of the FPrevBitmap it was made from
  QSizeF FScaledSize;      // the whole cache's size on screen it was made for
  QRect FScaledWindow;     // the part it holds, in those pixels; empty: nothing
  QRgb FScaledFill = 0;
  int32_t FScaledOpacity = -1;
  bool FPictureDrawn = false;  // this frame's picture went with the background
};

// The class reference of an extended canvas: makes the canvas, Initialize run.
using TExtControlCanvasClass = std::function<TExtControlCanvas*(QWidget* owner)>;
