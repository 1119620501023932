/*
 * Drives a canvas through painting, item ownership and mouse input, using small item and canvas
 * subclasses that leave a trace of what was called. Recording items write to a log owned by the
 * test, counted items raise a counter when destroyed, and the mouse canvas lists its hooks. The
 * tests then compare these traces with the exact expected order. The canvas belongs to the fixture
 * and so outlives a test's local variables, which matters for items that point at them.
 */
#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Writes "name:stage" into a shared log at every Draw.
class TRecordingItem : public TItemsCanvasItem {
 public:
  TRecordingItem(TItemsCanvas* canvas, Log* log, std::string name, int32_t level)
      : TItemsCanvasItem(canvas), FLog(log), FName(std::move(name)) {
    // The level is set before CreateItem returns, so the item never takes part in a paint at
    // another level.
    FLevel = level;
  }
  void Draw(QPainter&, uint8_t stage) override { FLog->push_back(FName + ":" + std::to_string(stage)); }

 private:
  Log* FLog;
  std::string FName;
};

// Counts its destruction.
class TCountedItem : public TItemsCanvasItem {
 public:
  TCountedItem(TItemsCanvas* canvas, int* deaths) : TItemsCanvasItem(canvas), FDeaths(deaths) {}
  // This writes through the pointer, so a counted item must be destroyed while the test's local
  // counter still exists. Both tests that use it see to that before they end.
  ~TCountedItem() override { ++*FDeaths; }

 private:
  int* FDeaths;
};

// Records the hooks with the mouse state they see.
class TMouseCanvas : public TItemsCanvas {
 public:
  using TItemsCanvas::TItemsCanvas;
  void DoMouseDown() override { Hooks.push_back("down"); }
  void DoMouseDblClick() override { Hooks.push_back("dbl"); }
  void DoMouseMove() override {
    Hooks.push_back("move");
    // Copied during the hook, since by the time MouseMove has returned the previous position is
    // already the new one.
    PrevSeen = MousePrevPos();
  }
  void DoMouseUp() override {
    // The suffixes tell which flags are still set while the hook runs. "up+moved" means the button
    // already counts as released but the movement is still known.
    Hooks.push_back(std::string("up") + (IsMouseDown() ? "+down" : "") + (IsMouseMoved() ? "+moved" : ""));
  }
  Log Hooks;
  TPoint PrevSeen;
};

class ItemsCanvasTest : public testing::Test, public CanvasFixture {};

TEST_F(ItemsCanvasTest, PaintOrderOfStagesAndLevels) {
  TItemsCanvas* canvas = MakeCanvas<TItemsCanvas>();
  Log log;
  // Created first but at level 2, so it must still be drawn after the level 0 items. Items of one
  // level keep their order of creation, as b0 before c0 shows.
  canvas->CreateItem<TRecordingItem>(&log, "a2", 2);
  canvas->CreateItem<TRecordingItem>(&log, "b0", 0);
  // Levels -1 and 10 are both missing from the expected log, while 0 and 9 are drawn: an item
  // outside that range is skipped at all stages.
  canvas->CreateItem<TRecordingItem>(&log, "low", -1);
  canvas->CreateItem<TRecordingItem>(&log, "c0", 0);
  canvas->CreateItem<TRecordingItem>(&log, "high", 10);
  canvas->CreateItem<TRecordingItem>(&log, "d9", 9);
  canvas->Paint();
  const Log expected{"b0:0", "c0:0", "a2:0", "d9:0",                                  // stage 0, levels up
                     "b0:1", "c0:1", "b0:2", "c0:2", "b0:3", "c0:3",                  // level 0: 1, 2, 3
                     "a2:1", "a2:2", "a2:3", "d9:1", "d9:2", "d9:3",                  // levels 2 and 9
                     "b0:4", "c0:4", "a2:4", "d9:4"};                                 // stage 4
  EXPECT_EQ(log, expected);
}

TEST_F(ItemsCanvasTest, PaintEventsAroundTheFrameAndNestedPaintReturns) {
  TItemsCanvas* canvas = MakeCanvas<TItemsCanvas>();
  Log log;
  canvas->CreateItem<TRecordingItem>(&log, "item", 0);
  canvas->SetOnPaint([&](TItemsCanvas*) { log.push_back("paint"); });
  canvas->SetOnPaintCanvasBefore([&](TItemsCanvas* sender) {
    EXPECT_EQ(sender, canvas);
    log.push_back("before");
    sender->Paint();  // nested: returns without drawing
  });
  canvas->SetOnPaintCanvasAfter([&](TItemsCanvas*) { log.push_back("after"); });
  canvas->Paint();
  // A single "paint" and a single "before" also show that the nested call fired no events, which
  // would otherwise recurse without end.
  EXPECT_EQ(log, (Log{"paint", "before", "item:0", "item:1", "item:2", "item:3", "item:4", "after"}));
  EXPECT_FALSE(canvas->IsPainting());
}

