#pragma once
// TCameraMoveCanvas: the site plan with the camera scenario on top of it.

#include "siteviews/PlaceCanvas.h"
#include "siteviews/PixelDrawing.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <cstdint>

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

  // The font of the marks' captions: the canvas's own, without smoothing.
  const QFont& MoveCaptionFont() const { return FMoveCaptionFont; }
  // A caption written once in the colour of a selected or an unselected
  // mark and kept for later paints (two pixels wider than the text).
  const TPixelSprite& MoveCaptionImage(const QString& text, bool selected);

 private:
  struct TCaptionImages {
    TColor Color = 0;
    QHash<QString, TPixelSprite> Images;
    int64_t Pixels = 0;  // of all the images
  };

  TColor FMoveSelectedColor = 0;
  TColor FMoveColor = 0;
  QFont FMoveCaptionFont;
  TCaptionImages FMoveCaptions[2];  // unselected, selected
};
