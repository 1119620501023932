/*
 * Tests how the plan view mirrors a host project: products, the host camera and the site picture.
 * Data goes from host to plan when a test changes the project, the selection or the camera and
 * then calls Refresh on the view. It goes back when simulated presses, moves and releases on the
 * canvas end up as a new host camera pose. The tests hold the refresh to reusing items, leaving
 * them alone during a drag and writing nothing back to the shells. Expected positions rest on the
 * starting scale of 5 pixels per metre, and host X and Z become plan X and Y, with host Y as the
 * height.
 */
#include "SiteViewsTestSupport.h"
#include "siteviews/PlaceMath.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSlider>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using siteviews_test::SiteHostFixture;

constexpr double kPi = 3.14159265358979323846;

// Adds one model to the host fixture, so that a test can add shells straight away. Shells added
// later are not on the plan until the test refreshes the view, so a check on items has to come
// after that call.
struct PlaceViewTest : ::testing::Test, SiteHostFixture {
  PlaceViewTest() { model = Project().AddModel("Fan", RGBColor(200, 40, 40)); }
  std::vector<IShell*> ShownShells() const {
    // The shells are gathered in the order in which the canvas hands out its items, so comparing
    // the result with a list checks order as well as content.
    std::vector<IShell*> shells;
    for (TPlaceItem* item : Canvas()->ItemsOfClass<TPlaceItem>()) shells.push_back(item->Data());
    return shells;
  }
  // The host's camera at a pose, and the plan refreshed to show it.
  void ShowHostCamera(TD3DVectorCamera position, TD3DVectorCamera target) {
    // Setting the host camera and refreshing belong together here: the checks that follow read the
    // plan's camera item, which the refresh fills from the host.
    skylance::CameraPose pose;
    pose.Position = position;
    pose.Target = target;
    host->SetCamera(pose);
    view->Refresh();
  }
  skylance::ShellModel* model;
};

// These starting values matter beyond this test: at 5 pixels per metre a drag of 50 pixels is 10
// m, and the Y factor of -1 makes plan Y grow upwards on the screen. A change to either shifts the
// numbers expected by the drag and turn tests.
TEST_F(PlaceViewTest, ANewViewShowsThePlanOfTheSite) {
  TPlaceCanvas* canvas = Canvas();
  EXPECT_EQ(canvas->Vector(), (TPointF{1, -1}));
  EXPECT_EQ(canvas->Bounds(), (TRectF{-1000, 1000, 1000, -1000}));
  EXPECT_EQ(canvas->ZoomX(), 5);
  EXPECT_EQ(canvas->ZoomY(), 5);
  EXPECT_TRUE(canvas->BitmapVisible());
  EXPECT_EQ(view->ZoomMinX(), 1);
  EXPECT_EQ(view->ZoomMaxX(), 50);
  EXPECT_EQ(view->ZoomMinY(), 1);
  EXPECT_EQ(view->ZoomMaxY(), 50);
  ASSERT_NE(view->PlaceGrid(), nullptr);
  EXPECT_EQ(view->PlaceGrid()->Step(), 5.0f);
  EXPECT_EQ(view->PlaceGrid()->StepPixels(), 40);
  EXPECT_EQ(view->PlaceGrid()->Font().pointSize(), 7);
  EXPECT_EQ(view->PlaceGrid()->AxisXColor(), clLime);
  EXPECT_EQ(view->PlaceGrid()->AxisYColor(), clBlue);
  EXPECT_EQ(view->BitmapHash(), 0);
  // The zoom bar maps its range onto 1 to 50 pixels per metre.
  view->ZoomScroller()->setValue(view->ZoomScroller()->minimum());
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 1);
  view->ZoomScroller()->setValue(view->ZoomScroller()->maximum());
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 50);
}

