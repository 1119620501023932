// The plan paints a still image of what a gesture leaves alone and the live
// part over a copy of it: after every paint of a long session of edits,
// drags and view changes the frame it shows must be exactly the frame
// painted whole from nothing.

#include "SiteViewsTestSupport.h"
#include "FrameCompare.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using siteviews_test::SiteHostFixture;

constexpr double kPi = 3.14159265358979323846;

using test_support::DifferentPixels;

struct PlaceStillImageTest : ::testing::Test, SiteHostFixture {
  PlaceStillImageTest() : SiteHostFixture(500, 360) {
    PlaceShowShells = true;
    PlaceAnglesAlways = true;
    PlaceCaptionsAlways = true;
    for (int m = 0; m < 3; ++m)
      models.push_back(Project().AddModel(QString("Model %1").arg(m), RGBColor(uint8_t(60 * m), 90, 200)));
    // Products over the visible part of the plan, some close enough to share captions.
    uint32_t seed = 7;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 60; ++i)
      shells.push_back(Project().AddShell(models[size_t(i % 3)], (next() - 0.5) * 90, (next() - 0.5) * 60,
                                          (next() - 0.5) * kPi / 1.5, next() * 2 * kPi));
    skylance::SiteSettings site;
    site.PictureWidth = 120;
    site.PictureHeight = 90;
    QImage picture(240, 180, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(40 + x % 50, 120, 60 + y % 70));
    Project().SetSite(site, picture);
    skylance::CameraPose pose;
    pose.Position = {5, 20, 5};
    pose.Target = {25, 2, 15};
    host->SetCamera(pose);
    Canvas()->SetOnPaintCanvasAfter([this](TItemsCanvas*) { CheckFrame(); });
    // As the plug-in does: the plan refreshed on every change.
    const auto refresh = [this](const TGUID&, void*) { view->Refresh(); };
    host->events().SubscribeHost(evProjectChanged, refresh);
    host->events().SubscribeHost(evEditorSelectionChanged, refresh);
    view->Refresh();
  }

  // Every paint: the frame shown against the frame painted whole.
  void CheckFrame() {
    ++paints;
    // One painter from nothing; the arrows keep their own pixel walk, which
    // differs from the painter's by a pixel on some slopes.
    const QImage whole = Canvas()->RenderWholeImage(TItemsCanvas::TWholePaint::AsFrame);
    const int64_t wrong = DifferentPixels(Canvas()->Image(), whole);
    if (wrong != 0 && firstWrong.empty()) firstWrong = step + ": " + std::to_string(wrong) + " pixels";
  }

  void Step(const std::string& name) { step = name; }

  std::vector<skylance::ShellModel*> models;
  std::vector<skylance::Shell*> shells;
  std::string step = "start";
  std::string firstWrong;
  int paints = 0;
};

