#pragma once
// TControlCanvas turns the item canvas into an editor: click and rubber-band
// selection, dragging the selection within world limits, panning with the
// right button, and the selection frame that moves, rotates and scales the
// selection (SelectionFrame.cpp). One gesture kind at a time: it is fixed at
// the press (DoMouseDown), stepped by every move (DoMouseMove) and finished at
// the release (DoMouseUp).

#include "canvas/ItemsCanvas.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class THintWindow;
class TControlCanvas;

class TControlCanvasItem : public TItemsCanvasItem {
 public:
  explicit TControlCanvasItem(TItemsCanvas* canvas);

  // Calls UpdateBounds, then the base Draw.
  void Draw(QPainter& canvas, uint8_t stage) override;
  TControlCanvasItem* AsControlItem() override { return this; }

  // Called for the selection state; the base returns FSelected.
  virtual bool GetSelected() const;
  // Called only for real changes of the selection; the base stores the value
  // and reports the change, since a selected item is drawn in other colours
  // (overrides call it).
  virtual void SetSelected(bool value);
  // Hit test of a world point: selectable and inside the normalized Bounds
  // (left and top inclusive); the base calls UpdateBounds first.
  virtual bool ContainsPoint(TPointF p);
  // Region test: selectable and normalized Bounds touching `region` (world);
  // `pixelRegion` is the same rectangle in pixels. The base calls UpdateBounds first.
  virtual bool IntersectsRegion(const TRectF& region, const TRect& pixelRegion);
  // Called before every Draw and hit test and at the start of each item paint
  // pass: recompute Bounds from the item's own data; the base does nothing.
  virtual void UpdateBounds();
  // Called after each step that changed BoundsOffset or Bounds; the base does nothing.
  virtual void DoMoving();
  // Called while the mouse hovers over the item with no button down; the base
  // sets the size-all cursor.
  virtual void DoMouseOver();
  // Called after a rotate step changed RotateAngle or RotateAngleOffset; the
  // base does nothing.
  virtual void DoRotating();

  void _DoMoving() { DoMoving(); }

  bool Selected() const { return GetSelected(); }
  TControlCanvasItemOptions Options() const { return FOptions; }
  void SetOptions(TControlCanvasItemOptions value) { Assign(FOptions, value); }
  float RotateAngle() const { return FRotateAngle; }
  void SetRotateAngle(float value) { Assign(FRotateAngle, value); }
  float RotateAngleOffset() const { return FRotateAngleOffset; }
  void SetRotateAngleOffset(float value) { Assign(FRotateAngleOffset, value); }
  TControlCanvas* ControlCanvas() const;

 protected:
  TControlCanvasItemOptions FOptions = cioCanSelected;
  bool FSelected = false;
  float FRotateAngle = 0;
  float FRotateAngleOffset = 0;
};

class TControlCanvas : public TItemsCanvas {
 public:
  // Create canvases through TItemsCanvas::Create<T>(), which also runs Initialize.
  explicit TControlCanvas(QWidget* owner);
  ~TControlCanvas() override;

  void Initialize() override;
  // The base gives TControlCanvasItem.
  TItemsCanvasItemClass GetItemClass() override;
  // Keeps the view inside Bounds (CheckCenter), then paints.
  void PaintCanvas(QPainter& canvas) override;
  // A pass over the items, its stages sharing one culling and sort.
  void PaintItems(QPainter& canvas) override;
  // Culled stage pass: unselected items first, then selected ones, each round
  // by levels 0..9; an item is drawn when it asks to be or touches the view.
  void PaintItemsStage(QPainter& canvas, uint8_t stage) override;
  // The selected items while they are moved, turned or scaled.
  void CollectLiveItems(std::vector<TItemsCanvasItem*>& live) override;
  // The rubber band, then the selection frame with its handles and labels.
  void PaintOverlay(QPainter& canvas) override;
  // Fixes the gesture kind of the press.
  void DoMouseDown() override;
  // Hover feedback without a press; a step of the current gesture with one.
  void DoMouseMove() override;
  // Finishes the gesture and paints.
  void DoMouseUp() override;

