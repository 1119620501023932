/*
 * Checks what the plan canvas paints and what mouse gestures on it write back to the project.
 * Tests place shells at pixel offsets from the view's centre, call Refresh to bring the canvas up
 * to date, and then read caption groups or single pixels of the painted image. Those readings
 * belong to the last paint, so a change has to be followed by a refresh before it is checked. The
 * gesture tests run the other way: they send mouse input in pixels and compare the shells, the
 * editor's selection or the event log afterwards.
 */
#include "SiteViewsTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>

namespace {

using siteviews_test::SiteHostFixture;

constexpr double kPi = 3.14159265358979323846;
// Tilts and rotations of a shell are in radians; the cases state them in degrees.
double Deg(double d) { return d / 180.0 * kPi; }

struct PlaceCanvasTest : ::testing::Test, SiteHostFixture {
  PlaceCanvasTest() {
    // Names come back as caption lines and colours as arrow pixels, so the expected values in the
    // tests repeat the ones given here.
    fan = Project().AddModel("Fan", RGBColor(200, 40, 40));
    cake = Project().AddModel("Cake", RGBColor(40, 40, 200));
    comet = Project().AddModel("Comet", RGBColor(40, 160, 40));
    // A clean background: no grid lines across the pixels read back.
    view->PlaceGrid()->SetHorizontal(false);
    view->PlaceGrid()->SetVertical(false);
  }
  // Products on the plan placed in whole pixels from the view's centre.
  skylance::Shell* AddAtPixels(skylance::ShellModel* model, int dx, int dy, double tilt = 0) {
    // Screen y grows downwards and plan y upwards, hence the minus on dy. At the starting zoom of
    // 5 pixels per metre, dy = -40 gives y = 8, which the arrow tests look up as Pixel({0, 8}).
    // ZoomX serves both axes, so the offsets hold while the two zooms are equal.
    const float zoom = Canvas()->ZoomX();
    return Project().AddShell(model, dx / zoom, -dy / zoom, tilt, 0);
  }
  // Reads the first Count entries of a group as name and number pairs, in the group's own order.
  // The index is not checked, so tests assert the number of groups first.
  std::vector<std::pair<std::string, int>> GroupLines(int group) const {
    std::vector<std::pair<std::string, int>> lines;
    const auto& g = *Canvas()->ShellsCaptions().Groups()[size_t(group)];
    for (int i = 0; i < g.Count; ++i) lines.push_back({g.Items[size_t(i)].toStdString(), g.ItemCounts[size_t(i)]});
    return lines;
  }
  QRgb PixelAt(QPoint p) const { return Canvas()->Image().pixel(p); }

