#pragma once
// TCameraMoveCanvas: the site plan with the camera scenario on top of it.

#include "scenario/CameraMoveLayer.h"
#include "siteviews/PlaceCanvas.h"
#include "siteviews/PixelDrawing.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

class TCameraMove;

class TCameraMoveCanvas : public TPlaceCanvas {
 public:
  // Create canvases through TItemsCanvas::Create<T>(), which also runs Initialize.
  explicit TCameraMoveCanvas(QWidget* owner);

  // Resolves the colours of the camera path for this paint and readies the
  // layer of still paths, then the base.
  void PaintBeforeItems(QPainter& canvas) override;

  // Creates a camera path item on this canvas (the caller binds its action).
  virtual TCameraMove* AddCameraMove();
  // The base hit test, except that a camera mark wins over the host's camera
  // under the same point: a new action starts exactly on the camera.
  TControlCanvasItem* GetItemAt(TPointF p) override;

  // Colours of the camera path as resolved for the current paint.
  TColor MoveSelectedColor() const { return FMoveSelectedColor; }
  TColor MoveColor() const { return FMoveColor; }

  // The font of the marks' captions: the canvas's own, without smoothing.
  const QFont& MoveCaptionFont() const { return FMoveCaptionFont; }
  // A caption written once in the colour of a selected or an unselected
  // mark and kept for later paints (two pixels wider than the text).
  const TPixelSprite& MoveCaptionImage(const QString& text, bool selected);
  // Changes whenever those kept captions are dropped (a new colour or font,
  // or too many kept), and is never the same for the two colours: a picture
  // taken before stays right while it holds.
  uint64_t MoveCaptionGeneration(bool selected) const { return FMoveCaptions[selected ? 1 : 0].Generation; }
  // The camera mark in the colour of a selected or an unselected mark, drawn
  // with its point at MoveMarkOrigin of the picture.
  const TPixelSprite& MoveMarkImage(bool selected);
  static TPoint MoveMarkOrigin() { return {12, 7}; }
  // The height of a caption line in that font.
  int32_t MoveCaptionHeight() const { return FMoveCaptionHeight; }

  // Whether the layer of still paths inks `move` at this stage (1: paths,
  // 2: marks) of the paint on `painter`. The layer's part of the stage is
  // filled at the first ask.
  bool MoveLayerCovers(TCameraMove& move, QPainter& painter, uint8_t stage);
  // On by default; off, every path is drawn at every paint (the layer is
  // kept for when it is on again).
  void SetMoveLayerEnabled(bool value) { FMoveLayerEnabled = value; }
  // Items in the layer kept at the last paint (none when there is none).
  int64_t MoveLayerCount() const { return FMoveLayer.Valid ? FMoveLayer.Count : 0; }

 private:
  struct TCaptionImages {
    TColor Color = 0;
    QHash<QString, TPixelSprite> Images;
    int64_t Pixels = 0;  // of all the images
    uint64_t Generation = 0;
  };
  // Empties `cache` under a generation no cache had before.
  void DropCaptionImages(TCaptionImages& cache);

  // Unselected paths and marks left where they were at the paint before,
  // as masks of pixels; see CameraMoveLayer.h.
  struct TMoveLayer {
    bool Valid = false;
    bool Armed = false;  // for this paint, on Device
    const QPaintDevice* Device = nullptr;
    QSize Size;
    QRgb Ink = 0;
    int32_t Level = 0;
    int64_t Count = 0;
    TPixelMask Paths;
    TPixelMask Marks;
    bool PathsPainted = false;
    bool MarksPainted = false;
    // Some caption was blended, not inked: no layer for this frame size and colour.
    bool Refused = false;
    QSize RefusedSize;
    QRgb RefusedInk = 0;
  };

  void PrepareMoveLayer(QPainter& painter, bool fontChanged);
  // Whether the first round draws `moves` (the unselected ones) at one
  // level with no other item among them.
  bool MovesDrawnTogether(const std::vector<TCameraMove*>& moves) const;
  void DropMoveLayer(const std::vector<TCameraMove*>& moves);
  bool BuildMoveLayer(const std::vector<TCameraMove*>& moves, QSize size, QRgb ink);

  TColor FMoveSelectedColor = 0;
  TColor FMoveColor = 0;
  QFont FMoveCaptionFont;
  int32_t FMoveCaptionHeight = 0;
  TMoveLayer FMoveLayer;
  bool FMoveLayerEnabled = true;
  TCaptionImages FMoveCaptions[2];  // unselected, selected
  uint64_t FCaptionGenerations = 0;  // the last generation given out
  struct {
    TColor Color = 0;
    TPixelSprite Image;
  } FMoveMarks[2];  // unselected, selected
};
