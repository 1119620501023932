/*
 * Turns mouse input into selecting, dragging, panning and frame operations on canvas items, and
 * decides which items each paint stage draws. A press sets flags for at most one gesture, moves
 * step it, and the release runs its last step before the flags are cleared. While the button is
 * down a drag lives in the items' preview offset, and only the release writes it into their
 * bounds. Painting first pulls the centre back inside the limits, then culls and sorts the items
 * once per pass into rounds by selection and level, which the stages of that pass share.
 */
#include "canvas/ControlCanvas.h"

#include "canvas/CanvasMath.h"
#include "canvas/ManualHint.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

// ---------------------------------------------------------------------------
// TControlCanvasItem

TControlCanvasItem::TControlCanvasItem(TItemsCanvas* canvas) : TItemsCanvasItem(canvas) {}

void TControlCanvasItem::Draw(QPainter& canvas, uint8_t stage) {
  UpdateBounds();
  TItemsCanvasItem::Draw(canvas, stage);
}

bool TControlCanvasItem::GetSelected() const { return FSelected; }

void TControlCanvasItem::SetSelected(bool value) { Assign(FSelected, value); }

// The bounds are refreshed before the test because an item may compute them from its own data. The
// test reads FBounds itself, whereas culling in SortStageRounds reads BoundsResult.
bool TControlCanvasItem::ContainsPoint(TPointF p) {
  UpdateBounds();
  return FOptions.testFlag(cioCanSelected) && RectContainsPoint(FBounds, p);
}

// The pixel rectangle is left unused here; it is passed for overrides that test in screen pixels.
bool TControlCanvasItem::IntersectsRegion(const TRectF& region, const TRect&) {
  UpdateBounds();
  return FOptions.testFlag(cioCanSelected) && RectsIntersect(FBounds, region);
}

void TControlCanvasItem::UpdateBounds() {}

void TControlCanvasItem::DoMoving() {}

void TControlCanvasItem::DoMouseOver() { FCanvas->setCursor(crSizeAll); }

void TControlCanvasItem::DoRotating() {}

// Null when the item sits on a canvas that is not a TControlCanvas, so callers have to check.
TControlCanvas* TControlCanvasItem::ControlCanvas() const { return dynamic_cast<TControlCanvas*>(FCanvas); }

// ---------------------------------------------------------------------------
// TControlCanvas

TControlCanvas::TControlCanvas(QWidget* owner) : TItemsCanvas(owner) {}

// The items are destroyed here and not left to the base destructor, so they go while the members
// of this class still exist. The hint pointer is nulled first, so nothing reached from an item's
// destruction finds a deleted window.
TControlCanvas::~TControlCanvas() {
  delete FManualHint;
  FManualHint = nullptr;
  FItems.clear();
}

void TControlCanvas::Initialize() {
  TItemsCanvas::Initialize();
  // The selection frame option is not among the defaults; a canvas that wants the frame adds it
  // through SetOptions.
  FOptions = TControlCanvasOptions(ccoMoveByRightMouseButton) | ccoPaintOnMovingItems;
  FMovingCanvas = false;
  FVerticalMove = true;
  FHorizontalMove = true;
  FSelectRegion = false;
  FMovingItems = false;
  FSelectionColor = clHighlight;
  FBounds = {-10000, -10000, 10000, 10000};
}

TItemsCanvasItemClass TControlCanvas::GetItemClass() { return ItemClassOf<TControlCanvasItem>(); }

// The index must name an existing entry, since the base's result is dereferenced without a check.
TControlCanvasItem* TControlCanvas::GetItem(int32_t index) const {
  return static_cast<TControlCanvasItem*>(TItemsCanvas::GetItem(index)->AsControlItem());
}

void TControlCanvas::SetItem(int32_t index, std::unique_ptr<TControlCanvasItem> item) {
  TItemsCanvas::SetItem(index, std::move(item));
}

