#pragma once
// A frame recorded before it is drawn. The canvas paints onto this device
// instead of its image: the pixel drawings of PixelDrawing are kept as they
// are, and whatever is drawn through the painter is kept as a key and a
// rectangle, with the item or paint pass that drew it. The recording is then
// compared with the last frame's, and only the changed part of the image is
// drawn again: the kept drawings written straight, the painter's drawings by
// asking their item or pass to draw once more.

#include "canvas/FrameDamage.h"
#include "canvas/PixelDrawing.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TItemsCanvas;
class TItemsCanvasItem;

// One pass of the canvas's paint chain, drawn again by calling it.
using TPaintPass = void (TItemsCanvas::*)(QPainter&);

// The painter's state an owner is drawn again from: a pass's as it started,
// an item's as at its first drawing through the painter (items set what they
// draw with themselves).
struct TPainterState {
  QPen Pen;
  QBrush Brush;
  QPointF BrushOrigin;
  QFont Font;
  QTransform Transform;
  qreal Opacity = 1;
  QPainter::CompositionMode Composition = QPainter::CompositionMode_SourceOver;
  QPainter::RenderHints Hints;
  QBrush Background;
  Qt::BGMode BackgroundMode = Qt::TransparentMode;
  bool Clipped = false;
};

void ApplyPainterState(QPainter& painter, const TPainterState& state);
TPainterState PainterStateOf(const QPainter& painter);

// Who drew a run of the recording: an item at a stage, or a pass of the chain.
struct TFrameOwner {
  int32_t Parent = -1;  // the owner it was drawn within, -1: none
  TItemsCanvasItem* Item = nullptr;
  uint8_t Stage = 0;
  TPaintPass Pass = nullptr;
  bool ByPainter = false;  // drew through the painter: drawn again whole
  int32_t State = -1;      // its painter state
  uint32_t FirstOp = 0;
  uint32_t EndOp = 0;
  QRect Bounds;  // of all it drew, its inner owners' drawings included
};

class TFrameRecorder : public QPaintDevice {
 public:
  TFrameRecorder();
  ~TFrameRecorder() override;

  // Starts a recording of a frame of `size` pixels.
  void Begin(QSize size);
  // Closes it: owners' rectangles and the owners drawn whole.
  void Finish();

  QPaintEngine* paintEngine() const override;
  int devType() const override { return QInternal::CustomRaster; }

  // The owner of what is drawn until the matching Leave.
  void EnterItem(TItemsCanvasItem* item, uint8_t stage) { FStack.push_back({item, stage, nullptr, -1}); }
  // A pass keeps the painter's state it starts from: it is drawn again from it.
  void EnterPass(TPaintPass pass, const QPainter& painter);
  void Leave();

  // The pixel drawings (as PixelDrawing draws them).
  void AddLines(const QLine* lines, int count, QRgb color);
  void AddRects(const QRect* rects, int count, QRgb color);
  void AddSprite(int x, int y, const TPixelSprite& sprite);
  void AddTintedSprite(int x, int y, const TPixelSprite& sprite, QRgb color);
  void AddImage(int x, int y, const QImage& image);
  void AddBackground(QRect part, const QImage& source, QPoint from, QRgb color);
  // A pixel drawing of another kind: `draw` writes it into an image within a
  // clip, exactly as without the clip; `key` tells its pixels apart, `bounds`
  // holds all of them.
  struct TPixelArgs {
    int64_t Ints[8] = {};
    double Reals[4] = {};
    QRgb Color = 0;
  };
  using TPixelWriter = void (*)(QImage& frame, QRect clip, const TPixelArgs& args);
  // A line walked (`line`) is drawn again only along itself where it changed.
  void AddPixels(uint64_t key, QRect bounds, TPixelWriter draw, const TPixelArgs& args,
                 const TPixelWalk& line = TPixelWalk::None());
  // A drawing through the painter, in the state `state`.
  void AddPainterDrawing(uint64_t key, const QRectF& deviceBounds, const TPainterState& state);

  QSize Size() const { return FSize; }
  // Everything drawn, in order.
  const std::vector<TFrameLeaf>& Leaves() const { return FLeaves; }
  // Trades the recorded drawings for `other` (whose storage the next
  // recording reuses).
  void SwapLeaves(std::vector<TFrameLeaf>& other) { FLeaves.swap(other); }
  // The rectangles of the owners that are drawn again only whole.
  std::vector<QRect> Wholes() const;
  // False when something was drawn through the painter outside any owner or
  // under a clip: the frame cannot be drawn again from the recording.
  bool Replayable() const { return FReplayable; }

  // Draws the frame again into `frame` within `parts`, rectangles that do not
  // overlap and each hold whole any owner drawn whole that they touch; such
  // an owner is drawn on `scratch` (the frame's size) and copied back, unless
  // the part is the whole frame. `drawAgain` asks an owner to draw once more.
  using TDrawAgain = std::function<void(QPainter&, const TFrameOwner&)>;
  void Replay(QImage& frame, const std::vector<QRect>& parts, const TDrawAgain& drawAgain, QImage& scratch) const;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  enum class TOpKind : uint8_t { Lines, LongLine, Rects, Sprite, TintedSprite, Image, Background, Pixels, Painter };
  struct TOp {
    TOp(TOpKind kind, int32_t owner) : Kind(kind), Owner(owner) {}
    TOpKind Kind;
    int32_t Owner;
    int32_t X = 0, Y = 0;
    QRgb Color = 0;
    uint32_t First = 0, Count = 0;
    QRect Part;
  };
  struct TPending {
    TItemsCanvasItem* Item;
    uint8_t Stage;
    TPaintPass Pass;
    int32_t Owner;
    int32_t State = -1;
  };
  int32_t CurrentOwner();
  void Add(const TOp& op, uint64_t key, QRect bounds, const TPixelWalk& line = TPixelWalk::None());
  void AddSpriteOp(TOpKind kind, int x, int y, const TPixelSprite& sprite, QRgb color);
  // The index in FSprites of `sprite`, kept there once per recording.
  uint32_t KeptSprite(const TPixelSprite& sprite);
  struct TSpriteSlot {
    uint64_t Serial = 0;  // 0: free
    uint32_t Index = 0;
  };
  static void PlaceSprite(std::vector<TSpriteSlot>& table, const TSpriteSlot& slot);
  QRect Within(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
  void ReplayOp(QImage& frame, const TOp& op, QRect clip) const;

  QSize FSize;
  std::unique_ptr<QPaintEngine> FEngine;
  std::vector<TPending> FStack;
  size_t FMaterialized = 0;  // the first entries of FStack that have an owner
  std::vector<TFrameOwner> FOwners;
  std::vector<int32_t> FWholeRoot;  // per owner: the outermost owner drawn whole over it, or -1
  std::vector<TPainterState> FStates;
  std::vector<TOp> FOps;
  std::vector<TFrameLeaf> FLeaves;
  std::vector<QLine> FLines;
  std::vector<QLine> FLongLines;  // scratch of AddLines
  std::vector<QRect> FRects;
  std::vector<QImage> FImages;
  std::vector<TPixelWriter> FWriters;
  std::vector<TPixelArgs> FWriterArgs;
  std::vector<TPixelSprite> FSprites;  // copies: the drawn sprites kept alive
  std::vector<TSpriteSlot> FSpriteSlots;  // FSprites by serial (open addressing, a power of two)
  bool FReplayable = true;
};

// The recorder the painter draws on, or null.
TFrameRecorder* FrameRecorderOf(const QPainter& painter);