TEST_F(PlaceViewTest, ProductsFollowTheShellsOfTheProjectKeepingOrderAndSelection) {
  skylance::Shell* a = Project().AddShell(model, 1, 2, 0, 0.25);
  skylance::Shell* b = Project().AddShell(model, 3, 4);
  skylance::Shell* c = Project().AddShell(model, 5, 6);
  host->editor().Selection()->Add(c);
  view->Refresh();
  EXPECT_EQ(ShownShells(), (std::vector<IShell*>{a, b, c}));
  TPlaceItem* itemA = Canvas()->GetPlaceItemByData(a);
  EXPECT_EQ(itemA->Position(), (TPointF{1, 2}));
  EXPECT_FLOAT_EQ(itemA->Rotate(), 0.25f);
  EXPECT_TRUE(Canvas()->GetPlaceItemByData(c)->GetSelected());

  // One removal, one new selection and one addition are left to a single refresh, so it has to
  // merge them all at once. From here on b serves only as a key for the lookup, which must find
  // nothing.
  Project().Shells()->Remove(b);
  host->editor().Selection()->Add(a);
  skylance::Shell* d = Project().AddShell(model, 7, 8);
  view->Refresh();
  EXPECT_EQ(ShownShells(), (std::vector<IShell*>{a, c, d}));
  EXPECT_EQ(Canvas()->GetPlaceItemByData(a), itemA);  // reused, not rebuilt
  EXPECT_TRUE(itemA->GetSelected());
  EXPECT_TRUE(Canvas()->GetPlaceItemByData(c)->GetSelected());
  EXPECT_FALSE(Canvas()->GetPlaceItemByData(d)->GetSelected());
  EXPECT_EQ(Canvas()->GetPlaceItemByData(b), nullptr);
  // The refresh itself changed nothing in the editor.
  EXPECT_EQ(host->editor().Selection()->Size(), 2);
}

TEST_F(PlaceViewTest, TurningProductsOffDeletesThemAndKeepsTheCamera) {
  Project().AddShell(model, 1, 2);
  view->Refresh();
  ASSERT_EQ(Canvas()->ItemsOfClass<TPlaceItem>().size(), 1u);
  PlaceShowShells = false;
  view->Refresh();
  EXPECT_TRUE(Canvas()->ItemsOfClass<TPlaceItem>().empty());
  EXPECT_EQ(Canvas()->ItemsOfClass<TPlaceCamera>().size(), 1u);
  EXPECT_EQ(Canvas()->ItemsOfClass<TPlaceGrid>().size(), 1u);
}

// Items lie in levels: a higher level is drawn later and hit first. Where a
// product and the host camera overlap, the product is on top and a click
// takes it.
TEST_F(PlaceViewTest, ProductsLieAboveTheHostCameraInDrawingAndInClicks) {
  skylance::Shell* shell = Project().AddShell(model, 10, 20);
  // The first frame needs the product with nothing over it, as the reference for the second.
  ShowHostCamera({-30, 7, -40}, {-30, 3, -50});  // apart from the product
  TPlaceItem* product = Canvas()->GetPlaceItemByData(shell);
  TPlaceCamera* camera = Canvas()->ItemsOfClass<TPlaceCamera>().front();
  ASSERT_NE(product, nullptr);
  const struct {
    const char* kind;
    TItemsCanvasItem* item;
    int32_t level;
  } levels[] = {{"grid", view->PlaceGrid(), 0}, {"host camera", camera, 4}, {"product", product, 7}};
  for (const auto& l : levels) EXPECT_EQ(l.item->Level(), l.level) << l.kind;

  Canvas()->Paint();
  // The copy keeps these pixels apart from the canvas image, which the next paint draws again.
  const QImage alone = Canvas()->Image().copy();
  ShowHostCamera({10, 7, 20}, {10, 3, 30});  // the camera's mark and cone over the product
  Canvas()->Paint();
  const QImage under = Canvas()->Image().copy();
  const QPoint c = Pixel({10, 20});
  int differing = 0, inside = 0;
  for (int dy = -PlaceShellHalf; dy <= PlaceShellHalf; ++dy)
    for (int dx = -PlaceShellHalf; dx <= PlaceShellHalf; ++dx) {
      // Only pixels within a circle one pixel smaller than the half size are compared, which
      // leaves out the rim of the mark and the corners of the square.
      if (dx * dx + dy * dy > (PlaceShellHalf - 1) * (PlaceShellHalf - 1)) continue;
      ++inside;
      differing += alone.pixel(c + QPoint(dx, dy)) != under.pixel(c + QPoint(dx, dy));
    }
  // Guards the next check, which would pass on an empty sample. A radius of 1 already gives 5
  // pixels, the centre and its four neighbours.
  EXPECT_GT(inside, 4);
  EXPECT_EQ(differing, 0) << "the camera is drawn over the product";
  // The camera is there all the same: its cone shows beside the product.
  EXPECT_NE(alone, under);

  // The camera stands at this very point too, so the click is within reach of both items and only
  // their levels decide which one is taken.
  Press(c);
  Release(c);
  EXPECT_TRUE(product->GetSelected());
  EXPECT_FALSE(camera->GetSelected());
}