  skylance::ShellModel* fan;
  skylance::ShellModel* cake;
  skylance::ShellModel* comet;
};

using Lines = std::vector<std::pair<std::string, int>>;

// Groups are numbered in the order they were opened, which follows the order of adding. The
// sequence of the calls below is therefore part of the expected result.
TEST_F(PlaceCanvasTest, CaptionGroupsByPixelDistanceFromTheAnchor) {
  AddAtPixels(fan, 0, 0);
  AddAtPixels(fan, 3, 0);      // 3 px: joins
  AddAtPixels(fan, -40, 0);
  AddAtPixels(cake, -36, 0);   // 4 px from the anchor: joins
  AddAtPixels(comet, -32, 0);  // 8 px from the anchor, 4 from the cake: a new group
  AddAtPixels(fan, 40, 0);
  // Offsets of 3 and 4 pixels make a distance of exactly 5, and the limit is strict: a product
  // joins below 5 pixels, not at 5.
  AddAtPixels(fan, 43, 4);     // exactly 5 px: a new group
  view->Refresh();
  ASSERT_EQ(Canvas()->ShellsCaptions().Count(), 5);
  EXPECT_EQ(GroupLines(0), (Lines{{"Fan", 2}}));
  EXPECT_EQ(GroupLines(1), (Lines{{"Fan", 1}, {"Cake", 1}}));
  EXPECT_EQ(GroupLines(2), (Lines{{"Comet", 1}}));
  EXPECT_EQ(GroupLines(3), (Lines{{"Fan", 1}}));
  EXPECT_EQ(GroupLines(4), (Lines{{"Fan", 1}}));
  // The anchor is the pixel of the product that opened the group.
  const QPoint c = Pixel({0, 0});
  // The cake at -36 joined this group without shifting it; the position stays at the fan's -40.
  EXPECT_EQ(Canvas()->ShellsCaptions().Groups()[1]->Pos, (TPoint{c.x() - 40, c.y()}));
}

// The groups of one paint are kept for the next when nothing they come from
// changed; every change of a position, a name, a model or the zoom shows.
TEST_F(PlaceCanvasTest, CaptionGroupsFollowEveryChangeBetweenPaints) {
  // Added first, so it keeps opening group 0 through all the steps below, wherever it is moved.
  skylance::Shell* a = AddAtPixels(fan, 0, 0);
  AddAtPixels(fan, 3, 0);
  AddAtPixels(cake, 40, 0);
  view->Refresh();
  ASSERT_EQ(Canvas()->ShellsCaptions().Count(), 2);
  EXPECT_EQ(GroupLines(0), (Lines{{"Fan", 2}}));
  // A deep copy, so that the next paint cannot alter the frame it is compared with.
  const QImage first = Canvas()->Image().copy();
  view->Refresh();
  ASSERT_EQ(Canvas()->ShellsCaptions().Count(), 2);
  EXPECT_EQ(GroupLines(0), (Lines{{"Fan", 2}}));
  EXPECT_EQ(Canvas()->Image(), first) << "the same plan paints the same frame";

  a->SetX(20 / Canvas()->ZoomX());  // 20 px to the right: a group of its own
  view->Refresh();
  ASSERT_EQ(Canvas()->ShellsCaptions().Count(), 3);
  EXPECT_EQ(GroupLines(0), (Lines{{"Fan", 1}}));
  EXPECT_EQ(GroupLines(1), (Lines{{"Fan", 1}}));

  fan->SetName("Fountain");  // renamed in place: the same record, another name
  view->Refresh();
  EXPECT_EQ(GroupLines(0), (Lines{{"Fountain", 1}}));
  EXPECT_EQ(GroupLines(1), (Lines{{"Fountain", 1}}));
  EXPECT_EQ(GroupLines(2), (Lines{{"Cake", 1}}));

  // Changes one shell's model, where the step before renamed a model shared by two shells. The
  // other fan must keep its caption.
  a->SetModel(cake);
  view->Refresh();
  EXPECT_EQ(GroupLines(0), (Lines{{"Cake", 1}}));
  EXPECT_EQ(GroupLines(1), (Lines{{"Fountain", 1}}));

  // The zoom drops from 5 to 0.5 pixels per metre. The products at 4, 0.6 and 8 metres then lie at
  // about 2, 0.3 and 4 pixels, all less than 5 from the first one. Its model's name leads the
  // list, and the last product adds to that line, giving Cake 2 and Fountain 1.
  Canvas()->SetZoomX(Canvas()->ZoomX() / 10);  // everything within 5 px: one group
  Canvas()->SetZoomY(Canvas()->ZoomY() / 10);
  view->Refresh();
  ASSERT_EQ(Canvas()->ShellsCaptions().Count(), 1);
  EXPECT_EQ(GroupLines(0), (Lines{{"Cake", 2}, {"Fountain", 1}}));
  const QImage merged = Canvas()->Image().copy();
  view->Refresh();
  EXPECT_EQ(Canvas()->Image(), merged);
}

TEST_F(PlaceCanvasTest, CaptionsOfSelectedProductsOnlyWhenNotAlways) {
  skylance::Shell* a = AddAtPixels(fan, 0, 0);
  AddAtPixels(fan, 2, 0);
  PlaceCaptionsAlways = false;
  PlaceCaptionsSelected = true;
  view->Refresh();
  // Nothing is selected yet, so no group is opened. Once one of the two is selected, the count of
  // 1 shows that its neighbour 2 pixels away is not counted with it.
  EXPECT_EQ(Canvas()->ShellsCaptions().Count(), 0);
  host->editor().Selection()->Add(a);
  view->Refresh();
  ASSERT_EQ(Canvas()->ShellsCaptions().Count(), 1);
  EXPECT_EQ(GroupLines(0), (Lines{{"Fan", 1}}));
}

TEST_F(PlaceCanvasTest, CaptionTextIsDrawnBelowTheProduct) {
  AddAtPixels(fan, -100, 0);
  view->Refresh();
  const QPoint p = Pixel({-100 / 5.0f, 0});
  // Sampled 60 pixels below the product, well past the rows searched for text.
  const QRgb background = PixelAt(p + QPoint(0, 60));
  int inked = 0;
  for (int y = p.y() + 6; y < p.y() + 20; ++y)
    for (int x = p.x(); x < p.x() + 40; ++x) inked += PixelAt({x, y}) != background;
  EXPECT_GT(inked, 10);
  // Nothing of the caption above the product's mark.
  int above = 0;
  for (int y = p.y() - 20; y < p.y() - 6; ++y)
    for (int x = p.x(); x < p.x() + 40; ++x) above += PixelAt({x, y}) != background;
  EXPECT_EQ(above, 0);
}

// Each case brackets the arrow's tip: a pixel just inside its length has the arrow's colour and
// one just beyond it has not. With the shell unrotated, a positive tilt points left and a negative
// one right.
TEST_F(PlaceCanvasTest, FiringAngleArrowsByTilt) {
  PlaceCaptionsAlways = false;  // no caption pixels near the arrows
  struct Case {
    double tiltDegrees;
    int inkedAt;     // pixels along the row from the product (negative: left)
    int blankAt;
  } cases[] = {
      {60, -60, -70},   // 64 px to the left
      {-30, 50, 57},    // 53.33 px to the right
      {30, -50, -57},
  };
  for (const Case& c : cases) {
    // Empties the plan before each case, so that no arrow of an earlier case is left on the row
    // being read.
    for (const auto& item : Canvas()->ItemsOfClass<TPlaceItem>()) Project().Shells()->Remove(item->Data());
    AddAtPixels(fan, 0, -40, Deg(c.tiltDegrees));
    view->Refresh();
    const QPoint p = Pixel({0, 8});
    // When arrows are shown for all products, they are drawn in the model's colour mixed with the
    // grid's, not in the pure model colour.
    const QColor arrow = ToQColor(MixColors(RGBColor(200, 40, 40), Canvas()->Palette().Grid, 30));
    EXPECT_EQ(QColor(PixelAt(p + QPoint(c.inkedAt, 0))), arrow) << c.tiltDegrees;
    EXPECT_NE(QColor(PixelAt(p + QPoint(c.blankAt, 0))), arrow) << c.tiltDegrees;
    // The mirrored pixel must not be inked, which proves the direction and not just the length.
    EXPECT_NE(QColor(PixelAt(p - QPoint(c.inkedAt, 0))), arrow) << c.tiltDegrees;
  }
  // 0.4 degrees rounds to 0: no arrow on either side.
  for (const auto& item : Canvas()->ItemsOfClass<TPlaceItem>()) Project().Shells()->Remove(item->Data());
  AddAtPixels(fan, 0, -40, Deg(0.4));
  view->Refresh();
  const QPoint p = Pixel({0, 8});
  // Taken 100 pixels out on the same row, beyond the longest arrow in the cases above (64 pixels).
  const QRgb background = PixelAt(p + QPoint(100, 0));
  for (int dx : {-40, -20, -8, 8, 20, 40}) EXPECT_EQ(PixelAt(p + QPoint(dx, 0)), background) << dx;
}

// One product repainted while its tilt, rotation, model colour and the zoom
// change under it: its arrow follows every change.
TEST_F(PlaceCanvasTest, ArrowOfOneProductFollowsEveryChangeBetweenPaints) {
  PlaceCaptionsAlways = false;
  skylance::Shell* s = AddAtPixels(fan, 0, -40, Deg(60));
  const auto pen = [this](TColor model) { return ToQColor(MixColors(model, Canvas()->Palette().Grid, 30)); };
  // The steps build on each other: every one changes the state left by those before it, so their
  // order matters. For example, a tilt of -60 degrees points right until the half turn flips it to
  // the left, and the shorter tilt after that still points left.
  struct Step {
    const char* change;
    std::function<void()> apply;
    int inkedAt;  // pixels along the product's row (negative: left)
    int blankAt;
    TColor model;
  } steps[] = {
      {"first paint", [] {}, -60, -70, RGBColor(200, 40, 40)},
      {"repaint", [] {}, -60, -70, RGBColor(200, 40, 40)},
      {"tilt the other way", [&] { s->SetTilt(Deg(-60)); }, 60, 70, RGBColor(200, 40, 40)},
      {"turned half round", [&] { s->SetRotation(kPi); }, -60, -70, RGBColor(200, 40, 40)},
      {"shorter tilt", [&] { s->SetTilt(Deg(-30)); }, -50, -57, RGBColor(200, 40, 40)},
      {"model recoloured", [&] { fan->SetColor(RGBColor(40, 160, 40)); }, -50, -57, RGBColor(40, 160, 40)},
      {"zoomed in", [&] {
         // Arrow lengths are in pixels, so the same -50 and -57 hold at twice the zoom. The
         // product itself moves on the screen, which is why its pixel is worked out anew in each
         // step.
         Canvas()->SetZoomX(Canvas()->ZoomX() * 2);
         Canvas()->SetZoomY(Canvas()->ZoomY() * 2);
       }, -50, -57, RGBColor(40, 160, 40)},
  };
  for (const Step& step : steps) {
    step.apply();
    view->Refresh();
    const QPoint p = Pixel({0, 8});
    EXPECT_EQ(QColor(PixelAt(p + QPoint(step.inkedAt, 0))), pen(step.model)) << step.change;
    EXPECT_NE(QColor(PixelAt(p + QPoint(step.blankAt, 0))), pen(step.model)) << step.change;
    EXPECT_NE(QColor(PixelAt(p - QPoint(step.inkedAt, 0))), pen(step.model)) << step.change;
  }
  s->SetTilt(Deg(0.4));  // rounds to 0: no arrow any more
  view->Refresh();
  const QPoint p = Pixel({0, 8});
  const QRgb background = PixelAt(p + QPoint(100, 0));
  for (int dx : {-40, -20, -8, 8, 20, 40}) EXPECT_EQ(PixelAt(p + QPoint(dx, 0)), background) << dx;
}

TEST_F(PlaceCanvasTest, ArrowsOfSelectedProductsOnlyInTheFullModelColour) {
  PlaceCaptionsAlways = false;
  PlaceAnglesAlways = false;
  PlaceAnglesSelected = true;
  skylance::Shell* s = AddAtPixels(fan, 0, 0, Deg(60));
  view->Refresh();
  const QPoint p = Pixel({0, 0});
  const QColor full = ToQColor(RGBColor(200, 40, 40));
  // Captures the state before selection: 40 pixels out lies within the 64 of a 60-degree arrow, so
  // the same pixel must turn to the full colour once the shell is selected.
  EXPECT_NE(QColor(PixelAt(p + QPoint(-40, 0))), full);
  host->editor().Selection()->Add(s);
  view->Refresh();
  EXPECT_EQ(QColor(PixelAt(p + QPoint(-40, 0))), full);
}

TEST_F(PlaceCanvasTest, ClicksHitProductsWithinFivePixels) {
  AddAtPixels(fan, 0, 0);
  view->Refresh();
  const QPoint p = Pixel({0, 0});
  struct Case {
    // The hit radius includes its limit, unlike the caption distance: (3, 4) is exactly 5 pixels
    // away and hits, while (4, 4) is about 5.66 away and misses.
    QPoint offset;
    bool hit;
  } cases[] = {{{5, 0}, true}, {{0, -5}, true}, {{3, 4}, true}, {{6, 0}, false}, {{0, 6}, false}, {{4, 4}, false}};
  for (const Case& c : cases) {
    const QPoint at = p + c.offset;
    TControlCanvasItem* item = Canvas()->GetItemAt(Canvas()->PixelToPoint({at.x(), at.y()}));
    // The cast yields null both for no item and for an item of another kind, so either counts as a
    // miss.
    EXPECT_EQ(dynamic_cast<TPlaceItem*>(item) != nullptr, c.hit) << c.offset.x() << "," << c.offset.y();
  }
}

TEST_F(PlaceCanvasTest, DragInAProjectThatCannotBeEditedSpringsBackWhileARotationApplies) {
  skylance::Shell* s = AddAtPixels(fan, 0, 0);
  Project().SetEditable(false);
  view->Refresh();
  TPlaceItem* item = Canvas()->GetPlaceItemByData(s);
  const QPoint from = Pixel({0, 0});
  Press(from);
  MoveTo(from + QPoint(25, 0));
  // During the drag the mark follows the mouse.
  EXPECT_FLOAT_EQ(item->BoundsResult().Left, 5);
  Release(from + QPoint(25, 0));
  EXPECT_EQ(s->X(), 0);
  EXPECT_EQ(s->Y(), 0);
  view->Refresh();
  // The mark has to return as well as the data; otherwise the plan would show a place the shell
  // does not have.
  EXPECT_EQ(Pixel({item->Bounds().Left, item->Bounds().Top}), from);

  // The frame's rotate handle still turns the shell.
  Canvas()->Paint();
  const TRect frame = Canvas()->SelectedRegionFrame();
  const QPoint handle(frame.Right, frame.Bottom);
  const QPoint d = handle - from;
  // Turns the handle's offset by a quarter about the product: (10, 10) becomes (10, -10), from
  // lower right to upper right. That is counter-clockwise on the screen and a positive rotation.
  // Whole-pixel mouse positions make the angle approximate, hence the tolerance.
  Drag(handle, from + QPoint(d.y(), -d.x()), 4);
  EXPECT_NEAR(s->Rotation(), kPi / 2, 0.05);
  EXPECT_EQ(s->X(), 0);
}

TEST_F(PlaceCanvasTest, DragWritesXAndYOfTheShell) {
  skylance::Shell* s = Project().AddShell(fan, 0.1, -0.3);
  skylance::Shell* still = Project().AddShell(fan, 30.123456789, 0.1);
  view->Refresh();
  const QPoint from = Pixel({0.1f, -0.3f});
  // A press without a move leaves the 64-bit position alone.
  Press(from);
  Release(from);
  // Compared exactly on purpose: 0.1 passed through a 32-bit float comes back as about
  // 0.1000000015, so a needless write-back would show here.
  EXPECT_EQ(s->X(), 0.1);
  EXPECT_EQ(s->Y(), -0.3);
  Drag(from, from + QPoint(10, -20));
  // At 5 pixels per metre, 10 pixels to the right add 2 metres to x and 20 pixels up add 4 to y.
  EXPECT_NEAR(s->X(), 0.1 + 2, 1e-4);
  EXPECT_NEAR(s->Y(), -0.3 + 4, 1e-4);
  // A shell that was not dragged must keep its exact value, so a drag may not write back every
  // item on the plan.
  EXPECT_EQ(still->X(), 30.123456789);
  EXPECT_EQ(still->Y(), 0.1);
}

TEST_F(PlaceCanvasTest, RubberBandSelectionReachesTheEditorWithTheSelectionEventAlone) {
  skylance::Shell* a = AddAtPixels(fan, -20, -20);
  skylance::Shell* b = AddAtPixels(cake, 20, 20);
  skylance::Shell* outside = AddAtPixels(cake, 100, 0);
  view->Refresh();
  // Drops the events recorded while the shells were added, so that the log holds those of the drag
  // alone.
  log.clear();
  const QPoint c = Pixel({0, 0});
  // Starts on empty plan, so the drag opens a band instead of moving a product. The band spans 40
  // pixels each way and takes in the two shells at 20, but not the one at 100.
  Drag(c + QPoint(-40, -40), c + QPoint(40, 40), 3);
  skylance::ShellList* selection = host->editor().Selection();
  EXPECT_EQ(selection->Size(), 2);
  EXPECT_GE(selection->IndexOf(a), 0);
  EXPECT_GE(selection->IndexOf(b), 0);
  EXPECT_EQ(selection->IndexOf(outside), -1);
  std::vector<std::string> selectionEvents;
  for (const std::string& e : log)
    if (e == "changed" || e == "selection") selectionEvents.push_back(e);
  // The selection is not part of the show: no project-changed, no undo step.
  EXPECT_EQ(selectionEvents, (std::vector<std::string>{"selection"}));

  // Deselecting on the plan takes the shells out of the editor's selection.
  Drag(c + QPoint(150, 100), c + QPoint(160, 110), 2);
  EXPECT_EQ(selection->Size(), 0);
}

TEST_F(PlaceCanvasTest, GridLabelsInWholeMetresHalvesToEven) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{2.5f, "2"}, {3.5f, "4"}, {-2.5f, "-2"}, {0.0f, "0"}, {1e30f, "2147483647"}};
  // A half goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. A value beyond the 32-bit
  // range stops at the largest integer instead of overflowing. Both values of the first argument
  // must give the same text.
  for (const Case& c : cases) {
    QString text;
    view->PlaceGrid()->GetLabelText(0, text, c.value);
    EXPECT_EQ(text, QString(c.text)) << c.value;
    view->PlaceGrid()->GetLabelText(1, text, c.value);
    EXPECT_EQ(text, QString(c.text)) << c.value;
  }
}

TEST_F(PlaceCanvasTest, DoubleClickOnTheCameraSendsItsPose) {
  view->Refresh();
  TPlaceCamera* camera = Canvas()->ItemsOfClass<TPlaceCamera>().front();
  const QPoint at = Pixel(camera->Position());
  log.clear();
  // Three pixels beside the position still hits the camera, and the press and release together
  // must send one pose. The second click, 60 pixels away on both axes, must send none.
  Canvas()->MouseDown(mbLeft, ssDouble, at.x() + 3, at.y());
  Canvas()->MouseUp(mbLeft, {}, at.x() + 3, at.y());
  EXPECT_EQ(Count("camera"), 1);
  log.clear();
  Canvas()->MouseDown(mbLeft, ssDouble, at.x() + 60, at.y() + 60);
  Canvas()->MouseUp(mbLeft, {}, at.x() + 60, at.y() + 60);
  EXPECT_EQ(Count("camera"), 0);
}

}  // namespace
