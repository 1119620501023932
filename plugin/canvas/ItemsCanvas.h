#pragma once
// TItemsCanvas: a paint box that shows items placed in a two-dimensional world,
// painted double-buffered in levels and stages, with the view transform and
// the mouse state of the current gesture. TItemsCanvasItem is the base of
// every item; the canvas owns its items.

#include "canvas/CanvasTypes.h"
#include "canvas/ViewTransform.h"
#include "utils/Colors.h"
#include "utils/Geometry.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTimer;
class TItemsCanvas;
class TControlCanvasItem;

class TItemsCanvasItem {
 public:
  explicit TItemsCanvasItem(TItemsCanvas* canvas);
  virtual ~TItemsCanvasItem();
  TItemsCanvasItem(const TItemsCanvasItem&) = delete;
  TItemsCanvasItem& operator=(const TItemsCanvasItem&) = delete;

  // Paints the item for one paint stage (0..4, see TItemsCanvas::PaintCanvas);
  // the painter keeps whatever state earlier items left. The base does nothing.
  virtual void Draw(QPainter& canvas, uint8_t stage);

  // Called for the item as it stands (after the live part is drawn, to know
  // what the frame shows anew; when a part of the frame is drawn again): a
  // pixel rectangle, edges included, that holds everything Draw paints at
  // any stage. The base gives none: the item may draw anywhere.
  virtual std::optional<TRect> DrawnPixelBounds();
  // Whether what the item draws may reach into `pixels` (edges included).
  bool MayDrawInto(const TRect& pixels);
  // Called after the live part is drawn: appends pixel rectangles (edges
  // included) that together hold everything the item drew, within `frame`;
  // false when it cannot tell. The base appends DrawnPixelBounds.
  virtual bool DrawnPixelParts(const TRect& frame, std::vector<TRect>& parts);

  // The item as a control-canvas item, or null; saves a cast in every pass.
  virtual TControlCanvasItem* AsControlItem() { return nullptr; }

  TItemsCanvas* Canvas() const { return FCanvas; }
  TItemsCanvas* ItemsCanvas() const { return FCanvas; }
  TItemsCanvas* OwnerCanvas() const { return FCanvas; }

  TPointF BoundsOffset() const { return FBoundsOffset; }
  void SetBoundsOffset(TPointF value) { Assign(FBoundsOffset, value); }
  TRectF PrevBounds() const { return FPrevBounds; }
  void SetPrevBounds(const TRectF& value) { FPrevBounds = value; }
  TRectF Bounds() const { return FBounds; }
  void SetBounds(const TRectF& value) { Assign(FBounds, value); }
  int32_t Level() const { return FLevel; }
  void SetLevel(int32_t value) { Assign(FLevel, value); }

  // Bounds moved by the preview offset: what hit tests and painting of a
  // moving item use.
  TRectF BoundsResult() const { return OffsetRect(FBounds, FBoundsOffset); }

  // Whether the item is drawn in the live part of the frame, over the still
  // image (see TItemsCanvas::CollectLiveItems); set by the canvas at each paint.
  bool IsLive() const { return FLive; }

 protected:
  // Tells the canvas that something this item draws changed: the still
  // image, when it holds the item, is drawn again at the next paint. Every
  // setter of what an item draws calls it (through Assign).
  void Changed();
  // Stores `value` and calls Changed when it differs from what `field` holds.
  template <class T, class U>
  void Assign(T& field, const U& value) {
    if (field == value) return;
    field = value;
    Changed();
  }

  friend class TItemsCanvas;
  TItemsCanvas* FCanvas;
  TPointF FBoundsOffset;
  TRectF FPrevBounds;
  TRectF FBounds;
  int32_t FLevel = 0;
  bool FLive = false;
  bool FOverLive = false;
  bool FPart = false;
};

// The class an item is created as: makes an item of that class on the canvas
// (appending it) and returns it.
using TItemsCanvasItemClass = std::function<TItemsCanvasItem*(TItemsCanvas*)>;
// Whether an item is of a class (or a descendant).
using TItemClassTest = std::function<bool(const TItemsCanvasItem*)>;