TEST_F(PlaceViewTest, OneCameraItemRefilledFromTheHost) {
  ShowHostCamera({10, 7, 20}, {10, 3, 30});
  std::vector<TPlaceCamera*> cameras = Canvas()->ItemsOfClass<TPlaceCamera>();
  ASSERT_EQ(cameras.size(), 1u);
  TPlaceCamera* camera = cameras.front();
  // Position and length use X and Z alone. From (10, 20) to (10, 30) the plan distance is 10,
  // although the target also lies 4 lower, and the direction is straight along plan Y, hence a
  // quarter turn.
  EXPECT_EQ(camera->Position(), (TPointF{10, 20}));
  EXPECT_FLOAT_EQ(camera->Length(), 10);
  EXPECT_FLOAT_EQ(camera->Rotate(), float(kPi / 2));
  EXPECT_TRUE(camera->Current());
  EXPECT_EQ(camera->Index(), 0);
  EXPECT_EQ(camera->Level(), 4);

  Canvas()->AddPlaceCamera();  // a stray second camera goes at the next refresh
  ShowHostCamera({-5, 7, 0}, {10, 3, 30});
  cameras = Canvas()->ItemsOfClass<TPlaceCamera>();
  ASSERT_EQ(cameras.size(), 1u);
  // The item that stays must be the first one, refilled in place, and not the stray or a new one.
  EXPECT_EQ(cameras.front(), camera);
  EXPECT_EQ(camera->Position(), (TPointF{-5, 0}));
}

TEST_F(PlaceViewTest, DraggingTheCameraSendsEveryStepWithBothHeightsKept) {
  ShowHostCamera({0, 7, 0}, {10, 3, 0});
  std::vector<skylance::CameraPose> sent;
  // Subscribed after the starting pose is set, so the list holds only what the drag sends. Each
  // pose is copied as it arrives, to compare the steps afterwards.
  host->events().SubscribeHost(evSetCamera, [&sent](const TGUID&, void* data) {
    const auto* c = static_cast<const TCamera*>(data);
    sent.push_back({c->Position, c->Target});
  });
  const QPoint from = Pixel({0, 0});
  Drag(from, from + QPoint(50, 0), 5);  // 10 m along plan X
  // Five moves. The press moves nothing and the drop lands where the last
  // move was: neither has a new pose to send.
  ASSERT_EQ(sent.size(), 5u);
  for (size_t i = 0; i < sent.size(); ++i) {
    // The plan has no height of its own, so both heights must be carried over from the host's pose
    // at each step. The target moves along with the camera, which keeps the 10 m between them.
    EXPECT_EQ(sent[i].Position.y, 7) << i;
    EXPECT_EQ(sent[i].Target.y, 3) << i;
    EXPECT_NEAR(sent[i].Target.x - sent[i].Position.x, 10, 1e-4) << i;
    if (i > 0) {
      EXPECT_GE(sent[i].Position.x, sent[i - 1].Position.x) << i;
    }
  }
  EXPECT_NEAR(sent.back().Position.x, 10, 1e-4);
  EXPECT_NEAR(host->Camera().Position.x, 10, 1e-4);
  EXPECT_EQ(host->Camera().Position.y, 7);
  EXPECT_EQ(host->Camera().Target.y, 3);
  TPlaceCamera* camera = Canvas()->ItemsOfClass<TPlaceCamera>().front();
  EXPECT_NEAR(camera->Position().X, 10, 1e-4);
}

TEST_F(PlaceViewTest, TurningTheCameraWithTheFrameKeepsPositionDistanceAndHeights) {
  ShowHostCamera({0, 7, 0}, {10, 3, 0});
  const QPoint at = Pixel({0, 0});
  Press(at);
  Release(at);
  Canvas()->Paint();
  const TRect frame = Canvas()->SelectedRegionFrame();
  const QPoint handle(frame.Right, frame.Bottom);
  const QPoint d = handle - at;
  // Swapping the offset's parts and negating one turns it by a quarter at the same length: a
  // handle at (12, 12) from the camera would go to (12, -12), from below right to above right. The
  // view direction turns with it from plan X to plan Y, so the target goes from (10, 0) to (0,
  // 10).
  Drag(handle, at + QPoint(d.y(), -d.x()), 4);
  const skylance::CameraPose& now = host->Camera();
  EXPECT_EQ(now.Position.x, 0);
  EXPECT_EQ(now.Position.z, 0);
  EXPECT_EQ(now.Position.y, 7);
  EXPECT_EQ(now.Target.y, 3);
  // The pointer moves in whole pixels, so the angle is not exact; 0.2 m is one pixel at this
  // scale. The position is compared exactly because a turn must not touch it.
  EXPECT_NEAR(now.Target.x, 0, 0.2);
  EXPECT_NEAR(now.Target.z, 10, 0.2);
}