std::vector<TControlCanvasItem*> TControlCanvas::SelectedItems() const {
  std::vector<TControlCanvasItem*> list;
  for (const auto& entry : FItems)
    if (TControlCanvasItem* item = entry->AsControlItem(); item && item->GetSelected()) list.push_back(item);
  return list;
}

std::vector<TControlCanvasItem*> TControlCanvas::GetItemsByClassSelected(const TItemClassTest& isClass) const {
  std::vector<TControlCanvasItem*> list;
  for (const auto& entry : FItems)
    // The class test last: it may be a cast, and few items are selected.
    if (TControlCanvasItem* item = entry->AsControlItem(); item && item->GetSelected() && isClass(item))
      list.push_back(item);
  return list;
}

// --- View limits ------------------------------------------------------------

float TControlCanvas::LeftBorder() const { return Transform().LeftBorder(); }
float TControlCanvas::RightBorder() const { return Transform().RightBorder(); }
float TControlCanvas::TopBorder() const { return Transform().TopBorder(); }
float TControlCanvas::BottomBorder() const { return Transform().BottomBorder(); }
TRectF TControlCanvas::Border() const { return {LeftBorder(), TopBorder(), RightBorder(), BottomBorder()}; }
// The four setters move the centre along one axis and leave the zoom alone, so the opposite border
// shifts too. They do not apply the limits; the next CheckCenter does, at the latest when
// painting.
void TControlCanvas::SetLeftBorder(float value) { FCenter.X = Transform().CenterXForLeftBorder(value); }
void TControlCanvas::SetRightBorder(float value) { FCenter.X = Transform().CenterXForRightBorder(value); }
void TControlCanvas::SetTopBorder(float value) { FCenter.Y = Transform().CenterYForTopBorder(value); }
void TControlCanvas::SetBottomBorder(float value) { FCenter.Y = Transform().CenterYForBottomBorder(value); }

void TControlCanvas::CheckCenter() { FCenter = CheckedCenter(Transform(), FBounds); }

void TControlCanvas::DoCanvasMoved() { CheckCenter(); }

void TControlCanvas::DoCanvasZoomed() {}

// The step counts from the previous mouse position and not from the press, because the centre
// already holds the earlier steps. DoCanvasMoved then applies the limits.
void TControlCanvas::MoveCanvas() {
  MoveCenterBy(PanStep(FMouseUpPosF - FMousePrevPosF, FRotate, FHorizontalMove, FVerticalMove));
  DoCanvasMoved();
}

// --- Cursors ------------------------------------------------------------------

void TControlCanvas::SetCursor(TCursor cursor) { setCursor(cursor); }

TCursor TControlCanvas::Cursor() const { return cursor().shape(); }

void TControlCanvas::ResetCursor() { SetCursor(crDefault); }

void TControlCanvas::DoItemMouseOver(TControlCanvasItem* item) { item->DoMouseOver(); }

// The comparison comes before the base call, while the item still exists. FHintItem itself keeps
// its old value; HintItem() answers null once the window is gone.
void TControlCanvas::DeleteItem(TItemsCanvasItem* item) {
  const bool hinted = FHintItem && item == static_cast<TItemsCanvasItem*>(FHintItem);
  TItemsCanvas::DeleteItem(item);
  if (hinted) HideManualHint();
}

void TControlCanvas::DeleteItems(const std::vector<TItemsCanvasItem*>& list) {
  const bool hinted =
      FHintItem && std::find(list.begin(), list.end(), static_cast<TItemsCanvasItem*>(FHintItem)) != list.end();
  TItemsCanvas::DeleteItems(list);
  if (hinted) HideManualHint();
}

void TControlCanvas::leaveEvent(QEvent* event) {
  TItemsCanvas::leaveEvent(event);
  HideManualHint();
}

// --- Hit tests and selection -----------------------------------------------------

