#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A 200 x 200 control canvas at zoom 1 centred on the origin: world = pixel - 100.
class ControlCanvasTest : public testing::Test, public CanvasFixture {
 protected:
  void SetUp() override { canvas = MakeCanvas<TControlCanvas>(); }
  TBoxItem* Box(TRectF b, int32_t level = 0, QColor color = Qt::blue) {
    return canvas->CreateItem<TBoxItem>(b, color, level);
  }
  std::vector<TControlCanvasItem*> Selected() const { return canvas->SelectedItems(); }
  TControlCanvas* canvas = nullptr;
};

TEST_F(ControlCanvasTest, Defaults) {
  EXPECT_EQ(canvas->Options(), TControlCanvasOptions(ccoMoveByRightMouseButton) | ccoPaintOnMovingItems);
  EXPECT_EQ(canvas->Bounds(), (TRectF{-10000, -10000, 10000, 10000}));
  EXPECT_EQ(canvas->SelectionColor(), clHighlight);
  EXPECT_TRUE(canvas->VerticalMove() && canvas->HorizontalMove());
  TControlCanvasItem* item = dynamic_cast<TControlCanvasItem*>(canvas->AddItem());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Options(), TControlCanvasItemOptions(cioCanSelected));
  EXPECT_FALSE(item->Selected());
  EXPECT_EQ(canvas->ManualHint(), nullptr);
}

TEST_F(ControlCanvasTest, ClickSelectsAloneAndStartsADragThatLeavesBoundsWithoutMoving) {
  TBoxItem* a = Box({-50, -50, -30, -30});
  TBoxItem* b = Box({30, 30, 50, 50});
  canvas->SelectItems({a});
  Press(At({40, 40}));
  EXPECT_TRUE(canvas->IsMovingItems());
  EXPECT_EQ(Selected(), (std::vector<TControlCanvasItem*>{b}));
  Release(At({40, 40}));
  EXPECT_EQ(b->Bounds(), (TRectF{30, 30, 50, 50}));
  EXPECT_EQ(b->PrevBounds(), b->Bounds());
  EXPECT_EQ(b->BoundsOffset(), (TPointF{0, 0}));
  EXPECT_FALSE(canvas->IsMovingItems());
}

TEST_F(ControlCanvasTest, ClickOnEmptyGroundClearsTheSelection) {
  TBoxItem* a = Box({-50, -50, -30, -30});
  canvas->SelectItems({a});
  Click(At({0, 0}));
  EXPECT_TRUE(Selected().empty());
  // A point on an item's left-top edge touches it and selects it.
  Press(At({-50, -50}), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_TRUE(canvas->IsSelectRegion());
  Release(At({-50, -50}), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<TControlCanvasItem*>{a}));
}

TEST_F(ControlCanvasTest, ClicksWithModifiers) {
  TBoxItem* a = Box({-50, -50, -30, -30});
  TBoxItem* b = Box({30, 30, 50, 50});
  Click(At({-40, -40}));
  Click(At({40, 40}), Qt::ShiftModifier);  // Shift adds
  EXPECT_EQ(Selected(), (std::vector<TControlCanvasItem*>{a, b}));
  Click(At({-40, -40}), Qt::ControlModifier);  // Ctrl removes a selected item
  EXPECT_EQ(Selected(), (std::vector<TControlCanvasItem*>{b}));
  Click(At({-40, -40}), Qt::AltModifier);  // Alt never adds
  EXPECT_EQ(Selected(), (std::vector<TControlCanvasItem*>{b}));
  Click(At({-40, -40}), Qt::ControlModifier);  // Ctrl toggles back on
  EXPECT_EQ(Selected(), (std::vector<TControlCanvasItem*>{a, b}));
}

struct RegionCase {
  const char* name;
  Qt::KeyboardModifiers keys;
  std::vector<int> expected;  // indices of the boxes
};

class RegionSelection : public ControlCanvasTest, public testing::WithParamInterface<RegionCase> {};