template <class T>
bool IsItemOfClass(const TItemsCanvasItem* item) {
  return dynamic_cast<const T*>(item) != nullptr;
}

using TNotifyEvent = std::function<void(TItemsCanvas* sender)>;
using TMouseEvent = std::function<void(TItemsCanvas* sender, TMouseButton button, TShiftState shift,
                                       int32_t x, int32_t y)>;
using TMouseMoveEvent = std::function<void(TItemsCanvas* sender, TShiftState shift, int32_t x, int32_t y)>;

class TItemsCanvas : public QWidget {
 public:
  // Create canvases through Create<T>(), which also runs Initialize.
  explicit TItemsCanvas(QWidget* owner);
  ~TItemsCanvas() override;

  // Constructs a canvas of class T and runs its Initialize (two-phase
  // construction: Initialize is virtual and so cannot run in the constructor).
  template <class T, class... Args>
  static T* Create(QWidget* owner, Args&&... args) {
    T* canvas = new T(owner, std::forward<Args>(args)...);
    canvas->Initialize();
    return canvas;
  }

  // Constructs an item of class T on this canvas and appends it to Items.
  template <class T, class... Args>
  T* CreateItem(Args&&... args) {
    auto item = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* raw = item.get();
    FItems.push_back(std::move(item));
    NoteChange();
    return raw;
  }

  // The class reference of item class T, for GetItemClass.
  template <class T>
  static TItemsCanvasItemClass ItemClassOf() {
    return [](TItemsCanvas* canvas) -> TItemsCanvasItem* { return canvas->CreateItem<T>(); };
  }

  // --- Hooks and operations (documented where they are called) -----------

  // Called once right after construction: sets the defaults. Overrides call
  // the base first.
  virtual void Initialize();
  // Called by AddItem: the class of new items; the base gives TItemsCanvasItem.
  virtual TItemsCanvasItemClass GetItemClass();

  // The paint chain. Paint() renders one frame into an off-screen image in
  // two layers. The still image holds every item a gesture leaves alone and
  // is drawn only when what it shows changed (see StillKey); the live part (the items
  // CollectLiveItems names, and the overlay) is drawn over a copy of it at
  // every paint. The still image runs the whole chain below without the live
  // items and the overlay; the live part runs PaintContent with the live
  // items only:
  //
  //   PaintCanvas
  //   ├─ PaintBackground          fill with Color
  //   ├─ PaintUnderlay            (empty)
  //   └─ PaintContent
  //      ├─ PaintBeforeItems      (empty)
  //      ├─ PaintItems
  //      │  ├─ PaintItemsUnder    PaintItemsStage(0)
  //      │  ├─ PaintItemsMain     PaintItemsStage(2): per level, stages 1, 2, 3
  //      │  └─ PaintItemsOver     PaintItemsStage(4)
  //      └─ PaintAfterItems
  //         └─ PaintOverlay       (empty)
  //
  // Levels 0..9 ascend within each stage pass; items of one pass are drawn in
  // list order, later covering earlier. Items of other levels are never drawn.
  // Live items are drawn over the still ones whatever their level.
  // Called by Paint with the off-screen painter; the base runs the chain above.
  virtual void PaintCanvas(QPainter& canvas);
  // Called first by PaintCanvas; the base fills the whole image with Color.
  virtual void PaintBackground(QPainter& canvas);
  // Called by PaintCanvas after the background, under every item; the base does nothing.
  virtual void PaintUnderlay(QPainter& canvas);
  // Called by PaintCanvas after the underlay; the base runs before-items, items, after-items.
  virtual void PaintContent(QPainter& canvas);
  // Called by PaintContent before any item; the base does nothing.
  virtual void PaintBeforeItems(QPainter& canvas);
  // Called by PaintContent; the base runs the under, main and over passes.
  virtual void PaintItems(QPainter& canvas);
  // Called by PaintItems first; the base paints stage 0.
  virtual void PaintItemsUnder(QPainter& canvas);
  // Called by PaintItems second; the base paints stage 2 (with stages 1 and 3 per level).
  virtual void PaintItemsMain(QPainter& canvas);
  // Called by each pass for its stage; the base draws levels 0..9 in list order.
  virtual void PaintItemsStage(QPainter& canvas, uint8_t stage);
  // Draws the items of one level for a pass: the main pass (stage 2) draws
  // stages 1, 2 and 3 of the whole level in turn, any other pass its own stage.
  static void PaintLevelStage(QPainter& canvas, const std::vector<TItemsCanvasItem*>& level, uint8_t stage);
  // Called by PaintItems last; the base paints stage 4.
  virtual void PaintItemsOver(QPainter& canvas);
  // Called by PaintContent after the items of the live part; the base calls PaintOverlay.
  virtual void PaintAfterItems(QPainter& canvas);
  // Called by PaintAfterItems, on top of everything; the base does nothing.
  virtual void PaintOverlay(QPainter& canvas);

