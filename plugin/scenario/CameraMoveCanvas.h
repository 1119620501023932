#pragma once
// TCameraMoveCanvas: the site plan with the camera scenario on top of it.

#include "siteviews/PlaceCanvas.h"

class TCameraMove;

class TCameraMoveCanvas : public TPlaceCanvas {
 public:
  // Create canvases through TItemsCanvas::Create<T>(), which also runs Initialize.
  explicit TCameraMoveCanvas(QWidget* owner);

  // Resolves the colours of the camera path for this paint, then the base.
  void PaintBeforeItems(QPainter& canvas) override;

  // Creates a camera path item on this canvas (the caller binds its action).
  virtual TCameraMove* AddCameraMove();

  // Colours of the camera path as resolved for the current paint.
  TColor MoveSelectedColor() const { return FMoveSelectedColor; }
  TColor MoveColor() const { return FMoveColor; }

 private:
  TColor FMoveSelectedColor = 0;
  TColor FMoveColor = 0;
};