TEST_P(RegionSelection, RubberBandWithModifier) {
  // Boxes 0 and 1 selected; the band covers boxes 1 and 2.
  std::vector<TBoxItem*> boxes{Box({-90, -90, -70, -70}), Box({-10, -10, 10, 10}), Box({20, 20, 40, 40}),
                               Box({70, 70, 90, 90})};
  canvas->SelectItems({boxes[0], boxes[1]});
  Drag(At({-20, -20}), At({50, 50}), Qt::LeftButton, GetParam().keys);
  std::vector<TControlCanvasItem*> expected;
  for (int i : GetParam().expected) expected.push_back(boxes[size_t(i)]);
  EXPECT_EQ(Selected(), expected);
}

INSTANTIATE_TEST_SUITE_P(Modifiers, RegionSelection,
                         testing::Values(RegionCase{"None", Qt::NoModifier, {1, 2}},
                                         RegionCase{"Shift", Qt::ShiftModifier, {0, 1, 2}},
                                         RegionCase{"Ctrl", Qt::ControlModifier, {0, 2}},
                                         RegionCase{"Alt", Qt::AltModifier, {0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlCanvasTest, RegionAcrossLevelsKeepsOnlyTheTopLevel) {
  TBoxItem* low = Box({-40, -40, -20, -20}, 2);
  TBoxItem* high = Box({20, 20, 40, 40}, 5);
  Drag(At({-60, -60}), At({60, 60}));
  EXPECT_EQ(Selected(), (std::vector<TControlCanvasItem*>{high}));
  EXPECT_FALSE(low->Selected());
  // An empty list or only negative levels count as level 0.
  TBoxItem* negative = Box({0, 0, 1, 1}, -3);
  canvas->SelectItems({negative});
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ControlCanvasTest, SelectItemsCallsSetSelectedOnlyForChanges) {
  struct TCountingItem : TBoxItem {
    using TBoxItem::TBoxItem;
    void SetSelected(bool value) override {
      ++Changes;
      TBoxItem::SetSelected(value);
    }
    int Changes = 0;
  };
  auto* a = canvas->CreateItem<TCountingItem>(TRectF{0, 0, 1, 1});
  auto* b = canvas->CreateItem<TCountingItem>(TRectF{2, 2, 3, 3});
  canvas->SelectItems({a, b});
  canvas->SelectItems({a, b, a});
  canvas->SelectItems({b});
  EXPECT_EQ(a->Changes, 2);
  EXPECT_EQ(b->Changes, 1);
}

TEST_F(ControlCanvasTest, HitPriorityAgainstDrawingOrder) {
  TBoxItem* first = Box({-20, -20, 20, 20}, 0, Qt::red);
  TBoxItem* second = Box({-10, -10, 30, 30}, 0, Qt::green);
  TBoxItem* upper = Box({60, 60, 80, 80}, 3, Qt::yellow);
  Box({50, 50, 90, 90}, 1, Qt::black);  // later in the list, lower level
  canvas->Paint();
  // Equal levels: the first in the list is hit, the later one is drawn on top.
  EXPECT_EQ(canvas->GetItemAt({0, 0}), first);
  EXPECT_EQ(PixelAt(At({0, 0})), QColor(Qt::green));
  EXPECT_EQ(canvas->GetItemAt({25, 25}), second);
  // A higher level wins the hit test and the drawing.
  EXPECT_EQ(canvas->GetItemAt({70, 70}), upper);
  EXPECT_EQ(PixelAt(At({70, 70})), QColor(Qt::yellow));
  EXPECT_EQ(canvas->GetItemAt({95, 0}), nullptr);
}

TEST_F(ControlCanvasTest, SelectedItemsAreDrawnAboveEveryLevel) {
  TBoxItem* low = Box({-20, -20, 20, 20}, 0, Qt::red);
  Box({-10, -10, 30, 30}, 7, Qt::green);
  canvas->Paint();
  EXPECT_EQ(PixelAt(At({0, 0})), QColor(Qt::green));
  canvas->SelectItems({low});
  canvas->Paint();
  EXPECT_EQ(PixelAt(At({0, 0})), QColor(Qt::red));
}

TEST_F(ControlCanvasTest, DragStopsAtTheEdgeOfBounds) {
  canvas->SetBounds({-100, -100, 100, 100});
  TBoxItem* a = Box({-10, -10, 10, 10});
  TBoxItem* b = Box({40, 0, 60, 20});
  canvas->SelectItems({a, b});
  Press(At({0, 0}));
  MoveTo(At({30, 10}));
  EXPECT_EQ(a->BoundsOffset(), (TPointF{30, 10}));  // a preview while the button is down
  EXPECT_EQ(a->Bounds(), (TRectF{-10, -10, 10, 10}));
  MoveTo(At({90, 10}));
  // b reaches the right edge first and stops the whole group there.
  EXPECT_EQ(b->BoundsOffset(), (TPointF{40, 10}));
  EXPECT_EQ(a->BoundsOffset(), (TPointF{40, 10}));
  Release(At({90, 10}));
  EXPECT_EQ(a->Bounds(), (TRectF{30, 0, 50, 20}));
  EXPECT_EQ(b->Bounds(), (TRectF{80, 10, 100, 30}));
  EXPECT_EQ(a->BoundsOffset(), (TPointF{0, 0}));
  EXPECT_EQ(a->PrevBounds(), (TRectF{-10, -10, 10, 10}));
  EXPECT_GE(a->Movings, 3);
}

TEST_F(ControlCanvasTest, AllZeroBoundsLimitTheDragButNotTheView) {
  canvas->SetBounds({0, 0, 0, 0});
  canvas->SetCenter({5000, -5000});
  canvas->Paint();
  EXPECT_EQ(canvas->Center(), (TPointF{5000, -5000}));  // CheckCenter leaves the view alone
  canvas->SetCenter({0, 0});
  TBoxItem* a = Box({0, 0, 10, 10});
  Drag(At({5, 5}), At({35, 35}));
  // The drag still clamps against the zero rectangle: the box already
  // reaches beyond it and goes no further.
  EXPECT_EQ(a->Bounds(), (TRectF{0, 0, 10, 10}));
  // A box beside the origin may be brought onto it, not past it.
  TBoxItem* p = Box({20, 20, 21, 21});
  Drag(At({20, 20}), At({-20, -20}));
  EXPECT_EQ(p->Bounds(), (TRectF{0, 0, 1, 1}));
}

TEST_F(ControlCanvasTest, ClickOutsideTheLimitsLeavesTheItemWhereItIs) {
  canvas->SetBounds({-50, -50, 50, 50});
  TBoxItem* a = Box({-80, 60, -70, 70});
  Click(At({-75, 65}));
  EXPECT_EQ(a->Bounds(), (TRectF{-80, 60, -70, 70}));
  EXPECT_EQ(a->BoundsOffset(), (TPointF{0, 0}));
  // Dragged further out it stays; dragged in it comes inside and stops at the edge.
  Drag(At({-75, 65}), At({-95, 85}));
  EXPECT_EQ(a->Bounds(), (TRectF{-80, 60, -70, 70}));
  Drag(At({-75, 65}), At({-5, 5}));
  EXPECT_EQ(a->Bounds(), (TRectF{-10, 0, 0, 10}));
  Drag(At({-5, 5}), At({-95, 95}));
  EXPECT_EQ(a->Bounds(), (TRectF{-50, 40, -40, 50}));
}

TEST_F(ControlCanvasTest, ViewStaysInsideBoundsWhenPainted) {
  canvas->SetBounds({-150, -150, 150, 150});
  canvas->SetCenter({1000, 0});
  canvas->Paint();
  EXPECT_EQ(canvas->Center(), (TPointF{50, 0}));
  EXPECT_FLOAT_EQ(canvas->RightBorder(), 150);
}

TEST_F(ControlCanvasTest, RightButtonPanKeepsTheWorldPointUnderTheMouse) {
  canvas->SetRotate(0.5);
  canvas->SetZoomX(2);
  canvas->SetZoomY(2);
  const QPoint start(60, 70);
  const TPointF grabbed = canvas->PixelToPoint(ToTPoint(start));
  Drag(start, {130, 110}, Qt::RightButton);
  const TPointF now = canvas->PixelToPoint({130, 110});
  EXPECT_NEAR(now.X, grabbed.X, 1e-3);
  EXPECT_NEAR(now.Y, grabbed.Y, 1e-3);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ControlCanvasTest, PanWithALockedAxisOnATurnedView) {
  canvas->SetRotate(M_PI / 3);
  canvas->SetVerticalMove(false);
  const TPointF before = canvas->Center();
  Drag({100, 100}, {140, 160}, Qt::RightButton);
  // The centre moved only along the screen's horizontal axis: its screen
  // position moved along X alone, against the mouse.
  const TViewTransform view = canvas->Transform();
  const TPointF moved = view.PointToPixelF(before) - TPointF{100, 100};
  EXPECT_NEAR(moved.X, 40, 1e-3);
  EXPECT_NEAR(moved.Y, 0, 1e-3);
}

TEST_F(ControlCanvasTest, PanNeedsTheOption) {
  canvas->SetOptions({});
  Drag({100, 100}, {140, 160}, Qt::RightButton);
  EXPECT_EQ(canvas->Center(), (TPointF{0, 0}));
}

TEST_F(ControlCanvasTest, MiddleButtonDoesNothing) {
  TBoxItem* a = Box({-10, -10, 10, 10});
  Drag(At({0, 0}), At({50, 50}), Qt::MiddleButton);
  EXPECT_FALSE(a->Selected());
  EXPECT_EQ(a->Bounds(), (TRectF{-10, -10, 10, 10}));
  EXPECT_EQ(canvas->Center(), (TPointF{0, 0}));
}

TEST_F(ControlCanvasTest, ItemsOutsideTheViewAreNotDrawn) {
  TBoxItem* inside = Box({-10, -10, 10, 10});
  TBoxItem* outside = Box({500, 500, 510, 510});
  TBoxItem* always = Box({500, 500, 510, 510});
  always->SetOptions(cioAlwaysDraw);
  TBoxItem* touching = Box({100, 0, 110, 10});  // touches the right border
  canvas->Paint();
  EXPECT_EQ(inside->Draws, 1);
  EXPECT_EQ(outside->Draws, 0);
  EXPECT_EQ(always->Draws, 1);
  EXPECT_EQ(touching->Draws, 1);
}

TEST_F(ControlCanvasTest, CornersOfATurnedViewAreDrawn) {
  canvas->SetRotate(M_PI / 4);
  // The world point at the screen's left-top corner lies outside the
  // borders, which ignore the turn; the item there must still be drawn.
  const TPointF corner = canvas->PixelToPoint({3, 3});
  TBoxItem* item = Box({corner.X - 1, corner.Y - 1, corner.X + 1, corner.Y + 1}, 0, Qt::red);
  canvas->Paint();
  EXPECT_EQ(item->Draws, 1);
}

TEST_F(ControlCanvasTest, NonFiniteBoundsAreNeitherDrawnNorHit) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  TBoxItem* a = Box({nan, nan, nan, nan});
  TBoxItem* b = Box({-inf, -inf, inf, inf});
  TBoxItem* c = Box({-10, nan, 10, 10});
  canvas->Paint();
  EXPECT_EQ(a->Draws + b->Draws + c->Draws, 0);
  EXPECT_EQ(canvas->GetItemAt({0, 0}), nullptr);
  Drag(At({-50, -50}), At({50, 50}));
  EXPECT_TRUE(Selected().empty());
  // Selected by the program, dragged and framed: nothing breaks.
  canvas->SetOptions(canvas->Options() | ccoSelectionFrame);
  for (TBoxItem* item : {a, b, c}) item->SetOptions(TControlCanvasItemOptions(cioCanSelected) | cioSelectionFrame);
  canvas->SelectItems({a, b, c});
  canvas->Paint();
  EXPECT_FALSE(canvas->SelectedRegionFramePainted());
  Press(At({0, 0}));
  MoveTo(At({10, 10}));
  canvas->MoveItems();
  Release(At({10, 10}));
  // Finite but huge: framed at the edge of the pixel range without overflow.
  auto* huge = dynamic_cast<TControlCanvasItem*>(canvas->AddItem());
  huge->SetBounds({-1e30f, -1e30f, 1e30f, 1e30f});
  huge->SetOptions(TControlCanvasItemOptions(cioCanSelected) | cioSelectionFrame);
  canvas->SelectItems({huge});
  canvas->Paint();
  EXPECT_TRUE(canvas->SelectedRegionFramePainted());
  EXPECT_EQ(canvas->GetFrameOperAt({0, 0}), sfoNone);
}

TEST_F(ControlCanvasTest, ZeroZoomAndAxisFactorsDoNotHangOrCrash) {
  Box({-10, -10, 10, 10});
  for (TPointF factors : {TPointF{0, 0}, TPointF{1, 0}}) {
    canvas->SetZoomX(factors.X);
    canvas->SetZoomY(factors.Y);
    canvas->Paint();
    Drag({10, 10}, {150, 150});
    Drag({10, 10}, {150, 150}, Qt::RightButton);
    EXPECT_TRUE(std::isfinite(canvas->Center().X) && std::isfinite(canvas->Center().Y));
  }
  canvas->SetZoomX(1);
  canvas->SetZoomY(1);
  canvas->SetVector({0, 0});
  canvas->Paint();
  Drag({10, 10}, {150, 150}, Qt::RightButton);
  EXPECT_TRUE(std::isfinite(canvas->Center().X));
}

TEST_F(ControlCanvasTest, RubberBandIsTranslucentSelectionColour) {
  canvas->SetColor(RGBColor(255, 255, 255));
  canvas->SetSelectionColor(RGBColor(0, 0, 255));
  Press({20, 20});
  MoveTo({40, 30});  // the band shows once the mouse has moved
  MoveTo({60, 50});
  // Painted during the gesture: 64/255 of blue over white.
  const QColor inside = PixelAt({40, 35});
  EXPECT_NEAR(inside.blue(), 255, 1);
  EXPECT_NEAR(inside.red(), 255 - 64, 2);
  EXPECT_EQ(PixelAt({60, 50}), inside);  // the band covers both corners
  EXPECT_EQ(PixelAt({61, 50}), QColor(Qt::white));
  Release({60, 50});
  EXPECT_EQ(PixelAt({40, 35}), QColor(Qt::white));
}

TEST_F(ControlCanvasTest, CursorFollowsTheHover) {
  Box({-10, -10, 10, 10});
  MoveTo(At({0, 0}));
  EXPECT_EQ(canvas->Cursor(), crSizeAll);
  MoveTo(At({50, 50}));
  EXPECT_EQ(canvas->Cursor(), crDefault);
}

TEST_F(ControlCanvasTest, BorderSettersMoveOnlyTheCentre) {
  canvas->SetZoomX(2);
  canvas->SetZoomY(4);
  canvas->SetVector({1, -1});
  canvas->SetLeftBorder(10);
  EXPECT_FLOAT_EQ(canvas->LeftBorder(), 10);
  EXPECT_FLOAT_EQ(canvas->RightBorder(), 110);
  canvas->SetTopBorder(20);
  EXPECT_FLOAT_EQ(canvas->TopBorder(), 20);
  EXPECT_FLOAT_EQ(canvas->BottomBorder(), -30);  // upward Y: top is the larger Y
  EXPECT_EQ(canvas->Border(), (TRectF{10, 20, 110, -30}));
}

}  // namespace