TControlCanvasItem* TControlCanvas::GetItemAt(TPointF p) {
  TControlCanvasItem* result = nullptr;
  for (const auto& entry : FItems) {
    TControlCanvasItem* item = entry->AsControlItem();
    // The strict comparison lets the first entry win among equal levels: with hits of levels 2, 5
    // and 5 in list order, the second entry is returned.
    if (item && item->ContainsPoint(p) && (!result || item->Level() > result->Level())) result = item;
  }
  return result;
}

// Only the highest level in the list ends up selected: levels 1, 3 and 3 select the two items of
// level 3. An empty list clears the selection. Items that already have the right state get no
// SetSelected call, which keeps to the rule that it is called for real changes only.
void TControlCanvas::SelectItems(const std::vector<TControlCanvasItem*>& list) {
  // Starting from 0 means that a list holding only negative levels selects nothing.
  int32_t top = 0;
  for (const TControlCanvasItem* item : list) top = std::max(top, item->Level());
  const std::unordered_set<const TControlCanvasItem*> wanted(list.begin(), list.end());
  for (const auto& entry : FItems) {
    TControlCanvasItem* item = entry->AsControlItem();
    if (item && item->GetSelected() && (!wanted.contains(item) || item->Level() != top))
      item->SetSelected(false);
  }
  for (TControlCanvasItem* item : list)
    if (!item->GetSelected() && item->Level() == top) item->SetSelected(true);
}

// The modifiers are those held at the press, so releasing a key during the drag does not change
// the result. Hits are gathered in list order, which ComposeRegionSelection keeps.
void TControlCanvas::SelectRegion() {
  const TRegionModifiers modifiers{FMouseDownShift.testFlag(ssShift), FMouseDownShift.testFlag(ssCtrl),
                                   FMouseDownShift.testFlag(ssAlt)};
  const TRectF region = NormalizedRect(
      TRectF{FMouseDownPosF.X, FMouseDownPosF.Y, FMouseUpPosF.X, FMouseUpPosF.Y});
  const TRect pixelRegion =
      NormalizedRect(TRect{FMouseDownPos.X, FMouseDownPos.Y, FMouseUpPos.X, FMouseUpPos.Y});
  std::vector<TControlCanvasItem*> hits;
  for (const auto& entry : FItems)
    if (TControlCanvasItem* item = entry->AsControlItem(); item && item->IntersectsRegion(region, pixelRegion))
      hits.push_back(item);
  const std::vector<TControlCanvasItem*> list =
      ComposeRegionSelection(modifiers.Any() ? SelectedItems() : std::vector<TControlCanvasItem*>{}, hits,
                             modifiers);
  // True when all entries share the same bounds, which includes an empty list and a single entry.
  // It is worked out from the composed list, before SelectItems narrows that to the top level.
  FSelectedRegionSimple = true;
  for (size_t i = 1; i < list.size() && FSelectedRegionSimple; ++i)
    FSelectedRegionSimple = list[i]->BoundsResult() == list[0]->BoundsResult();
  SelectItems(list);
}

// --- Dragging -----------------------------------------------------------------

void TControlCanvas::ApplyOffset(TControlCanvasItem* item, TPointF offset) {
  const TPointF before = item->BoundsOffset();
  // With the button down the offset is only a preview and Bounds stay as they were, so each step
  // can replace the last one instead of adding to it.
  if (FMouseDown) {
    item->SetBoundsOffset(offset);
    if (!(before == offset)) FLastStepChangedItems = true;
  } else {
    // The preview is cleared as the bounds take over the distance, otherwise it would count twice:
    // bounds from 0 to 10 with an offset of 5 become 5 to 15 with offset 0.
    item->SetBoundsOffset({0, 0});
    item->SetBounds(OffsetRect(item->Bounds(), offset));
    // A drag that returns to its start has a zero offset but still counts as a change when the
    // preview before it was not zero.
    if (!(before == TPointF{}) || !(offset == TPointF{})) FLastStepChangedItems = true;
  }
}

