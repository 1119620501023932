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

  // The base's; the frame is painted whole when a camera path in the still
  // image reaches an edge of the frame, before the move or after it.
  bool AddPanRedraw(const TViewTransform& drawn, const TViewTransform& now, QPoint shift, QRegion& redraw) override;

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

  // Only the selected actions' paths and cones, or every action's (the
  // plan's view option). A change is one of the still image's.
  void SetPathsOfSelectedOnly(bool value);
  bool PathsOfSelectedOnly() const override { return FPathsOfSelectedOnly; }
  // Quiet marks lighter: set by the view while it shows many actions.
  void SetFadesQuietMarks(bool value);
  bool FadesQuietMarks() const override { return FFadesQuietMarks; }

  // What its camera path items draw with.
  TColor MoveSelectedColor() const override { return FMoveColors[size_t(TMoveTone::Selected)]; }
  TColor MoveColor() const override { return FMoveColors[size_t(TMoveTone::Plain)]; }
  TColor MoveToneColor(TMoveTone tone) const override { return FMoveColors[size_t(tone)]; }
  const QFont& MoveCaptionFont() const override { return FMoveCaptionFont; }
  int32_t MoveCaptionHeight() const override { return FMoveCaptionHeight; }
  const TPixelSprite& MoveCaptionImage(const QString& text, TMoveTone tone) override;
  uint64_t MoveCaptionGeneration(TMoveTone tone) const override { return FMoveCaptions[size_t(tone)].Generation; }
  const TPixelSprite& MoveMarkImage(TMoveTone tone) override;

 private:
  struct TCaptionImages {
    TColor Color = 0;  // of the text
    TColor Halo = 0;   // one pixel around it: the canvas colour
    QHash<QString, TPixelSprite> Images;
    int64_t Pixels = 0;  // of all the images
    uint64_t Generation = 0;
  };
  // Empties `cache` under a generation no cache had before: for a new look
  // (font, colours), which the images the marks hold no longer show.
  void DropCaptionImages(TCaptionImages& cache);
  // Empties `cache` and keeps its generation: for room, not for a new look.
  void ForgetCaptionImages(TCaptionImages& cache);

  std::vector<const TCameraAction*> FPlaying;
  bool FPathsOfSelectedOnly = false;
  bool FFadesQuietMarks = false;
  TColor FMoveColors[MoveToneCount] = {};  // by tone
  QFont FMoveCaptionFont;
  int32_t FMoveCaptionHeight = 0;
  TCaptionImages FMoveCaptions[MoveToneCount];  // by tone
  uint64_t FCaptionGenerations = 0;  // the last generation given out
  struct {
    TColor Color = 0;
    TPixelSprite Image;
  } FMoveMarks[MoveToneCount];  // by tone
};