TEST_F(PlaceViewTest, ClicksHitTheCameraWithinSevenPixels) {
  ShowHostCamera({0, 7, 0}, {10, 3, 0});
  const QPoint at = Pixel({0, 0});
  for (auto [offset, hit] : {std::pair{QPoint(7, 0), true}, {QPoint(0, -7), true}, {QPoint(8, 0), false},
                             {QPoint(0, 8), false}}) {
    // The hit test takes plan points, so each pixel is converted first. A miss may find nothing or
    // some other item, and the cast gives null for both.
    const QPoint p = at + offset;
    EXPECT_EQ(dynamic_cast<TPlaceCamera*>(Canvas()->GetItemAt(Canvas()->PixelToPoint({p.x(), p.y()}))) != nullptr,
              hit)
        << offset.x() << "," << offset.y();
  }
}

TEST_F(PlaceViewTest, ACameraLookingStraightDownCanBeDrawnDraggedAndTurned) {
  ShowHostCamera({0, 30, 0}, {0, 0, 0});
  TPlaceCamera* camera = Canvas()->ItemsOfClass<TPlaceCamera>().front();
  // Camera and target share X and Z, so on the plan the distance is 0 and there is no direction to
  // measure; the angle must then be plain 0.
  EXPECT_EQ(camera->Length(), 0);
  EXPECT_EQ(camera->Rotate(), 0);
  const QPoint at = Pixel({0, 0});
  Drag(at, at + QPoint(20, 0), 2);
  EXPECT_NEAR(host->Camera().Position.x, 4, 1e-4);
  EXPECT_NEAR(host->Camera().Target.x, 4, 1e-4);
  EXPECT_EQ(host->Camera().Position.y, 30);
  EXPECT_EQ(host->Camera().Target.y, 0);
  // A direction worked out by dividing by the zero length would show up here as not a number.
  EXPECT_TRUE(std::isfinite(host->Camera().Target.z));
}

TEST_F(PlaceViewTest, ARefreshDuringADragChangesNoItem) {
  skylance::Shell* a = Project().AddShell(model, 0, 0);
  skylance::Shell* b = Project().AddShell(model, 20, 0);
  view->Refresh();
  const QPoint from = Pixel({0, 0});
  Press(from);
  MoveTo(from + QPoint(10, 0));
  const int32_t count = Canvas()->ItemCount();
  TPlaceItem* itemB = Canvas()->GetPlaceItemByData(b);
  // The project now differs from the plan in three ways while the button is still down: a shell
  // gone, one added and the dragged one moved.
  Project().Shells()->Remove(b);
  Project().AddShell(model, 5, 5);
  a->SetX(-40);
  view->Refresh();
  EXPECT_EQ(Canvas()->ItemCount(), count);
  EXPECT_EQ(Canvas()->GetPlaceItemByData(b), itemB);
  // Still the position from before the drag: neither the host's new -40 nor the 2 m that the
  // pointer has moved.
  EXPECT_FLOAT_EQ(Canvas()->GetPlaceItemByData(a)->Position().X, 0);
  Release(from + QPoint(10, 0));
  // With the drag over, the refresh catches up: b goes, the new shell appears, and the two
  // products left are a and that one.
  view->Refresh();
  EXPECT_EQ(Canvas()->GetPlaceItemByData(b), nullptr);
  EXPECT_EQ(Canvas()->ItemsOfClass<TPlaceItem>().size(), 2u);
}