TEST_F(ItemsCanvasTest, PaintedFrameReachesTheScreen) {
  TControlCanvas* canvas = MakeCanvas<TControlCanvas>(100, 80);
  canvas->SetColor(RGBColor(255, 255, 0));
  canvas->CreateItem<TBoxItem>(TRectF{-10, -10, 10, 10}, QColor(Qt::red));
  canvas->Paint();
  // The world origin falls on the middle of the 100 by 80 view, so the box around it covers (50,
  // 40) and the corner keeps the background colour.
  EXPECT_EQ(PixelAt({50, 40}), QColor(Qt::red));
  EXPECT_EQ(PixelAt({2, 2}), QColor(255, 255, 0));
  // Grabbing renders the widget itself, so this checks what its paint event shows.
  const QImage shown = canvas->grab().toImage();
  EXPECT_EQ(shown.pixelColor(50, 40), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(2, 2), QColor(255, 255, 0));
}

TEST_F(ItemsCanvasTest, OwnershipOfItems) {
  TItemsCanvas* canvas = MakeCanvas<TItemsCanvas>();
  int deaths = 0;
  TItemsCanvasItem* plain = canvas->AddItem();
  auto* a = canvas->CreateItem<TCountedItem>(&deaths);
  auto* b = canvas->CreateItem<TCountedItem>(&deaths);
  auto* c = canvas->CreateItem<TCountedItem>(&deaths);
  EXPECT_EQ(plain->Canvas(), canvas);
  EXPECT_EQ(plain->Level(), 0);
  EXPECT_EQ(plain->Bounds(), TRectF{});
  EXPECT_EQ(canvas->ItemCount(), 4);
  // The plain item is on the list too but is not of the class, so it is left out. The others come
  // in list order.
  EXPECT_EQ(canvas->GetItemsByClass(IsItemOfClass<TCountedItem>),
            (std::vector<TItemsCanvasItem*>{a, b, c}));
  EXPECT_EQ(canvas->ItemsOfClass<TCountedItem>(), (std::vector<TCountedItem*>{a, b, c}));

  canvas->DeleteItem(b);
  EXPECT_EQ(deaths, 1);
  // This item lives on the stack, so the canvas must ignore it rather than free it. In the mixed
  // list below only c and a go, which takes the count from 1 to 3.
  TItemsCanvasItem stranger(canvas);  // never on the list
  canvas->DeleteItem(&stranger);
  canvas->DeleteItems({c, &stranger, a});
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(canvas->ItemCount(), 1);

  // The new item is built before the old one is freed, so their addresses cannot coincide and the
  // comparison below is meaningful.
  canvas->SetItem(0, std::make_unique<TCountedItem>(canvas, &deaths));
  EXPECT_NE(canvas->GetItem(0), plain);
  // Besides testing replacement, this removes the last counted item before the counter goes out of
  // scope.
  canvas->SetItem(0, std::make_unique<TItemsCanvasItem>(canvas));
  EXPECT_EQ(deaths, 4);  // replacing frees the previous entry
  EXPECT_THROW(canvas->GetItem(1), std::out_of_range);
  EXPECT_THROW(canvas->GetItem(-1), std::out_of_range);
  EXPECT_THROW(canvas->SetItem(1, nullptr), std::out_of_range);
}

TEST_F(ItemsCanvasTest, ItemsAreFreedWithTheCanvas) {
  TItemsCanvas* canvas = MakeCanvas<TItemsCanvas>();
  int deaths = 0;
  canvas->CreateItem<TCountedItem>(&deaths);
  canvas->CreateItem<TCountedItem>(&deaths);
  // Destroying the canvas here, not in the fixture's teardown, lets the counter be read
  // afterwards.
  Canvas.reset();
  EXPECT_EQ(deaths, 2);
}