  // Called at every paint: appends the items drawn live, over the still
  // image (the items a gesture moves or turns, what moves often, and what
  // depends on where they are). The base names none.
  virtual void CollectLiveItems(std::vector<TItemsCanvasItem*>& live);
  // Called at every paint after CollectLiveItems: appends items of the still
  // image that are drawn once more over the live part, where they lie above
  // a live item (their pixels cover what they cover in the still image). The
  // base names none.
  virtual void CollectItemsOverLive(std::vector<TItemsCanvasItem*>& over);
  // Called at every paint: a value that changes whenever a setting that the
  // still image shows and that no setter of the canvas or an item reports
  // changed (options shared by several canvases). The base gives 0.
  virtual uint64_t StillSettings() const;
  // Called before the still image is moved by a pan from `drawn` to `now`
  // (its pixels by `shift`): adds to `redraw` the parts of the frame, as it is
  // now, that show something placed by the frame's edges rather than by the
  // world (labels along an edge), painted again with the strips that come
  // into view. Returns false when the frame is to be painted whole instead.
  // The base adds nothing.
  virtual bool AddPanRedraw(const TViewTransform& drawn, const TViewTransform& now, QPoint shift, QRegion& redraw);
  // Called when a live item reports a change: whether the still image draws
  // something of it all the same (say, a text that sums up many items). The
  // base says no.
  virtual bool StillDrawsFrom(const TItemsCanvasItem* item) const;

  // Called after a press (not a double click) was recorded; the base does nothing.
  virtual void DoMouseDown();
  // Called after the press of a double click was recorded; the base does nothing.
  virtual void DoMouseDblClick();
  // Called after a move to a new position was recorded (MousePrev* still hold
  // the previous position); the base does nothing.
  virtual void DoMouseMove();
  // Called after the release of a tracked press was recorded (IsMouseDown is
  // already false); the base does nothing.
  virtual void DoMouseUp();

  // Creates an item of GetItemClass on this canvas.
  virtual TItemsCanvasItem* AddItem();
  // Items of a class (by the test), in list order; the list does not own them.
  virtual std::vector<TItemsCanvasItem*> GetItemsByClass(const TItemClassTest& isClass) const;
  // DeleteItem for each entry, in order (one pass over the items).
  virtual void DeleteItems(const std::vector<TItemsCanvasItem*>& list);
  // Removes and frees the item; an item not on this canvas is ignored.
  virtual void DeleteItem(TItemsCanvasItem* item);
  virtual TPointF PixelToPoint(TPoint p) const;
  virtual TPoint PointToPixel(TPointF p) const;
  virtual void MoveCenterBy(TPointF d);

  // Items of class T, in list order.
  template <class T>
  std::vector<T*> ItemsOfClass() const {
    std::vector<T*> list;
    for (const auto& item : FItems)
      if (auto* t = dynamic_cast<T*>(item.get())) list.push_back(t);
    return list;
  }

