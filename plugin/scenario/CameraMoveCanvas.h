#pragma once
// TCameraMoveCanvas: the site plan with the camera scenario on top of it.

#include "scenario/CameraMoveLook.h"
#include "siteviews/PlaceCanvas.h"
#include "canvas/PixelDrawing.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

class TCameraMove;
struct TCameraAction;

class TCameraMoveCanvas : public TPlaceCanvas, public TCameraMoveLook {
 public:
  // Create canvases through TItemsCanvas::Create<T>(), which also runs Initialize.
  explicit TCameraMoveCanvas(QWidget* owner);

  // Resolves the colours of the camera path for this paint, then the base.
  void PaintBeforeItems(QPainter& canvas) override;
  // The base's, the marks of the actions playing (their rings follow the
  // time line), the path of the first action, which starts where the host's
  // camera stands, and the paths that start or bend where a moved mark
  // stands: the path after it, and the smooth ones before it and second
  // after it (and second of all, which bends by the host's camera).
  void CollectLiveItems(std::vector<TItemsCanvasItem*>& live) override;

  // Creates a camera path item on this canvas (the caller binds its action).
  virtual TCameraMove* AddCameraMove();
  // The base hit test, except that a camera mark wins over the host's camera
  // under the same point: a new action starts exactly on the camera.
  TControlCanvasItem* GetItemAt(TPointF p) override;

  // The actions playing at the editor's time: their marks are ringed, live.
  // Only compared, never followed. True when they changed (the caller paints).
  bool SetPlayingActions(const std::vector<const TCameraAction*>& actions);
  const std::vector<const TCameraAction*>& PlayingActions() const { return FPlaying; }
  bool IsPlayingAction(const TCameraAction* action) const override {
    return !FPlaying.empty() && std::find(FPlaying.begin(), FPlaying.end(), action) != FPlaying.end();
  }

  // What its camera path items draw with.
  TColor MoveSelectedColor() const override { return FMoveSelectedColor; }
  TColor MoveColor() const override { return FMoveColor; }
  const QFont& MoveCaptionFont() const override { return FMoveCaptionFont; }
  int32_t MoveCaptionHeight() const override { return FMoveCaptionHeight; }
  const TPixelSprite& MoveCaptionImage(const QString& text, bool selected) override;
  uint64_t MoveCaptionGeneration(bool selected) const override { return FMoveCaptions[selected ? 1 : 0].Generation; }
  const TPixelSprite& MoveMarkImage(bool selected) override;

 private:
  struct TCaptionImages {
    TColor Color = 0;  // of the text
    TColor Halo = 0;   // one pixel around it: the canvas colour
    QHash<QString, TPixelSprite> Images;
    int64_t Pixels = 0;  // of all the images
    uint64_t Generation = 0;
  };
  // Empties `cache` under a generation no cache had before.
  void DropCaptionImages(TCaptionImages& cache);

  std::vector<const TCameraAction*> FPlaying;
  TColor FMoveSelectedColor = 0;
  TColor FMoveColor = 0;
  QFont FMoveCaptionFont;
  int32_t FMoveCaptionHeight = 0;
  TCaptionImages FMoveCaptions[2];  // unselected, selected
  uint64_t FCaptionGenerations = 0;  // the last generation given out
  struct {
    TColor Color = 0;
    TPixelSprite Image;
  } FMoveMarks[2];  // unselected, selected
};