  // Called when a part of the still image is painted alone (after a pan):
  // how far, in pixels, an item may draw beyond its bounds; items farther
  // from the part are left out of its passes. Nothing: every item in view is
  // drawn (the base's answer, for items of unknown reach).
  virtual std::optional<int32_t> DrawReachPixels() const;
  // Called after every pan and paint: moves the centre so that the view stays
  // inside Bounds (all four zero: no limit).
  virtual void CheckCenter();
  // Called at every press and hover: the frame handle under pixel P, or sfoNone.
  virtual TSelectionFrameOper GetFrameOperAt(TPoint p);
  // Called at the release of a rubber band: selects by the region and the
  // modifiers of the press.
  virtual void SelectRegion();
  // Called at the press, every move and the release of an item drag (and of
  // the frame's move handle): previews, then applies the clamped drag.
  virtual void MoveItems();
  // Called for a rotate or scale step of the frame: previews, then applies it.
  virtual void TransformItems();
  // Called when hovering over an item; the base calls the item's DoMouseOver.
  virtual void DoItemMouseOver(TControlCanvasItem* item);
  // Called when hovering over nothing and during a press; the base sets the default cursor.
  virtual void ResetCursor();
  // Called when hovering over a frame handle; the base sets its cursor and hint.
  virtual void ShowFrameOperHint(TSelectionFrameOper oper);
  // Called at every move of a right-button pan; the base moves the centre by
  // the mouse step (axis locks applied), then DoCanvasMoved.
  virtual void MoveCanvas();
  // Called after the view was panned (by the mouse or scroll bars); the base calls CheckCenter.
  virtual void DoCanvasMoved();
  // Called after the zoom changed from outside (the zoom bar); the base does nothing.
  virtual void DoCanvasZoomed();
  // Called at every move and at the release of a frame operation; the base
  // moves, rotates or scales by the handle.
  virtual void DoFrameOperation();
  // The item under world point P: the highest level wins, then list order.
  virtual TControlCanvasItem* GetItemAt(TPointF p);
  // Makes the selection the entries of the top level among `list`.
  virtual void SelectItems(const std::vector<TControlCanvasItem*>& list);
  // Selected items of a class (by the test), in list order.
  virtual std::vector<TControlCanvasItem*> GetItemsByClassSelected(const TItemClassTest& isClass) const;
  // Replaces the hint window: none for an empty text, else one at screen
  // position `pos` wrapped at `maxWidth` pixels.
  virtual void ShowManualHint(const QString& text, TPoint pos, int32_t maxWidth);
  // No hint window any more.
  void HideManualHint() { ShowManualHint(QString(), {}, 0); }
  // The item whose hover showed the hint window, or null: the hint goes with
  // the item, the pointer leaving the canvas, or a dialog opening.
  TControlCanvasItem* HintItem() const { return FManualHint ? FHintItem : nullptr; }
  void DeleteItems(const std::vector<TItemsCanvasItem*>& list) override;
  void DeleteItem(TItemsCanvasItem* item) override;

  // Selected items, in list order.
  std::vector<TControlCanvasItem*> SelectedItems() const;
  TControlCanvasItem* GetItem(int32_t index) const;
  void SetItem(int32_t index, std::unique_ptr<TControlCanvasItem> item);