  // Renders a frame now and shows it at once. A call while painting returns.
  void Paint();

  // --- Items --------------------------------------------------------------
  const std::vector<std::unique_ptr<TItemsCanvasItem>>& Items() const { return FItems; }
  int32_t ItemCount() const { return int32_t(FItems.size()); }
  // Throws std::out_of_range outside 0..Count-1.
  TItemsCanvasItem* GetItem(int32_t index) const;
  // Replaces (and frees) the entry; throws std::out_of_range outside 0..Count-1.
  void SetItem(int32_t index, std::unique_ptr<TItemsCanvasItem> item);
  int32_t IndexOfItem(const TItemsCanvasItem* item) const;

  // --- View ---------------------------------------------------------------
  // The view is part of what the still image is keyed by: its setters need
  // tell nothing.
  float ZoomX() const { return FZoomX; }
  void SetZoomX(float value) { FZoomX = value; }
  float ZoomY() const { return FZoomY; }
  void SetZoomY(float value) { FZoomY = value; }
  TPointF Center() const { return FCenter; }
  void SetCenter(TPointF value) { FCenter = value; }
  float Rotate() const { return FRotate; }
  // Stores the angle folded into [0, 2*pi).
  void SetRotate(double value);
  TPointF Vector() const { return FVector; }
  void SetVector(TPointF value) { FVector = value; }
  // The view as a value, for many conversions in a row.
  TViewTransform Transform() const;

  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }

  // --- Mouse state --------------------------------------------------------
  bool IsMouseDown() const { return FMouseDown; }
  bool IsMouseMoved() const { return FMouseMoved; }
  TMouseButton MouseDownButton() const { return FMouseDownButton; }
  TMouseButton MouseUpButton() const { return FMouseUpButton; }
  TShiftState MouseDownShift() const { return FMouseDownShift; }
  TShiftState MouseUpShift() const { return FMouseUpShift; }
  TPoint MouseDownPos() const { return FMouseDownPos; }
  TPoint MousePrevPos() const { return FMousePrevPos; }
  TPoint MouseUpPos() const { return FMouseUpPos; }
  TPointF MouseDownPosF() const { return FMouseDownPosF; }
  TPointF MousePrevPosF() const { return FMousePrevPosF; }
  TPointF MouseUpPosF() const { return FMouseUpPosF; }

  // The platform's mouse handlers with VCL arguments: each fires its event,
  // then records the state and calls the hook. The Qt events arrive here.
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  void MouseMove(TShiftState shift, int32_t x, int32_t y);
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);

  // --- Events -------------------------------------------------------------
  // Fired by Paint before anything else (the paint box's own paint event).
  void SetOnPaint(TNotifyEvent handler) { FOnPaint = std::move(handler); }
  void SetOnPaintCanvasBefore(TNotifyEvent handler) { FPaintBeforeEvent = std::move(handler); }
  void SetOnPaintCanvasAfter(TNotifyEvent handler) { FPaintAfterEvent = std::move(handler); }
  void SetOnMouseDown(TMouseEvent handler) { FOnMouseDown = std::move(handler); }
  void SetOnMouseMove(TMouseMoveEvent handler) { FOnMouseMove = std::move(handler); }
  void SetOnMouseUp(TMouseEvent handler) { FOnMouseUp = std::move(handler); }

  // The last frame Paint rendered (what the screen shows).
  const QImage& Image() const { return FImage; }

  // --- The still image ----------------------------------------------------
  // The still image is valid by construction: it is keyed by everything it
  // shows (StillKey), and drawn again at the first paint whose key differs.
  // Items report their own changes (TItemsCanvasItem::Changed), the canvas
  // its items created or deleted and its own settings (NoteChange).
  struct TStillKey {
    TViewTransform View;
    TColor Color = clWhite;
    uint64_t Changes = 0;
    uint64_t Settings = 0;
    std::vector<TItemsCanvasItem*> LeftOut;  // the live items, sorted
    bool operator==(const TStillKey&) const = default;
  };
  // Changes reported so far to what the still image shows; a change of a
  // live item alone is not one of them.
  uint64_t StillChanges() const { return FStillChanges; }
  // Changes reported so far to anything drawn, live items included.
  uint64_t Changes() const { return FChanges; }
  // How many times the still image was drawn so far, whole.
  int64_t StillPaints() const { return FStillPaints; }
  // How many times the still image was moved by a pan so far, the strips
  // that came into view drawn.
  int64_t StillMoves() const { return FStillMoves; }
  // The part of the frame the pass under way paints, when it paints one
  // part of the still image alone (after a pan); nothing otherwise.
  const std::optional<QRect>& PaintPart() const { return FPaintPart; }
  // Whether the pass under way draws the live part (false: the still image).
  bool PaintingLive() const { return FPaintingLive; }
  // Whether the paint under way is RenderWholeImage's: the frame as one
  // painter draws it, not the still image and the live part of the frame.
  bool PaintingWhole() const { return FPaintingWhole; }
  // The items drawn live at the paint under way or the last one.
  const std::vector<TItemsCanvasItem*>& LiveItems() const { return FLiveItems; }
  // Whether the pass under way draws `item`: in its own layer, or among the
  // items a part of the frame is drawn again with (PaintItemsAgain).
  bool PaintsItemNow(const TItemsCanvasItem* item) const {
    if (FPartItems) return item->FPart;
    return FPaintingLive ? item->FLive || item->FOverLive : !item->FLive;
  }
  // Draws stages 1 to 4 of `items` (items of the still image) onto `canvas`
  // in the order of a whole paint, over what lies under the items: a part
  // of the frame drawn again. The stage passes go through these items only.
  // Only the pixels within `part` are kept: an item may leave out what it
  // would draw beyond it.
  void PaintItemsAgain(QPainter& canvas, const std::vector<TItemsCanvasItem*>& items, const QRect& part);
  // The items PaintItemsAgain draws, or null outside it; and its part.
  const std::vector<TItemsCanvasItem*>* PartItems() const { return FPartItems; }
  const QRect& PartBounds() const { return FPartBounds; }
  // The still items drawn again over the live part at the paint under way or the last one.
  const std::vector<TItemsCanvasItem*>& ItemsOverLive() const { return FOverLive; }
  // The frame painted whole onto a new image by one painter (still items,
  // then live ones, then the overlay), leaving the shown frame and the still
  // image alone: what the shown frame must match. PainterOnly turns the
  // direct pixel paths off; AsFrame keeps them, for items whose direct
  // drawing is only close to the painter's.
  enum class TWholePaint { PainterOnly, AsFrame };
  QImage RenderWholeImage(TWholePaint how = TWholePaint::AsFrame);
  // Paints when anything drawn may have changed since the last paint: the
  // view, the size, the colour, a reported change or the live items.
  void PaintIfChanged();
  // A frame at once for a view that only zoomed (a wheel notch): the still
  // image drawn last, scaled to the view as it is now, under the live part.
  // The frame is painted whole when the wheel has rested (QuickFrameRestMs)
  // or at the next paint or mouse input. A view turned since the still image
  // was drawn is painted whole at once.
  void PaintQuick();
  static constexpr int QuickFrameRestMs = 100;
  // Whether the frame shown is a quick one, still to be painted whole.
  bool QuickFramePending() const { return FQuickPending; }
  bool IsPainting() const { return FPainting; }

 protected:

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  std::vector<std::unique_ptr<TItemsCanvasItem>> FItems;
  float FZoomX = 1;
  float FZoomY = 1;
  TPointF FCenter;
  float FRotate = 0;
  TPointF FVector{1, 1};
  bool FMouseDown = false;
  bool FMouseMoved = false;
  TMouseButton FMouseDownButton = mbLeft;
  TMouseButton FMouseUpButton = mbLeft;
  TShiftState FMouseDownShift;
  TShiftState FMouseUpShift;
  TPoint FMouseDownPos;
  TPoint FMousePrevPos;
  TPoint FMouseUpPos;
  TPointF FMouseDownPosF;
  TPointF FMousePrevPosF;
  TPointF FMouseUpPosF;
  TNotifyEvent FPaintBeforeEvent;
  TNotifyEvent FPaintAfterEvent;
  bool FPainting = false;

  // Reports a change of the canvas's own content or settings that the still
  // image shows (items created or deleted, a selection, limits, a picture).
  void NoteChange();
  // What the live part draws besides its items (an overlay, a part of the
  // frame drawn again) reports where: only there, and where the last live
  // part drew, does the next frame differ from the still image. Anywhere:
  // the next frame starts from a whole copy of the still image.
  void NoteLiveDrawn(const QRect& pixels);
  void NoteLiveDrawnAnywhere();

 private:
  friend class TItemsCanvasItem;
  // A change reported by `item`: one of the still image's unless it is live.
  void NoteItemChange(const TItemsCanvasItem* item);
  TStillKey CurrentStillKey() const;
  void RenderFrame();
  // The live items of this paint marked on them and in FLiveItems.
  void MarkLiveItems();
  // The still image drawn when its key changed.
  void UpdateStill();
  // The still image moved to the view of `now` when only the centre moved
  // by whole pixels, the parts that come into view drawn; false when it
  // must be drawn whole.
  bool MoveStill(const TStillKey& now);
  void PaintStillPart(const QRect& part);
  // The still layer onto `image` (of the frame's size), keeping the state
  // its painter ends with; the live part with a painter in that state.
  void PaintStill(QImage& image);
  void PaintLive(QImage& image);
  // The still image copied into the frame: only where the last live part
  // drew, when the frame still holds that image with that live part over it.
  void CopyStillToFrame();
  // Where the live part of this frame drew: its overlay's notes and the
  // bounds of its items.
  void GatherLiveDamage();
  void PressAt(QMouseEvent* event, bool doubleClick);

  TColor FColor = clWhite;
  QImage FImage;
  QImage FStill;
  bool FStillDrawn = false;
  int64_t FStillPaints = 0;
  int64_t FStillMoves = 0;
  std::optional<QRect> FPaintPart;
  uint64_t FStillChanges = 0;
  uint64_t FChanges = 0;
  // What the still image was drawn for.
  TStillKey FStillKey;
  // What the last frame was painted for, and the changes it saw.
  TStillKey FFrameKey;
  uint64_t FFrameChanges = 0;
  bool FFramePainted = false;
  // The state the still image's painter ended with, which the live part's
  // painter starts from: one painter would have carried it on.
  struct TPainterState {
    QFont Font;
    QPen Pen;
    QBrush Brush;
  } FStillEndState;
  std::vector<TItemsCanvasItem*> FLiveItems;
  std::vector<TItemsCanvasItem*> FOverLive;
  bool FPaintingLive = false;
  bool FPaintingWhole = false;
  // Where the live part of the frame shown drew, or anywhere; and the still
  // image (by its paints) the frame was made from, -1 for none.
  QRegion FLiveDamage;
  bool FLiveDamageAnywhere = true;
  int64_t FFrameFromStill = -1;
  // What the screen must take of the frame: all of it, or this region.
  QRegion FShownDamage;
  bool FShowWhole = true;
  const std::vector<TItemsCanvasItem*>* FPartItems = nullptr;
  QRect FPartBounds;
  // The quick frame's whole paint, when it is due.
  void FinishQuickFrame();
  bool FQuickPending = false;
  QTimer* FQuickRest = nullptr;
  TNotifyEvent FOnPaint;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  TMouseEvent FOnMouseUp;
};

// The Qt event's modifier keys and held buttons as a shift state.
TShiftState ShiftStateOf(const QMouseEvent* event);

// A colour for the painter, system colours resolved through the active palette.
QColor ToQColor(TColor color);