TEST_F(PlaceStillImageTest, EveryFrameOfASessionIsTheFramePaintedWhole) {
  Step("refresh with nothing changed");
  view->Refresh();
  view->Refresh();

  Step("a shell moved and turned on the host");
  shells[3]->SetX(10);
  shells[3]->SetY(-4);
  shells[3]->SetRotation(1.0);
  view->Refresh();
  Step("a model recoloured on the host");
  models[1]->SetColor(RGBColor(250, 200, 0));
  view->Refresh();
  Step("a tilt changed on the host");
  shells[8]->SetTilt(-0.3);
  view->Refresh();

  Step("a product dragged in steps, through other products");
  Drag(Pixel(Canvas()->GetPlaceItemByData(shells[5])->Position()), Pixel({0, 0}), 12);
  Step("another dragged onto the first (captions merge)");
  Drag(Pixel(Canvas()->GetPlaceItemByData(shells[6])->Position()), Pixel({0, 0}) + QPoint(2, 1), 6);

  Step("a click selects one product");
  const QPoint at = Pixel(Canvas()->GetPlaceItemByData(shells[10])->Position());
  Press(at);
  Release(at);
  Step("a rubber band selects a corner");
  Drag(QPoint(2, 2), QPoint(180, 140), 5);
  Step("the selection dragged");
  Drag(Pixel(Canvas()->GetPlaceItemByData(shells[10])->Position()), Pixel({20, 20}), 5);

  Step("the host camera moved");
  skylance::CameraPose pose;
  pose.Position = {-20, 30, -10};
  pose.Target = {0, 0, 0};
  host->SetCamera(pose);
  view->Refresh();
  Step("the host camera dragged on the plan");
  Drag(Pixel({-20, 10}), Pixel({-5, 12}), 4);

  Step("a shell deleted and one added");
  Project().Shells()->Remove(shells[20]);
  Project().AddShell(models[1], 3, 3, 0.2, 0.5);
  view->Refresh();

  Step("captions off, angles only when selected");
  PlaceCaptionsAlways = false;
  PlaceAnglesAlways = false;
  PlaceAnglesSelected = true;
  view->Refresh();
  PlaceCaptionsAlways = true;
  PlaceAnglesAlways = true;
  view->Refresh();

  Step("the view panned with the right button, then zoomed");
  Press(QPoint(250, 180), {}, mbRight);
  MoveTo(QPoint(240, 170));
  MoveTo(QPoint(230, 175));
  Release(QPoint(230, 175), {}, mbRight);
  Canvas()->SetZoomX(7);
  Canvas()->SetZoomY(7);
  view->Refresh();

  Step("the plan turned");
  Canvas()->SetRotate(0.4);
  view->Refresh();
  Drag(Pixel(Canvas()->GetPlaceItemByData(shells[30])->Position()), Pixel({-10, -10}), 4);

  Step("a product dragged through the captions of a turned plan");
  Drag(Pixel(Canvas()->GetPlaceItemByData(shells[31])->Position()),
       Pixel(Canvas()->GetPlaceItemByData(shells[32])->Position()) + QPoint(3, 9), 8);

  EXPECT_EQ(firstWrong, "") << "after " << paints << " paints";
}

TEST_F(PlaceStillImageTest, DragStepsKeepTheStillImageAndARefreshOfNothingPaintsNothing) {
  TPlaceItem* item = Canvas()->GetPlaceItemByData(shells[12]);
  const QPoint from = Pixel(item->Position());
  Step("a drag");
  Press(from);
  MoveTo(from + QPoint(2, 1));
  const int64_t atFirstStep = Canvas()->StillPaints();
  for (int i = 2; i <= 12; ++i) MoveTo(from + QPoint(2 * i, i));
  EXPECT_EQ(Canvas()->StillPaints(), atFirstStep) << "a drag step drew the still image";
  Release(from + QPoint(24, 12));
  // Once: the release and the refresh that the project's change brings.
  EXPECT_EQ(Canvas()->StillPaints(), atFirstStep + 1) << "the end of a drag brings the product back into it";
  Step("a refresh with nothing changed");
  const int64_t before = Canvas()->StillPaints();
  const int paintsBefore = paints;
  view->Refresh();
  EXPECT_EQ(Canvas()->StillPaints(), before);
  EXPECT_EQ(paints, paintsBefore) << "nothing changed, nothing is painted";
  Step("a refresh after a change on the host");
  shells[20]->SetX(shells[20]->X() + 3);
  view->Refresh();
  EXPECT_EQ(Canvas()->StillPaints(), before + 1);
  EXPECT_EQ(firstWrong, "");
}

TEST_F(PlaceStillImageTest, TheScreenShowsTheFrameAfterEveryStepOfADrag) {
  // A drag step puts on the screen only where the frame changed: what the
  // screen holds (read back from the window's backing store) must be the
  // frame, step after step, as the product, its arrow, its captions, the
  // selection frame and its label move away from where they were.
  TPlaceItem* item = Canvas()->GetPlaceItemByData(shells[12]);
  const QPoint from = Pixel(item->Position());
  const auto screenFrame = [this] {
    const QPoint at = Canvas()->mapTo(view->window(), QPoint(0, 0));
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(view->window()->winId());
    return shot.toImage().convertToFormat(QImage::Format_RGB32).copy(QRect(at, Canvas()->size()));
  };
  Press(from);
  int wrongSteps = 0;
  for (int i = 1; i <= 10; ++i) {
    MoveTo(from + QPoint(-20 * i, 9 * i) / (i % 2 + 1));
    QCoreApplication::processEvents();
    if (DifferentPixels(screenFrame(), Canvas()->Image()) != 0) ++wrongSteps;
  }
  Release(from + QPoint(-100, 45));
  EXPECT_EQ(wrongSteps, 0);
  EXPECT_EQ(firstWrong, "");
}

