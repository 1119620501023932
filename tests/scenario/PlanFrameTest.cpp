// The frame the plan shows, against the frame painted whole from nothing by
// one painter: after every setter of every item kind called outside a
// gesture, after the host's camera moved at idle, while the host's camera is
// dragged over a scenario and while a product is dragged through caption
// groups. A still image that missed a change, a mark drawn in the wrong
// layer or a live painter in another state shows as pixels that differ.

#include "CameraMoveTestSupport.h"
#include "FrameCompare.h"

#include "canvas/ExtControlItems.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceOptions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

using test_support::DifferentPixels;

struct PlanFrameTest : ::testing::Test, CameraMoveHostFixture {
  PlanFrameTest() : CameraMoveHostFixture(520, 380) {
    PlaceShowShells = true;
    PlaceAnglesAlways = true;
    PlaceAnglesSelected = false;
    PlaceCaptionsAlways = true;
    for (int m = 0; m < 3; ++m)
      models.push_back(host->project().AddModel(QString("Model %1").arg(m), RGBColor(uint8_t(70 * m), 90, 200)));
    // Products over the view, some close enough to share captions.
    uint32_t seed = 11;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 50; ++i)
      shells.push_back(host->project().AddShell(models[size_t(i % 3)], (next() - 0.5) * 90, (next() - 0.5) * 60,
                                                (next() - 0.5) * 2, next() * 6.28));
    // Three products around the point the camera is dragged through.
    for (int i = 0; i < 3; ++i) shells.push_back(host->project().AddShell(models[0], 12 + 0.4 * i, 8, 0.3, 0));
    // A group of two far from the others (below the random ones), 2 pixels apart.
    for (int i = 0; i < 2; ++i) shells.push_back(host->project().AddShell(models[1], 44 + 0.4 * i, -33, 0.4, 1));
    for (int i = 0; i < 8; ++i)
      actions.Add(MakeAction(QString("Pos %1").arg(i), 1000 * (i + 1), {float(-35 + 9 * i), 8, float(-20 + 5 * (i % 3))},
                             {float(-30 + 9 * i), 2, 0}));
    skylance::SiteSettings site;
    site.PictureWidth = 120;
    site.PictureHeight = 90;
    QImage picture(240, 180, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(40 + x % 50, 120, 60 + y % 70));
    host->project().SetSite(site, picture);
    MoveHostCamera({-10, 12, -18}, {0, 2, 0});
    followChanges = true;
    RefreshScenario();
    // The camera's description, drawn in whatever font the painter holds
    // there: the grid's label font, in the still image as in one painter.
    TCamera pose = Camera()->Data();
    const char text[] = "Preview";
    pose.Description[0] = uint8_t(std::strlen(text));
    std::memcpy(pose.Description + 1, text, std::strlen(text));
    Camera()->SetPose(pose);
    Canvas()->SetOnPaintCanvasAfter([this](TItemsCanvas*) { CheckFrame(); });
    Canvas()->Paint();
  }

  void MoveHostCamera(TD3DVectorCamera position, TD3DVectorCamera target) {
    skylance::CameraPose pose;
    pose.Position = position;
    pose.Target = target;
    host->SetCamera(pose);
  }

  TPlaceCamera* Camera() const { return Canvas()->ItemsOfClass<TPlaceCamera>().front(); }
  TPlaceItem* Product(size_t i) const { return Canvas()->GetPlaceItemByData(shells[i]); }
  TExtControlGrid* Grid() const { return view->PlaceGrid(); }

  // Every paint: the frame shown against one painter's whole paint.
  void CheckFrame() {
    ++paints;
    const QImage whole = Canvas()->RenderWholeImage();
    const int64_t wrong = DifferentPixels(Canvas()->Image(), whole);
    if (wrong != 0 && firstWrong.empty()) firstWrong = step + ": " + std::to_string(wrong) + " pixels";
  }

  void Drag(QPoint from, QPoint to, int steps) {
    QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(Canvas(), from + (to - from) * i / steps);
    QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, to);
  }

  std::vector<skylance::ShellModel*> models;
  std::vector<skylance::Shell*> shells;
  std::string step = "start";
  std::string firstWrong;
  int paints = 0;
};