void TControlCanvas::MoveItems() {
  FLastStepChangedItems = false;
  const std::vector<TControlCanvasItem*> selected = SelectedItems();
  // The distance is the whole way from the press, matching the preview offset that ApplyOffset
  // replaces at every step.
  TPointF d = FMouseUpPosF - FMouseDownPosF;
  for (TControlCanvasItem* item : selected) {
    // Until the mouse has moved, which includes the step made at the press, the starting bounds
    // are recorded.
    if (!FMouseMoved) item->SetPrevBounds(item->Bounds());
    // Each item narrows the distance left by the ones before it, so the group moves as one and
    // keeps its layout: a drag of 50 to the right, with room for 30 and for 10, moves both items
    // by 10. That is why a second loop applies it after all clamps are done.
    d = ClampMoveDelta(d, item->Bounds(), FBounds, FVector);
  }
  for (TControlCanvasItem* item : selected) {
    ApplyOffset(item, d);
    item->DoMoving();
  }
}

// --- The gesture ------------------------------------------------------------------

void TControlCanvas::DoMouseDown() {
  TItemsCanvas::DoMouseDown();
  FMovingItems = false;
  // The frame handles are asked first, so a handle wins over an item beneath it, with whichever
  // mouse button. FMouseUpPos holds the current pointer position in every phase, not just at the
  // release.
  FSelectedRegionFrameOper = GetFrameOperAt(FMouseUpPos);
  FFrameOperation = FSelectedRegionFrameOper != sfoNone;
  const bool left = FMouseDownButton == mbLeft;
  if (FFrameOperation) {
    FSelectedRegionFrameFixed = FSelectedRegionFrame;
  } else {
    TControlCanvasItem* item = GetItemAt(FMouseDownPosF);
    const bool modifier = FMouseDownShift & (ssCtrl | ssAlt | ssShift);
    // A left press with a modifier does not drag, even on an item. It falls through to region
    // selection, so a Ctrl click ends as a region without size that toggles what it touches.
    FMovingItems = left && !modifier && item;
    // Pressing an unselected item makes it the selection before the drag starts; pressing a
    // selected one keeps the whole group.
    if (FMovingItems && !item->GetSelected()) SelectItems({item});
  }
  FSelectRegion = !FMovingItems && left && !FFrameOperation;
  // Dragging items needs the left button, so a right press pans even when it lands on an item.
  FMovingCanvas = !FMovingItems && !FSelectRegion && !FFrameOperation &&
                  FOptions.testFlag(ccoMoveByRightMouseButton) && FMouseDownButton == mbRight;
  if (FMovingItems) MoveItems();
}

void TControlCanvas::DoMouseMove() {
  TItemsCanvas::DoMouseMove();
  // Any move takes the hint away; the hover code below may bring one up again.
  if (FManualHint) ShowManualHint(QString(), {}, 0);
  if (!FMouseDown) {
    const TSelectionFrameOper oper = GetFrameOperAt(FMouseUpPos);
    if (oper == sfoNone) {
      if (TControlCanvasItem* item = GetItemAt(FMouseUpPosF)) {
        // Set before the call, which may open a hint window, so that HintItem() names the right
        // item from the start.
        FHintItem = item;
        DoItemMouseOver(item);
      }
      else
        ResetCursor();
    } else {
      ShowFrameOperHint(oper);
    }
  } else {
    ResetCursor();
  }
  // A frame operation paints at every move; ccoPaintOnMovingItems governs only the item drag
  // below.
  if (FFrameOperation) {
    DoFrameOperation();
    Paint();
  }
  if (FMovingItems) {
    MoveItems();
    if (FOptions.testFlag(ccoPaintOnMovingItems)) Paint();
  }
  if (FSelectRegion) Paint();
  if (FMovingCanvas) {
    MoveCanvas();
    Paint();
  }
}