TEST_F(PlaceViewTest, ThePicturePlacementIsKeptUntilTheHashChanges) {
  skylance::SiteSettings site;
  site.PictureX = 10;
  site.PictureY = 20;
  site.PictureRotation = 0;
  site.PictureWidth = 200;
  site.PictureHeight = 100;
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  Project().SetSite(site, picture);
  view->Refresh();
  EXPECT_EQ(Canvas()->Bitmap().size(), picture.size());
  // The host's picture Y has the opposite sign on the plan, so 20 becomes -20.
  EXPECT_EQ(Canvas()->BitmapPosition(), (TPointF{10, -20}));
  EXPECT_EQ(Canvas()->BitmapSizes(), (TPointF{200, 100}));
  EXPECT_EQ(view->BitmapHash(), Project().Picture()->GetHash());
  const int64_t builds = Canvas()->BitmapCacheBuilds();

  // The host moves the picture without a new hash: nothing changes.
  TSitePlan* plan = Project().GetSitePlan();
  // The plan record is edited in place, which leaves the picture's hash as it was. The hash alone
  // tells the refresh to read the placement again.
  plan->PictureX = 50;
  plan->PictureRotation = float(kPi / 2);
  view->Refresh();
  EXPECT_EQ(Canvas()->BitmapPosition(), (TPointF{10, -20}));
  EXPECT_EQ(Canvas()->BitmapRotate(), 0);
  EXPECT_EQ(Canvas()->BitmapCacheBuilds(), builds);

  Project().Picture()->Touch();
  view->Refresh();
  // The sign is changed first and the turn follows, about the plan's origin. With cosine 0 and
  // sine -1 the new X is the old Y, -20, and the new Y is the old X negated, -50.
  const TPointF p = Canvas()->BitmapPosition();
  // (50, -20) turned by -90 degrees.
  EXPECT_NEAR(p.X, -20, 1e-4);
  EXPECT_NEAR(p.Y, -50, 1e-4);
  EXPECT_FLOAT_EQ(Canvas()->BitmapRotate(), float(-kPi / 2));
}

TEST_F(PlaceViewTest, BadInputNeitherCrashesNorWritesBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  skylance::ShellModel* longName = Project().AddModel(QString(255, QChar('W')), RGBColor(1, 2, 3));
  skylance::ShellModel* oddName = Project().AddModel("odd", RGBColor(1, 2, 3));
  ShellModelRecord::WriteName(oddName->GetData(), std::string("\xff\xfe\xc3", 3));
  std::vector<skylance::Shell*> shells{
      Project().AddShell(model, nan, 0, 0.3, 0),     Project().AddShell(model, 0, inf, 0.3, 0),
      Project().AddShell(model, 1e30, -1e30, 0.3, 0), Project().AddShell(model, 1, 1, nan, nan),
      Project().AddShell(longName, 2, 2, inf, -inf),   Project().AddShell(oddName, 3, 3, -0.3, 1e300),
  };
  // Each shell gets a model with its own name and all lie at one point, so their shared caption
  // has one name more than the limit of 1,000.
  for (int i = 0; i < 1001; ++i) {
    skylance::ShellModel* m = Project().AddModel(QString("m%1").arg(i), RGBColor(9, 9, 9));
    shells.push_back(Project().AddShell(m, -5, -5, 0.2, 0));
  }
  // The raw records are saved before the first refresh, so a write by any later step shows. Bytes
  // are compared because a NaN is not equal to itself, and comparing values would fail even on an
  // untouched record.
  std::vector<std::vector<unsigned char>> before;
  for (skylance::Shell* s : shells) {
    const auto* r = static_cast<const unsigned char*>(s->GetData());
    before.emplace_back(r, r + ShellRecord::Size);
  }
  // A picture of 0 x 0 pixels, and a missing one.
  skylance::SiteSettings site;
  site.PictureWidth = 0;
  site.PictureHeight = 0;
  Project().SetSite(site, QImage(0, 0, QImage::Format_RGB32));
  view->Refresh();
  Project().SetSite(site, QImage());
  // The largest 32-bit size and then zero each get a refresh of their own, so that both extremes
  // really pass through the view.
  Project().SetSiteSize(2147483647);
  view->Refresh();
  Project().SetSiteSize(0);
  view->Refresh();
  // Select everything and zoom, pan and paint over the odd values.
  const QPoint c = Pixel({0, 0});
  Drag(c + QPoint(-190, -140), c + QPoint(190, 140), 2);
  Canvas()->SetZoomX(50);
  Canvas()->SetZoomY(50);
  Canvas()->Paint();
  Canvas()->SetRotate(1);
  Canvas()->Paint();
  view->Refresh();
  for (size_t i = 0; i < shells.size(); ++i)
    EXPECT_EQ(std::memcmp(shells[i]->GetData(), before[i].data(), ShellRecord::Size), 0) << i;
  // 1 001 names in one place: the group keeps its first 1 000.
  bool found = false;
  for (const auto& g : Canvas()->ShellsCaptions().Groups())
    if (g->Count == TPlaceShellCaptions::MaxNames) found = true;
  EXPECT_TRUE(found);
}

}  // namespace