TEST_F(PlanFrameTest, EverySetterOutsideAGestureShowsInTheNextFrame) {
  const struct {
    const char* name;
    std::function<void(PlanFrameTest&)> set;
  } setters[] = {
      {"grid step pixels", [](PlanFrameTest& t) { t.Grid()->SetStepPixels(90); }},
      {"grid vertical lines", [](PlanFrameTest& t) { t.Grid()->SetVertical(false); }},
      {"grid horizontal lines", [](PlanFrameTest& t) { t.Grid()->SetHorizontal(false); }},
      {"grid font",
       [](PlanFrameTest& t) {
         QFont font = t.Grid()->Font();
         font.setPointSize(11);
         t.Grid()->SetFont(font);
       }},
      {"product position", [](PlanFrameTest& t) { t.Product(4)->SetPosition({3, -7}); }},
      {"product turn", [](PlanFrameTest& t) { t.Product(5)->SetRotate(2.5f); }},
      {"product turn preview", [](PlanFrameTest& t) { t.Product(7)->SetRotateAngleOffset(0.8f); }},
      {"product offset", [](PlanFrameTest& t) { t.Product(8)->SetBoundsOffset({4, 4}); }},
      {"product level", [](PlanFrameTest& t) { t.Product(10)->SetLevel(12); }},
      {"product selected", [](PlanFrameTest& t) { t.Product(11)->SetSelected(true); }},
      {"product shell", [](PlanFrameTest& t) { t.Product(12)->SetData(t.shells[13]); }},
      {"camera path bound anew",
       [](PlanFrameTest& t) {
         t.actions.Items(3)->Caption = QStringLiteral("moved");
         t.actions.Items(3)->Params.asSetPos.pxyz.x += 6;
         t.Moves()[3]->Bind(t.actions.Items(3), 3);
       }},
      {"camera path selected", [](PlanFrameTest& t) { t.Moves()[5]->SetSelected(true); }},
      {"camera path offset", [](PlanFrameTest& t) { t.Moves()[6]->SetBoundsOffset({-5, 3}); }},
      {"camera path turn preview", [](PlanFrameTest& t) { t.Moves()[7]->SetRotateAngleOffset(1.2f); }},
      {"host camera selected", [](PlanFrameTest& t) { t.Camera()->SetSelected(true); }},
      {"picture transparency", [](PlanFrameTest& t) { t.Canvas()->SetBitmapTransparent(120); }},
      {"picture shown", [](PlanFrameTest& t) { t.Canvas()->SetBitmapVisible(false); }},
      {"plan limits", [](PlanFrameTest& t) { t.Canvas()->SetBounds({0, 200, 300, 0}); }},
      {"canvas colour", [](PlanFrameTest& t) { t.Canvas()->SetColor(RGBColor(30, 30, 40)); }},
  };
  for (const auto& setter : setters) {
    step = setter.name;
    const QImage before = Canvas()->Image().copy();
    setter.set(*this);
    Canvas()->Paint();
    EXPECT_NE(Canvas()->Image(), before) << setter.name << " changed nothing on the plan: a weak case";
  }
  EXPECT_EQ(firstWrong, "") << "after " << paints << " paints";
}

TEST_F(PlanFrameTest, TheHostCameraFollowedAtIdleIsDrawnWhereItIs) {
  for (int i = 1; i <= 5; ++i) {
    step = "idle step " + std::to_string(i);
    MoveHostCamera({float(-10 + 4 * i), 12, float(-18 + 3 * i)}, {float(2 * i), 2, 0});
    EXPECT_TRUE(view->FollowHostCamera());
    // The mark stands where the host says.
    const QPoint mark = Pixel({float(-10 + 4 * i), float(-18 + 3 * i)});
    const QColor red = ToQColor(Camera()->DrawColor());
    int inked = 0;
    for (int dx = -6; dx <= 0; ++dx) inked += PixelAt(mark + QPoint(dx, 0)) == red;
    EXPECT_GT(inked, 3) << step;
  }
  EXPECT_EQ(firstWrong, "") << "after " << paints << " paints";
}

TEST_F(PlanFrameTest, FollowingTheHostCameraCostsALivePaint) {
  // Over products and away from them: the still image is not drawn for the
  // camera, nor for the products drawn over its mark.
  const int64_t before = Canvas()->StillPaints();
  for (int i = 1; i <= 6; ++i) {
    MoveHostCamera({-10.0f + 4.0f * float(i), 12, -18.0f + 4.3f * float(i)}, {0, 2, 0});
    EXPECT_TRUE(view->FollowHostCamera());
  }
  EXPECT_EQ(Canvas()->StillPaints(), before);
  EXPECT_EQ(firstWrong, "");
}