  TControlCanvasOptions Options() const { return FOptions; }
  void SetOptions(TControlCanvasOptions value) { FOptions = value; }
  bool VerticalMove() const { return FVerticalMove; }
  void SetVerticalMove(bool value) { FVerticalMove = value; }
  bool HorizontalMove() const { return FHorizontalMove; }
  void SetHorizontalMove(bool value) { FHorizontalMove = value; }
  bool IsSelectRegion() const { return FSelectRegion; }
  bool IsMovingItems() const { return FMovingItems || (FFrameOperation && FSelectedRegionFrameOper != sfoNone); }
  bool IsMovingCanvas() const { return FMovingCanvas; }
  bool IsFrameOperation() const { return FFrameOperation; }
  TSelectionFrameOper FrameOper() const { return FSelectedRegionFrameOper; }
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor value) { FSelectionColor = value; }
  TRectF Bounds() const { return FBounds; }
  // The centre is checked against the limits when the still image is painted:
  // without that paint a click after new limits would see the view move
  // between its press and its release.
  void SetBounds(const TRectF& value) {
    if (FBounds == value) return;
    FBounds = value;
    NoteChange();
  }
  bool SelectedRegionSimple() const { return FSelectedRegionSimple; }
  bool SelectedRegionFramePainted() const { return FSelectedRegionFramePainted; }
  TRect SelectedRegionFrame() const { return FSelectedRegionFrame; }
  THintWindow* ManualHint() const { return FManualHint; }
  // Whether the last MoveItems or TransformItems changed an item's bounds,
  // preview offset or angle: a step that changed nothing (a press and release
  // without a move) need not tell anyone.
  bool LastStepChangedItems() const { return FLastStepChangedItems; }

  TRectF Border() const;
  float LeftBorder() const;
  float RightBorder() const;
  float TopBorder() const;
  float BottomBorder() const;
  void SetLeftBorder(float value);
  void SetRightBorder(float value);
  void SetTopBorder(float value);
  void SetBottomBorder(float value);

  void SetCursor(TCursor cursor);
  TCursor Cursor() const;

 protected:

  TControlCanvasOptions FOptions;
  bool FMovingCanvas = false;
  bool FVerticalMove = true;
  bool FHorizontalMove = true;
  bool FSelectRegion = false;
  bool FMovingItems = false;
  TColor FSelectionColor = clHighlight;
  TRectF FBounds;
  bool FSelectedRegionSimple = false;
  bool FSelectedRegionFramePainted = false;
  TRect FSelectedRegionFrameFixed;
  TRect FSelectedRegionFrame;
  TSelectionFrameOper FSelectedRegionFrameOper = sfoNone;
  bool FFrameOperation = false;
  THintWindow* FManualHint = nullptr;
  TControlCanvasItem* FHintItem = nullptr;  // only compared, never followed once deleted
  bool FLastStepChangedItems = false;

  void leaveEvent(QEvent* event) override;

 private:
  // The world box the view shows, for culling.
  TRectF VisibleArea() const;
  // The world box of the part painted alone, grown by the items' reach, or
  // nothing when every item in view is to be drawn.
  std::optional<TRectF> PartArea() const;
  void PaintRubberBand(QPainter& canvas);
  void PaintSelectionFrame(QPainter& canvas);
  void PaintRotationFrame(QPainter& canvas, const TRect& fixed);
  void PaintFrameLabel(QPainter& canvas, const QString& text, TPoint at);
  TRectF SelectedBoundsBox() const;
  void ApplyOffset(TControlCanvasItem* item, TPointF offset);
  void ApplyTurn(TControlCanvasItem* item, double turn);

  // The items of a stage pass by selection round and level.
  using TStageRounds = std::array<std::array<std::vector<TItemsCanvasItem*>, 10>, 2>;
  TStageRounds FStageRounds;
  std::vector<TItemsCanvasItem*> FStagePainted;  // the items a stage pass goes through
  // Passes over the items so far; the pass and the items' changes
  // FStageRounds were sorted for.
  uint64_t FItemsPasses = 0;
  uint64_t FStageRoundsPass = 0;
  uint64_t FStageRoundsChanges = 0;
  // The items of this pass into FStageRounds: culled, by selection and level.
  void SortStageRounds();
};