TEST_F(ItemsCanvasTest, RotateSetterAndBoundsResult) {
  TItemsCanvas* canvas = MakeCanvas<TItemsCanvas>();
  // Angles are brought into the range from 0 up to but not including a full turn: -π/2 becomes
  // 3π/2, 5π becomes π, and exactly one turn becomes 0.
  canvas->SetRotate(-M_PI / 2);
  EXPECT_NEAR(canvas->Rotate(), 3 * M_PI / 2, 1e-6);
  canvas->SetRotate(5 * M_PI);
  EXPECT_NEAR(canvas->Rotate(), M_PI, 1e-6);
  canvas->SetRotate(kTwoPi);
  EXPECT_EQ(canvas->Rotate(), 0);
  TItemsCanvasItem* item = canvas->AddItem();
  item->SetBounds({1, 2, 3, 4});
  item->SetBoundsOffset({10, 20});
  // The offset is added to both corners, 1 + 10 and 3 + 10 across, 2 + 20 and 4 + 20 down, while
  // the stored bounds stay as they were.
  EXPECT_EQ(item->BoundsResult(), (TRectF{11, 22, 13, 24}));
  EXPECT_EQ(item->Bounds(), (TRectF{1, 2, 3, 4}));
}

TEST_F(ItemsCanvasTest, MouseStateOfAGesture) {
  auto* canvas = MakeCanvas<TMouseCanvas>(100, 100);
  canvas->SetZoomX(2);
  canvas->SetZoomY(2);
  canvas->SetCenter({10, 0});
  Press({60, 60}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_TRUE(canvas->IsMouseDown());
  EXPECT_FALSE(canvas->IsMouseMoved());
  EXPECT_EQ(canvas->MouseDownPos(), (TPoint{60, 60}));
  // World position is the distance from the view's middle divided by the zoom, plus the centre:
  // (60 - 50) / 2 + 10 = 15 and (60 - 50) / 2 + 0 = 5.
  EXPECT_EQ(canvas->MouseDownPosF(), (TPointF{15, 5}));
  EXPECT_EQ(canvas->MouseDownButton(), mbLeft);
  EXPECT_TRUE(canvas->MouseDownShift().testFlag(ssShift));
  EXPECT_TRUE(canvas->MouseDownShift().testFlag(ssLeft));
  MoveTo({70, 60});
  EXPECT_EQ(canvas->PrevSeen, (TPoint{60, 60}));  // the hook still sees the previous position
  EXPECT_EQ(canvas->MousePrevPos(), (TPoint{70, 60}));
  // The up position follows the moves and does not wait for the release: (70 - 50) / 2 + 10 = 20.
  EXPECT_EQ(canvas->MouseUpPosF(), (TPointF{20, 5}));
  EXPECT_TRUE(canvas->IsMouseMoved());
  Release({70, 60});
  EXPECT_FALSE(canvas->IsMouseDown());
  EXPECT_FALSE(canvas->IsMouseMoved());
  EXPECT_EQ(canvas->Hooks, (Log{"down", "move", "up+moved"}));
}

TEST_F(ItemsCanvasTest, DoubleClickAndStrayRelease) {
  auto* canvas = MakeCanvas<TMouseCanvas>(100, 100);
  // A widget sees a double click as press, release, double click, release.
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, {20, 20});
  // This call yields only "dbl", which is why the release after it is sent separately to get the
  // second "up".
  QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, {20, 20});
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, {20, 20});
  EXPECT_TRUE(canvas->MouseDownShift().testFlag(ssDouble));
  EXPECT_EQ(canvas->Hooks, (Log{"down", "up", "dbl", "up"}));
  canvas->Hooks.clear();
  // A release whose press happened elsewhere runs no hook.
  canvas->MouseUp(mbLeft, {}, 5, 5);
  EXPECT_TRUE(canvas->Hooks.empty());
  // The stray release must not store its position either.
  EXPECT_NE(canvas->MouseUpPos(), (TPoint{5, 5}));
  // A move to the same position marks the gesture moved but calls nothing.
  Press({30, 30});
  canvas->MouseMove(ssLeft, 30, 30);
  EXPECT_TRUE(canvas->IsMouseMoved());
  EXPECT_EQ(canvas->Hooks, (Log{"down"}));
  Release({30, 30});
}

TEST_F(ItemsCanvasTest, EventsFireBeforeTheState) {
  auto* canvas = MakeCanvas<TMouseCanvas>(100, 100);
  // Starts as true so that the test also fails if the handler is never called.
  bool downSeen = true;
  canvas->SetOnMouseDown([&](TItemsCanvas* c, TMouseButton b, TShiftState, int32_t x, int32_t y) {
    downSeen = c->IsMouseDown();
    EXPECT_EQ(b, mbRight);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
  });
  Press({7, 9}, Qt::RightButton);
  EXPECT_FALSE(downSeen);
  EXPECT_EQ(canvas->MouseDownButton(), mbRight);
  Release({7, 9}, Qt::RightButton);
}

}  // namespace