TEST_F(PlanFrameTest, DraggingTheHostCameraOverAScenario) {
  // As the window does: the first action starts where the host's camera stands.
  host->events().SubscribeHost(evSetCamera, [this](const TGUID&, void*) { RefreshScenario(); });
  step = "the host camera dragged";
  const QPoint from = Pixel(Camera()->Position());
  Drag(from, Pixel({14, 8}), 8);
  EXPECT_NEAR(host->Camera().Position.x, 14, 0.5);
  // The first path starts at the camera's new place.
  const TCameraPos& start = actions.Items(0)->StartPos;
  EXPECT_NEAR(start.pxyz.x, host->Camera().Position.x, 1e-4);
  step = "the host camera turned with the frame";
  Camera()->SetRotateAngleOffset(0.6f);
  Camera()->DoRotating();
  Canvas()->Paint();
  EXPECT_EQ(firstWrong, "") << "after " << paints << " paints";
}

TEST_F(PlanFrameTest, AProductDraggedIntoAFarGroupAndOutJoinsAndLeavesIt) {
  TPlaceItem* far = Product(53);
  const QPoint anchor = Pixel(far->Position());
  const QPoint from = Pixel(Product(20)->Position());
  step = "a product on its way to a far group";
  QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Canvas(), from + QPoint(1, 1));
  const int64_t stillAtFirstStep = Canvas()->StillPaints();
  const QPoint in = anchor + QPoint(1, 3);  // 3.2 pixels from the group's anchor
  for (int i = 1; i <= 6; ++i) QTest::mouseMove(Canvas(), from + (in - from) * i / 6);
  // One group counts the product that came and the two: the product comes
  // first in the list, so its place anchors the group. Every other caption
  // stays in the still image.
  step = "in the far group";
  ASSERT_EQ(Canvas()->MovedCaptions().Count(), 1) << "captions out of reach went live, or none did";
  const TPlaceShellCaptions& group = *Canvas()->MovedCaptions().Groups()[0];
  EXPECT_EQ(group.Pos, Canvas()->PointToPixel(Product(20)->Position() + Product(20)->BoundsOffset()));
  int32_t counted = 0;
  for (int32_t r = 0; r < group.Count; ++r) counted += group.ItemCounts[size_t(r)];
  EXPECT_EQ(counted, 3) << "the moved product did not join the far group";
  step = "out of the far group again";
  const QPoint out = anchor + QPoint(-60, 0);
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(Canvas(), in + (out - in) * i / 4);
  EXPECT_EQ(Canvas()->StillPaints(), stillAtFirstStep) << "a drag step drew the still image";
  QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, out);
  EXPECT_EQ(firstWrong, "") << "after " << paints << " paints";
}

TEST_F(PlanFrameTest, DraggingAProductThroughCaptionGroups) {
  step = "a product dragged through the groups";
  Drag(Pixel(Product(20)->Position()), Pixel(Product(50)->Position()) + QPoint(2, 3), 10);
  step = "and back out";
  Drag(Pixel(Product(20)->Position()), Pixel({-30, -20}), 6);
  EXPECT_EQ(firstWrong, "") << "after " << paints << " paints";
}

TEST_F(PlanFrameTest, APannedPlanWithAScenarioIsThePlanPaintedWhole) {
  // Paths and captions that reach an edge are placed by the frame: a pan
  // over them paints whole, and every frame is the plan painted whole.
  const struct {
    const char* name;
    float zoom;
    std::vector<QPoint> steps;
  } pans[] = {
      {"zoomed out, right and down", 1.6f, {{3, 0}, {5, 4}, {9, 7}}},
      {"zoomed out, left and up", 1.6f, {{-4, -1}, {-6, -6}}},
      {"zoomed in, across the paths", 9, {{6, 2}, {-3, 8}}},
  };
  for (const auto& pan : pans) {
    Canvas()->SetZoomX(pan.zoom);
    Canvas()->SetZoomY(pan.zoom);
    Canvas()->SetCenter({0, 0});
    Canvas()->Paint();
    step = pan.name;
    const QPoint middle(260, 190);
    QTest::mousePress(Canvas(), Qt::RightButton, Qt::NoModifier, middle);
    for (const QPoint& offset : pan.steps) QTest::mouseMove(Canvas(), middle + offset);
    QTest::mouseRelease(Canvas(), Qt::RightButton, Qt::NoModifier, middle + pan.steps.back());
  }
  EXPECT_EQ(firstWrong, "") << "after " << paints << " paints";
}

}  // namespace
