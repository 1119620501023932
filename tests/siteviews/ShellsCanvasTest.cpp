/*
 * Drives a place canvas with mouse gestures to check which states let a shell be moved or turned,
 * and how shells are matched to their items. The fixture brings up the host and view, then each
 * test sets the state, drags, and compares the shell's values with the log of host events. The log
 * gathers everything since it was last cleared, so it has to be cleared after the setup and before
 * the gesture.
 */
#include "SiteViewsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using siteviews_test::SiteHostFixture;

constexpr double kPi = 3.14159265358979323846;

struct ShellsCanvasTest : ::testing::Test, SiteHostFixture {
  // The host and view already exist here, since the base fixture is constructed first. Refresh
  // brings the new shell onto the canvas, and clearing the log drops the events of this setup.
  ShellsCanvasTest() {
    model = Project().AddModel("Fan", RGBColor(200, 40, 40));
    shell = Project().AddShell(model, 10, 5, 0.5, 0);
    view->Refresh();
    log.clear();
  }
  skylance::ShellModel* model;
  skylance::Shell* shell;
};

// When stopped, the shell moves even if the host refuses. When playing, it moves only in edit mode
// and only if the host does not refuse.
TEST_F(ShellsCanvasTest, MoveGateInAllStatesOfPlayingEditModeAndAnswer) {
  struct Case {
    bool playing, editMode, refuse;
    bool moves;
  } cases[] = {
      {false, false, true, true},  {false, true, true, true},   {true, false, false, false},
      {true, true, false, true},   {true, true, true, false},   {false, false, false, true},
  };
  bool refuse = false;
  // The handler writes its answer through the event's data pointer. It captures refuse by
  // reference, so each case changes the answer without subscribing again.
  host->events().SubscribeHost(evMoveQuery, [&refuse](const TGUID&, void* data) {
    *static_cast<bool*>(data) = refuse;
  });
  for (const Case& c : cases) {
    shell->SetX(10);
    shell->SetY(5);
    view->Refresh();
    host->editor().SetPlaying(c.playing);
    Project().SetEditModeActive(c.editMode);
    refuse = c.refuse;
    log.clear();
    // Three steps make one press, three moves and one release, which gives the five queries and,
    // when moving is allowed, four changes expected below.
    Drag(Pixel({10, 5}), Pixel({20, 5}), 3);
    const bool moved = std::fabs(shell->X() - 20) < 0.01;
    EXPECT_EQ(moved, c.moves) << c.playing << c.editMode << c.refuse;
    if (!moved) {
      // A blocked drag must leave the shell exactly in place, not merely short of the target.
      EXPECT_DOUBLE_EQ(shell->X(), 10);
    }
    // One query at the press, each move and the drop; a project-changed event
    // after each step carried out that moved something (each move and the
    // drop, not the press), none otherwise.
    EXPECT_EQ(Count("query"), 5);
    // A press that selects the product raises only the selection's event.
    EXPECT_EQ(Count("changed"), c.moves ? 4 : 0);
  }
}

// Turning is stricter than moving: it needs the host stopped and edit mode off.
TEST_F(ShellsCanvasTest, TransformGateInAllFourStatesOfPlayingAndEditMode) {
  struct Case {
    bool playing, editMode;
    bool turns;
  } cases[] = {{false, false, true}, {false, true, false}, {true, false, false}, {true, true, false}};
  for (const Case& c : cases) {
    // The click that selects the shell is made in the same open state for every case. The state
    // under test is set only just before the handle is dragged.
    host->editor().SetPlaying(false);
    Project().SetEditModeActive(false);
    shell->SetRotation(0);
    view->Refresh();
    Press(Pixel({10, 5}));
    Release(Pixel({10, 5}));
    Canvas()->Paint();  // the frame is painted: its handles can be hit
    ASSERT_TRUE(Canvas()->SelectedRegionFramePainted());
    const TRect frame = Canvas()->SelectedRegionFrame();
    const QPoint center = Pixel({10, 5});
    const QPoint handle(frame.Right, frame.Bottom);
    // A quarter turn counter-clockwise on screen about the product.
    const QPoint d = handle - center;
    // Screen y grows downwards, so (x, y) becomes (y, -x): an offset of (30, 20), lower right,
    // goes to (20, -30), upper right.
    const QPoint turned = center + QPoint(d.y(), -d.x());
    host->editor().SetPlaying(c.playing);
    Project().SetEditModeActive(c.editMode);
    log.clear();
    Drag(handle, turned, 4);
    if (c.turns)
      EXPECT_NEAR(shell->Rotation(), kPi / 2, 0.05) << c.playing << c.editMode;
    else
      EXPECT_EQ(shell->Rotation(), 0) << c.playing << c.editMode;
    // Four moves and the drop each report a change.
    EXPECT_EQ(Count("changed"), c.turns ? 5 : 0) << c.playing << c.editMode;
    // The gate leaves no preview behind.
    EXPECT_EQ(Canvas()->GetPlaceItemByData(shell)->RotateAngleOffset(), 0);
  }
}

TEST_F(ShellsCanvasTest, ItemsAreFoundByShellIdentityTheLaterOfTwoWinning) {
  TPlaceItem* first = Canvas()->GetPlaceItemByData(shell);
  ASSERT_NE(first, nullptr);
  const int32_t firstIndex = Canvas()->GetPlaceItemIndexByData(shell);
  EXPECT_EQ(Canvas()->GetItem(firstIndex), first);
  // A second item for the same shell is added at the end of the list, so it hides the first until
  // it is deleted.
  TPlaceItem* second = Canvas()->AddPlaceItem();
  second->SetData(shell);
  EXPECT_EQ(Canvas()->GetPlaceItemByData(shell), second);
  EXPECT_EQ(Canvas()->GetPlaceItemIndexByData(shell), Canvas()->ItemCount() - 1);
  Canvas()->DeleteItem(second);
  EXPECT_EQ(Canvas()->GetPlaceItemByData(shell), first);

  // No refresh follows, so the canvas has no item for this shell yet.
  skylance::Shell* other = Project().AddShell(model, 1, 1);
  EXPECT_EQ(Canvas()->GetPlaceItemByData(other), nullptr);
  EXPECT_EQ(Canvas()->GetPlaceItemIndexByData(other), -1);
  EXPECT_EQ(Canvas()->GetPlaceItemByData(nullptr), nullptr);
}

// Reads the option bits only; no drag is run.
TEST_F(ShellsCanvasTest, TheCanvasDoesNotRepaintItselfAfterDragSteps) {
  EXPECT_FALSE(Canvas()->Options() & ccoPaintOnMovingItems);
  EXPECT_TRUE(Canvas()->Options() & ccoSelectionFrame);
}

}  // namespace