TEST_F(PlaceStillImageTest, ThePicturesTransparencyAndTheCanvasColourDrawTheStillImageAgain) {
  Step("transparency");
  int64_t before = Canvas()->StillPaints();
  Canvas()->SetBitmapTransparent(100);
  Canvas()->Paint();
  EXPECT_EQ(Canvas()->StillPaints(), before + 1);
  Step("colour");
  before = Canvas()->StillPaints();
  Canvas()->SetColor(RGBColor(20, 20, 30));
  Canvas()->Paint();
  EXPECT_EQ(Canvas()->StillPaints(), before + 1);
  EXPECT_EQ(firstWrong, "");
}

}  // namespace

namespace {

// A pan with the right button through `steps` pointer offsets from the middle.
struct PanCase {
  const char* name;
  std::vector<QPoint> steps;
  float zoom;
  double rotate;
  bool moves;  // the still image is moved (not drawn whole) at every step
};

struct PlaceStillImagePanTest : PlaceStillImageTest, ::testing::WithParamInterface<PanCase> {};

TEST_P(PlaceStillImagePanTest, APannedFrameIsTheFramePaintedWhole) {
  const PanCase& c = GetParam();
  Canvas()->SetZoomX(c.zoom);
  Canvas()->SetZoomY(c.zoom);
  Canvas()->SetRotate(c.rotate);
  // Captions that the edge of a strip will cut: products just off the left
  // and the top edge, whose names reach into the frame.
  const TPointF left = Canvas()->PixelToPoint({-12, 150});
  const TPointF top = Canvas()->PixelToPoint({200, -6});
  Project().AddShell(models[0], left.X, left.Y, 0.2, 0.4);
  Project().AddShell(models[2], top.X, top.Y, 0.2, 0.4);
  view->Refresh();
  Step(c.name);
  const QPoint middle(250, 180);
  const int64_t moves = Canvas()->StillMoves(), stills = Canvas()->StillPaints();
  Press(middle, {}, mbRight);
  for (const QPoint& step : c.steps) MoveTo(middle + step);
  const int64_t moved = Canvas()->StillMoves() - moves, drawn = Canvas()->StillPaints() - stills;
  Release(middle + c.steps.back(), {}, mbRight);
  EXPECT_EQ(firstWrong, "") << "after " << paints << " paints";
  if (c.moves) {
    EXPECT_EQ(moved, int64_t(c.steps.size())) << c.name;
    EXPECT_EQ(drawn, 0) << c.name;
  } else {
    EXPECT_EQ(moved, 0) << c.name;
  }
}

const PanCase kPans[] = {
    {"right", {{3, 0}, {7, 0}, {12, 0}}, 5, 0, true},
    {"left", {{-1, 0}, {-9, 0}, {-30, 0}}, 5, 0, true},
    {"down", {{0, 2}, {0, 6}, {0, 20}}, 5, 0, true},
    {"up", {{0, -5}, {0, -11}}, 5, 0, true},
    {"diagonal", {{4, 3}, {9, -2}, {-6, -8}, {-13, 5}}, 5, 0, true},
    {"at another zoom", {{5, 3}, {11, 7}}, 7.3f, 0, true},
    {"further than the view", {{520, 0}, {520, 400}}, 5, 0, false},
    {"turned", {{4, 0}, {8, 3}}, 5, 0.4, false},
};

INSTANTIATE_TEST_SUITE_P(Pans, PlaceStillImagePanTest, ::testing::ValuesIn(kPans),
                         [](const ::testing::TestParamInfo<PanCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