// The closing steps run while the gesture flags are still set, and the flags are cleared before
// Paint, so the final picture has no rubber band and no items treated as being moved.
void TControlCanvas::DoMouseUp() {
  TItemsCanvas::DoMouseUp();
  if (FFrameOperation) DoFrameOperation();
  if (FMovingItems) MoveItems();
  if (FSelectRegion) SelectRegion();
  FMovingCanvas = false;
  FSelectRegion = false;
  FMovingItems = false;
  FFrameOperation = false;
  Paint();
}

// --- Painting -------------------------------------------------------------------

void TControlCanvas::CollectLiveItems(std::vector<TItemsCanvasItem*>& live) {
  TItemsCanvas::CollectLiveItems(live);
  // What an item drag or a frame operation moves, turns or scales: the selection.
  if (IsMovingItems())
    for (const auto& entry : FItems)
      if (TControlCanvasItem* item = entry->AsControlItem(); item && item->GetSelected()) live.push_back(item);
}

void TControlCanvas::PaintCanvas(QPainter& canvas) {
  // Limits may have changed since the last paint, so the centre is corrected before anything is
  // drawn with it.
  CheckCenter();
  TItemsCanvas::PaintCanvas(canvas);
}

TRectF TControlCanvas::VisibleArea() const {
  // The world box of the four view corners: the borders when the view is
  // straight, and all of the view when it is turned (the borders alone would
  // drop items in the corners of a turned view).
  const TViewTransform view = Transform();
  if (FRotate == 0) return NormalizedRect(Border());
  const TPointF corners[] = {view.PixelToPoint({0, 0}), view.PixelToPoint({view.Width, 0}),
                             view.PixelToPoint({0, view.Height}), view.PixelToPoint({view.Width, view.Height})};
  // The box starts at the first corner and grows over all four. For a square view turned by 45
  // degrees it is about 1.41 times as wide as the view.
  TRectF box{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const TPointF& c : corners) box = UnionBox(box, {c.X, c.Y, c.X, c.Y});
  return box;
}

std::optional<int32_t> TControlCanvas::DrawReachPixels() const { return std::nullopt; }

namespace {

TRectF GrownRect(const TRectF& r, float dx, float dy) { return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy}; }

}  // namespace

std::optional<TRectF> TControlCanvas::PartArea() const {
  const std::optional<QRect>& part = PaintPart();
  const std::optional<int32_t> reach = DrawReachPixels();
  if (!part || !reach) return std::nullopt;
  // Parts are painted alone in views that are not turned: two corners span it.
  const TViewTransform view = Transform();
  const TPointF a = view.PixelToPoint({part->left() - *reach, part->top() - *reach});
  // QRect::right() is the last pixel inside, hence the 1 to reach the far edge: a part from 100
  // with width 50 and a reach of 8 spans 92 to 158.
  const TPointF b = view.PixelToPoint({part->right() + 1 + *reach, part->bottom() + 1 + *reach});
  return NormalizedRect(TRectF{a.X, a.Y, b.X, b.Y});
}

void TControlCanvas::PaintItemsStage(QPainter& canvas, uint8_t stage) {
  // The items of a pass are sorted into rounds once, at its first stage;
  // the others reuse them unless an item reported a change meanwhile.
  if (FStageRoundsPass != FItemsPasses || FStageRoundsChanges != Changes()) SortStageRounds();
  FStageRoundsPass = FItemsPasses;
  // Read after sorting, because the UpdateBounds calls made there may report changes themselves;
  // an earlier count would look outdated at the next stage and force another sort.
  FStageRoundsChanges = Changes();
  // Moved out, so that a nested pass gets lists of its own.
  TStageRounds rounds = std::move(FStageRounds);
  for (const auto& levels : rounds)
    for (const auto& level : levels) PaintLevelStage(canvas, level, stage);
  if (FStageRoundsPass == FItemsPasses) FStageRounds = std::move(rounds);
}

void TControlCanvas::PaintItems(QPainter& canvas) {
  // The stages of one pass share its sorted rounds.
  ++FItemsPasses;
  TItemsCanvas::PaintItems(canvas);
}

// Picks the entries to paint, refreshes their bounds, then culls and files them. The refresh has
// to come first, since culling reads the bounds.
void TControlCanvas::SortStageRounds() {
  // The live part goes through its few items only, the still image through
  // all the others, a part drawn again through the items it names.
  std::vector<TItemsCanvasItem*> painted = std::move(FStagePainted);
  painted.clear();
  if (const auto* part = PartItems()) {
    painted = *part;
  } else if (PaintingLive()) {
    painted = LiveItems();
    painted.insert(painted.end(), ItemsOverLive().begin(), ItemsOverLive().end());
  } else {
    for (const auto& entry : FItems)
      if (!entry->IsLive()) painted.push_back(entry.get());
  }
  for (TItemsCanvasItem* entry : painted)
    if (TControlCanvasItem* item = entry->AsControlItem()) item->UpdateBounds();
  // Items of a known reach are drawn when they reach into the view: a mark
  // just off the edge shows its part, in a frame painted whole as in one
  // moved by a pan.
  TRectF visible = VisibleArea();
  // The reach is in pixels and the area in world units, so it is divided by the zoom: 8 pixels at
  // zoom 2 add 4 units per side. The absolute value keeps a negative factor from shrinking the
  // area, and a zero factor skips the division.
  if (const std::optional<int32_t> reach = DrawReachPixels(); reach && FZoomX != 0 && FZoomY != 0)
    visible = GrownRect(visible, float(*reach / std::fabs(double(FZoomX))), float(*reach / std::fabs(double(FZoomY))));
  const std::optional<TRectF> part = PartArea();
  // Unselected items first, then selected ones, so that a selection shows
  // above every level; within a round by level, then list order.
  // The lists of the last pass are reused: thousands of items are sorted at
  // every paint.
  for (auto& levels : FStageRounds)
    for (auto& level : levels) level.clear();
  for (TItemsCanvasItem* entry : painted) {
    const int32_t level = entry->Level();
    // There are ten lists per round, so a level outside 0 to 9 has no place and is not drawn.
    if (level < 0 || level > 9) continue;
    const TRectF bounds = entry->BoundsResult();
    // This comes before the cioAlwaysDraw test, so an item with non-finite bounds is left out even
    // with that option.
    if (!IsFiniteRect(bounds)) continue;
    TControlCanvasItem* item = entry->AsControlItem();
    // Entries that are not control items are not culled and go into the unselected round.
    if (item && !item->Options().testFlag(cioAlwaysDraw) &&
        (!RectsIntersect(bounds, visible) || (part && !RectsIntersect(bounds, *part))))
      continue;
    FStageRounds[item && item->GetSelected() ? 1 : 0][size_t(level)].push_back(entry);
  }
  // Handed back so that the next pass can reuse its memory.
  FStagePainted = std::move(painted);
}

void TControlCanvas::PaintOverlay(QPainter& canvas) {
  TItemsCanvas::PaintOverlay(canvas);
  // The band waits for a first movement, so a plain click does not flash one.
  if (FMouseDown && FMouseMoved && FSelectRegion) PaintRubberBand(canvas);
  PaintSelectionFrame(canvas);
}

void TControlCanvas::PaintRubberBand(QPainter& canvas) {
  const TRect r = NormalizedRect(TRect{FMouseDownPos.X, FMouseDownPos.Y, FMouseUpPos.X, FMouseUpPos.Y});
  const qreal opacity = canvas.opacity();
  canvas.setOpacity(64 / 255.0);
  // Both end pixels belong to the band, hence the 1: from pixel 10 to pixel 20 it fills 11
  // columns.
  canvas.fillRect(QRect(r.Left, r.Top, r.Width() + 1, r.Height() + 1), ToQColor(FSelectionColor));
  NoteLiveDrawn(QRect(r.Left, r.Top, r.Width() + 1, r.Height() + 1));
  // The painter goes on to draw the selection frame, which must not inherit the band's opacity of
  // about a quarter.
  canvas.setOpacity(opacity);
}
