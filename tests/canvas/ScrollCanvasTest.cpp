/*
 * Checks that a canvas, its two scroll bars and its zoom bar stay in step in both directions. The
 * tests change the canvas and call Paint, after which the bars must show its edges and zoom; or
 * they act on a bar, by scroll codes, setValue, mouse or keys, and read the new centre and zoom.
 * The fixture builds a fresh, exposed view of known size for each test, since the expected numbers
 * rest on a 400 by 300 canvas at zoom 1. Tests of fitting build their own views because they vary
 * the window's size and visibility.
 */
#include "canvas/ScrollCanvas.h"

#include "canvas/ExtCanvasMath.h"

#include "utils/SystemUtils.h"

#include <QApplication>
#include <QSlider>
#include <QWheelEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Names the class of canvas that the scroll view is to hold, here the plain TExtControlCanvas, so
// that the tests run without any application canvas.
class TTestScrollCanvas : public TScrollCanvas {
 public:
  explicit TTestScrollCanvas(QWidget* owner) : TScrollCanvas(owner) {}
  TExtControlCanvasClass GetCanvasClass() override { return TExtControlCanvas::ClassOf<TExtControlCanvas>(); }
};

class ScrollCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.reset(TScrollCanvas::Create<TTestScrollCanvas>(nullptr));
    // A 400 x 300 canvas beside and above the 17-pixel strips.
    view->resize(417, 317);
    view->show();
    // The sizes and thumb geometry used below hold only once the window is shown and laid out, so
    // a window that never gets exposed ends the set-up here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    canvas = view->Canvas();
    ASSERT_EQ(canvas->size(), QSize(400, 300));
    // The world is larger than the 400 by 300 view on both axes, so at zoom 1 the view can move
    // 800 units along X and 850 along Y before reaching both limits.
    canvas->SetBounds({-1000, -1000, 1000, 1000});
    h = view->HorizontalScroller();
    v = view->VerticalScroller();
  }

  // Centre of the horizontal bar's thumb as the style lays it out.
  QPoint ThumbCenter(TCustomScrollBar* bar) {
    // The style computes the thumb from the option alone, so range, position and page must all
    // mirror the bar. A field left at its default would give a rectangle that does not match the
    // thumb on screen, and a press there could land on the groove instead.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
  }

  std::unique_ptr<TScrollCanvas> view;
  // These three pointers are borrowed from the view: SetUp fills them and nothing here deletes
  // them. They must not be used once the view is reset.
  TExtControlCanvas* canvas = nullptr;
  TCustomScrollBar* h = nullptr;
  TCustomScrollBar* v = nullptr;
};

// The horizontal strip takes the full 417 pixels, corner included, while the vertical one stops
// above it at 300. The zoom bar runs from 1 to 100 although the lowest zoom is 2, so a bar
// position is not itself a zoom factor.
TEST_F(ScrollCanvasTest, LayoutAndDefaults) {
  EXPECT_EQ(view->VerticalScrollPanel()->width(), 17);
  EXPECT_EQ(view->VerticalScrollPanel()->height(), 300);
  EXPECT_EQ(view->HorizontalScrollPanel()->height(), 17);
  EXPECT_EQ(view->HorizontalScrollPanel()->width(), 417);
  EXPECT_EQ(view->ZoomPanel()->width(), 185);
  EXPECT_EQ(h->Kind(), sbHorizontal);
  EXPECT_EQ(v->Kind(), sbVertical);
  EXPECT_EQ(view->ZoomScroller()->minimum(), 1);
  EXPECT_EQ(view->ZoomScroller()->maximum(), 100);
  EXPECT_EQ(view->ZoomScroller()->toolTip(), QStringLiteral("Масштаб"));
  EXPECT_FLOAT_EQ(view->ScrollZoomX(), 1);
  EXPECT_FLOAT_EQ(view->ZoomMinX(), 2);
  EXPECT_FLOAT_EQ(view->ZoomMaxY(), 100);
  EXPECT_TRUE(view->ZoomScrollerX());
  EXPECT_TRUE(view->ZoomScrollerY());
}

// A scroll bar grows downward while this world's Y grows upward, so the vertical bar works in
// negated Y. With the centre at 300 and 300 pixels of height at zoom 1, the top edge is 300 + 150
// = 450 and the bar stands at -450. X is not negated: the left edge is 0 - 200 = -200.
TEST_F(ScrollCanvasTest, UpwardYGivesTheVerticalBarTheNegatedTopEdge) {
  canvas->SetBounds({-1000, 1000, 1000, -1000});
  canvas->SetVector({1, -1});
  canvas->SetCenter({0, 300});
  canvas->Paint();
  EXPECT_FLOAT_EQ(canvas->TopBorder(), 450);
  EXPECT_EQ(v->Min(), -1000);
  EXPECT_EQ(v->Max(), 1000);
  EXPECT_EQ(v->Position(), -450);
  EXPECT_EQ(v->PageSize(), 300);
  EXPECT_EQ(h->Min(), -1000);
  EXPECT_EQ(h->Position(), -200);
  EXPECT_EQ(h->PageSize(), 400);
}

// The world is 200 wide and the view 400, so the page exceeds the whole range. The view's left
// edge at -200 lies outside the limits, and the bar rests at its minimum of -100.
TEST_F(ScrollCanvasTest, ViewWiderThanTheWorldGetsALargerPage) {
  canvas->SetBounds({-100, -1000, 100, 1000});
  canvas->Paint();
  EXPECT_EQ(h->Min(), -100);
  EXPECT_EQ(h->Max(), 100);
  EXPECT_EQ(h->PageSize(), 400);
  EXPECT_EQ(h->Position(), -100);
}

// The old and new ranges do not overlap, first upward and then downward, so neither limit can be
// changed alone without passing the other old one. The positions are the view's edges: 7000 - 200
// = 6800 along X and -7000 - 150 = -7150 along Y.
TEST_F(ScrollCanvasTest, NewRangeWhollyBeyondTheOld) {
  canvas->SetBounds({0, 0, 100, 100});
  canvas->Paint();
  canvas->SetBounds({5000, 5000, 9000, 9000});
  canvas->SetCenter({7000, 7000});
  canvas->Paint();
  EXPECT_EQ(h->Min(), 5000);
  EXPECT_EQ(h->Max(), 9000);
  EXPECT_EQ(h->Position(), 6800);
  canvas->SetBounds({-9000, -9000, -5000, -5000});
  canvas->SetCenter({-7000, -7000});
  canvas->Paint();
  EXPECT_EQ(v->Min(), -9000);
  EXPECT_EQ(v->Position(), -7150);
}

TEST_F(ScrollCanvasTest, UnorderedWorldLimitsStillGiveAValidBar) {
  canvas->SetBounds({1000, -1000, -1000, 1000});  // left and right swapped
  canvas->Paint();                                // must not throw out of the paint
  EXPECT_LE(h->Min(), h->Max());
}

// Each track position counts from where the drag began, not from the previous one. After +20 and
// then +50 the centre is at 50; adding each offset to the last centre would give 70.
TEST_F(ScrollCanvasTest, ThumbDragMovesTheCentreFromTheDragStart) {
  canvas->Paint();
  const int32_t start = h->Position();
  h->HandleScrollCode(scTrack, start + 20);
  h->HandleScrollCode(scTrack, start + 50);
  EXPECT_TRUE(view->IsScrollerChanging());
  EXPECT_FLOAT_EQ(canvas->Center().X, 50);
  EXPECT_FLOAT_EQ(canvas->Center().Y, 0);
  EXPECT_EQ(h->Position(), start + 50);  // the bar is not fought during the drag
  h->HandleScrollCode(scEndScroll);
  EXPECT_FALSE(view->IsScrollerChanging());
  EXPECT_FLOAT_EQ(canvas->Center().X, 50);
}

// With the view turned a quarter, the screen's horizontal axis lies along world Y. Fifty units on
// the horizontal bar therefore lower the centre's Y by 50 and leave X alone; the tolerance allows
// for the rounding of the sine and cosine.
TEST_F(ScrollCanvasTest, ThumbDragOfATurnedViewMovesAlongWorldY) {
  canvas->SetRotate(kPi / 2);
  canvas->Paint();
  const TPointF before = canvas->Center();
  h->HandleScrollCode(scTrack, h->Position() + 50);
  EXPECT_NEAR(canvas->Center().X, before.X, 1e-4);
  EXPECT_NEAR(canvas->Center().Y, before.Y - 50, 1e-4);
}

// The scroll zoom sets how many bar units make one world unit. At 10 the limit of 1000 becomes
// -10000 on the negated bar, and a drag of 100 units moves the centre by only 10, toward smaller
// Y.
TEST_F(ScrollCanvasTest, VerticalDragWithUpwardYAndScrollZoom) {
  canvas->SetVector({1, -1});
  canvas->SetBounds({-1000, 1000, 1000, -1000});
  view->SetScrollZoomY(10);
  canvas->Paint();
  EXPECT_EQ(v->Min(), -10000);
  const int32_t start = v->Position();
  v->HandleScrollCode(scTrack, start + 100);  // down on screen: world Y falls
  EXPECT_NEAR(canvas->Center().Y, -10, 1e-4);
}

TEST_F(ScrollCanvasTest, ReleaseLeavesTheBarWhereUpdateScrollersPutsIt) {
  canvas->SetBounds({-1000, -1000, 1000, 1000});
  canvas->Paint();
  // Dragged to the very end: the centre goes beyond the limits and is pulled back.
  h->HandleScrollCode(scTrack, 2000);
  EXPECT_EQ(h->Position(), 1000);
  h->HandleScrollCode(scEndScroll);
  const TScrollerState expected = ScrollerStateFor(-1000, 1000, 1, 1, canvas->LeftBorder(), canvas->RightBorder());
  EXPECT_EQ(h->Position(), expected.Position);
  EXPECT_EQ(h->Position(), 600);
  EXPECT_FLOAT_EQ(canvas->RightBorder(), 1000);
  // And the next paint agrees.
  canvas->Paint();
  EXPECT_EQ(h->Position(), 600);
}

TEST_F(ScrollCanvasTest, RealThumbDragWithTheMouse) {
  canvas->Paint();
  const int32_t start = h->Position();
  const QPoint thumb = ThumbCenter(h);
  QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, thumb);
  QTest::mouseMove(h, thumb + QPoint(20, 0));
  QTest::mouseMove(h, thumb + QPoint(40, 0));
  EXPECT_TRUE(view->IsScrollerChanging());
  // How far the bar moves per mouse pixel depends on the style's thumb and groove, so the test
  // compares the centre with the bar's own travel. The two are equal because the centre starts at
  // 0 and one bar unit is one world unit.
  const int32_t dragged = h->Position() - start;
  EXPECT_GT(dragged, 0);
  EXPECT_FLOAT_EQ(canvas->Center().X, float(dragged));
  QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(40, 0));
  EXPECT_FALSE(view->IsScrollerChanging());
  EXPECT_EQ(h->Position(), RoundToInt(canvas->LeftBorder()));
}

TEST_F(ScrollCanvasTest, ARightPressOnABarLeavesItFollowingTheCanvas) {
  canvas->Paint();
  const QPoint thumb = ThumbCenter(h);
  QTest::mousePress(h, Qt::RightButton, Qt::NoModifier, thumb);
  QTest::mouseMove(h, thumb + QPoint(40, 0));
  EXPECT_FALSE(view->IsScrollerChanging());
  // The release went elsewhere; a wheel turn on the bar, then a pan.
  QWheelEvent wheel(QPointF(thumb), QPointF(h->mapToGlobal(thumb)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(h, &wheel);
  EXPECT_FALSE(view->IsScrollerChanging());
  // The wheel moved the canvas, and the bar shows where it went.
  EXPECT_GT(canvas->Center().X, 0);
  EXPECT_EQ(h->Position(), RoundToInt(canvas->LeftBorder()));
  canvas->SetCenter({-300, 0});
  canvas->Paint();
  EXPECT_EQ(h->Position(), RoundToInt(canvas->LeftBorder()));
  QTest::mouseRelease(h, Qt::RightButton, Qt::NoModifier, thumb);  // for the tests after
}

// Bar values 1 to 100 map linearly onto zooms 2 to 100. Value 50 gives 2 + 49 * 98 / 99, about
// 50.5, and back again a zoom of 51.5 gives 1 + 49.5 * 99 / 98, about 51. A zoom of 1 lies below
// the range: the bar shows 1, yet the canvas must keep its own zoom.
TEST_F(ScrollCanvasTest, ZoomBarDrivesTheZoomAndFollowsIt) {
  view->ZoomScroller()->setValue(50);
  EXPECT_NEAR(canvas->ZoomX(), 50.5, 0.01);
  view->ZoomScroller()->setValue(1);
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 2);
  EXPECT_FLOAT_EQ(canvas->ZoomY(), 2);
  view->ZoomScroller()->setValue(100);
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 100);
  // A zoom set elsewhere shows on the bar after the next paint.
  canvas->SetZoomX(1);
  canvas->SetZoomY(1);
  canvas->Paint();
  EXPECT_EQ(view->ZoomScroller()->value(), 1);
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 1);  // the bar's echo did not zoom back
  canvas->SetZoomX(51.5);
  canvas->Paint();
  EXPECT_EQ(view->ZoomScroller()->value(), 51);
}

TEST_F(ScrollCanvasTest, ZoomBarForOneAxisOnly) {
  view->SetZoomScrollerY(false);
  // Setting a slider to the value it already has emits no change. Going through 50 first makes the
  // step to 1 a real change that reaches the canvas.
  view->ZoomScroller()->setValue(50);
  view->ZoomScroller()->setValue(1);
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 2);
  EXPECT_FLOAT_EQ(canvas->ZoomY(), 1);
}

TEST_F(ScrollCanvasTest, ZoomingKeepsTheCentre) {
  canvas->SetCenter({123, -45});
  view->ZoomScroller()->setValue(30);
  EXPECT_FLOAT_EQ(canvas->Center().X, 123);
  EXPECT_FLOAT_EQ(canvas->Center().Y, -45);
}

TEST_F(ScrollCanvasTest, ScrollEventDuringARebuildIsIgnored) {
  canvas->Paint();
  bool fired = false;
  // The handler runs while Paint is writing new values to the bar and sends a track code from
  // inside that update. The code must be dropped, or the centre would leave 300. The flag lets
  // this happen once, so that the handler cannot call itself without end, and the later assertion
  // proves that the case did occur.
  h->SetOnChange([&](QObject*) {
    if (!view->IsScrollerRebuilding() || fired) return;
    fired = true;
    h->HandleScrollCode(scTrack, h->Position() + 100);
  });
  canvas->SetCenter({300, 0});
  canvas->Paint();
  ASSERT_TRUE(fired);
  EXPECT_FALSE(view->IsScrollerChanging());
  EXPECT_FLOAT_EQ(canvas->Center().X, 300);
}

TEST_F(ScrollCanvasTest, HiddenPartsAreLeftAlone) {
  canvas->Paint();
  const int32_t position = v->Position(), page = v->PageSize(), zoomBar = view->ZoomScroller()->value();
  view->VerticalScrollPanel()->hide();
  view->ZoomPanel()->hide();
  canvas->SetCenter({0, 500});
  canvas->SetZoomX(10);
  canvas->SetZoomY(10);
  canvas->Paint();
  EXPECT_EQ(v->Position(), position);
  EXPECT_EQ(v->PageSize(), page);
  EXPECT_EQ(view->ZoomScroller()->value(), zoomBar);
  // 400 pixels at zoom 10 show 40 world units.
  EXPECT_EQ(h->PageSize(), 40);  // the visible bar follows
}

}  // namespace

// --- Zooming and fitting as map tools do ------------------------------------------

class ScrollCanvasZoomTest : public ScrollCanvasTest {
 protected:
  // Sends the event straight to the canvas, so it is handled before this returns and needs no real
  // pointer. A delta of 120 is one notch of an ordinary wheel; positive values zoom in.
  void Wheel(QPointF at, int delta) {
    QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
  }
};

TEST_F(ScrollCanvasZoomTest, TheWheelKeepsThePointUnderThePointerWithinHalfAPixel) {
  for (float rotate : {0.f, 0.7f}) {
    canvas->SetVector({1, -1});
    canvas->SetBounds({-1000, 1000, 1000, -1000});
    canvas->SetRotate(rotate);
    canvas->SetZoomX(5);
    canvas->SetZoomY(5);
    canvas->SetCenter({40, -25});
    canvas->Paint();
    const QPointF at(113, 221);
    // The anchor is taken once, before the first notch, so any drift adds up over all twenty steps
    // and must still stay within half a pixel. The zoom must not touch a limit on the way, since a
    // clipped notch could not be undone and the zoom would not come back to 5.
    const TPointF anchor = canvas->Transform().PixelToPointF({113, 221});
    // Ten notches in, then ten out, with a zoom between 2 and 100.
    for (int step = 0; step < 20; ++step) {
      Wheel(at, step < 10 ? 120 : -120);
      const TPointF pixel = canvas->Transform().PointToPixelF(anchor);
      EXPECT_NEAR(pixel.X, 113, 0.5) << "rotation " << rotate << ", step " << step;
      EXPECT_NEAR(pixel.Y, 221, 0.5) << "rotation " << rotate << ", step " << step;
    }
    EXPECT_NEAR(canvas->ZoomX(), 5, 1e-3);
    EXPECT_EQ(canvas->ZoomX(), canvas->ZoomY());
  }
}

// A notch shows the last still image scaled at once; the plan is painted
// whole when the wheel rests, at the next mouse input, or by anything that
// zooms otherwise.
TEST_F(ScrollCanvasZoomTest, ANotchShowsTheScaledPictureFirstAndTheWholeFrameWhenTheWheelRests) {
  // The grid gives the picture lines to compare: on a blank canvas a scaled image and a fresh
  // paint could be identical.
  canvas->AddGrid();
  canvas->SetZoomX(5);
  canvas->SetZoomY(5);
  canvas->Paint();
  const QImage before = canvas->Image().copy();
  const auto whole = [this] { return canvas->RenderWholeImage(); };

  Wheel({113, 221}, 120);
  EXPECT_TRUE(canvas->QuickFramePending());
  EXPECT_NE(canvas->Image(), before) << "the notch shows at once";
  EXPECT_NE(canvas->Image(), whole()) << "the first frame is the scaled picture, not a new paint";
  Wheel({113, 221}, 120);
  // Half the rest time after the second notch the quick frame must still be pending. The longer
  // wait that follows leaves ample room for the delayed whole paint.
  QTest::qWait(TItemsCanvas::QuickFrameRestMs / 2);
  EXPECT_TRUE(canvas->QuickFramePending()) << "a notch puts the rest off";
  QTest::qWait(TItemsCanvas::QuickFrameRestMs * 3);
  EXPECT_FALSE(canvas->QuickFramePending());
  EXPECT_EQ(canvas->Image(), whole());

  // The next mouse input paints whole first.
  Wheel({200, 100}, -120);
  ASSERT_TRUE(canvas->QuickFramePending());
  QTest::mouseMove(canvas, QPoint(250, 120));
  EXPECT_FALSE(canvas->QuickFramePending());
  EXPECT_EQ(canvas->Image(), whole());

  // The zoom bar and the buttons paint whole at once.
  for (const auto& zoomOtherwise : std::vector<std::function<void()>>{
           [this] { view->ZoomScroller()->setValue(view->ZoomScroller()->value() + 7); },
           [this] { view->ZoomStep(120); }, [this] { view->FitAll(); }}) {
    // Each round starts with a new notch, because the action before it has already cleared the
    // pending quick frame.
    Wheel({200, 100}, 120);
    ASSERT_TRUE(canvas->QuickFramePending());
    zoomOtherwise();
    EXPECT_FALSE(canvas->QuickFramePending());
    EXPECT_EQ(canvas->Image(), whole());
  }
}

// The canvas starts at zoom 1, below the allowed range, but the way back out ends at 2. Surplus
// notches at either end must leave the zoom exactly on the limit.
TEST_F(ScrollCanvasZoomTest, TheWheelStopsAtTheZoomLimitsAndTheBarFollows) {
  for (int step = 0; step < 30; ++step) Wheel({200, 150}, 120);
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 100);
  EXPECT_EQ(view->ZoomScroller()->value(), 100);
  for (int step = 0; step < 30; ++step) Wheel({200, 150}, -120);
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 2);
  EXPECT_EQ(view->ZoomScroller()->value(), 1);
}

TEST_F(ScrollCanvasZoomTest, TheBarAtItsMinimumKeepsTheCentreAndTheWholeWorldInSight) {
  canvas->SetVector({1, -1});
  canvas->SetBounds({-50, 100, 50, -100});
  canvas->SetZoomX(10);
  canvas->SetZoomY(10);
  canvas->SetCenter({10, 40});
  canvas->Paint();
  // Along X the view covers 10 - 100 = -90 to 110, which holds the whole world. Along Y it is 150
  // high, and a centre of 40 would put its top at 115, past the limit of 100, so the centre drops
  // to 100 - 75 = 25.
  view->ZoomScroller()->setValue(1);  // 2 pixels a metre: 200 by 150 metres
  // Wider than the world along X: the centre stays and the world is in sight.
  EXPECT_FLOAT_EQ(canvas->Center().X, 10);
  EXPECT_LE(canvas->LeftBorder(), -50);
  EXPECT_GE(canvas->RightBorder(), 50);
  // Narrower along Y: the view stays inside the world.
  EXPECT_FLOAT_EQ(canvas->Center().Y, 25);
  // The scroll bars still move the view where the world leaves room.
  view->ZoomScroller()->setValue(30);
  canvas->Paint();
  const TPointF before = canvas->Center();
  h->HandleScrollCode(scTrack, h->Position() + 10);
  h->HandleScrollCode(scEndScroll);
  EXPECT_NEAR(canvas->Center().X, before.X + 10, 1e-3);
}

// One click in multiplies the zoom by 1.25, from 8 to 10, and one click out divides by the same
// factor, so the pair cancels. The minus label is the mathematical sign U+2212, not a hyphen.
TEST_F(ScrollCanvasZoomTest, SignsAtTheBarsEndsZoomAboutTheMiddle) {
  ASSERT_NE(view->ZoomOutButton(), nullptr);
  EXPECT_EQ(view->ZoomOutButton()->text(), QString(QChar(0x2212)));
  EXPECT_EQ(view->ZoomInButton()->text(), QStringLiteral("+"));
  EXPECT_LT(view->ZoomOutButton()->geometry().right(), view->ZoomScroller()->geometry().left() + 1);
  EXPECT_GT(view->ZoomInButton()->geometry().left(), view->ZoomScroller()->geometry().right() - 1);
  canvas->SetZoomX(8);
  canvas->SetZoomY(8);
  canvas->SetCenter({30, 40});
  canvas->Paint();
  QTest::mouseClick(view->ZoomInButton(), Qt::LeftButton);
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 10);
  EXPECT_FLOAT_EQ(canvas->Center().X, 30);
  EXPECT_FLOAT_EQ(canvas->Center().Y, 40);
  QTest::mouseClick(view->ZoomOutButton(), Qt::LeftButton);
  EXPECT_FLOAT_EQ(canvas->ZoomX(), 8);
}

TEST_F(ScrollCanvasZoomTest, HomeFitsTheWorldOnTheCanvasAndOnTheZoomBar) {
  canvas->SetVector({1, -1});
  canvas->SetBounds({-50, 60, 70, -20});
  canvas->SetZoomX(40);
  canvas->SetZoomY(40);
  canvas->SetCenter({65, 55});
  canvas->Paint();
  // Home must work whichever of the two widgets receives the key. The zoom goes back to 40 each
  // round, so the second fit cannot pass on the result of the first.
  for (QWidget* target : {static_cast<QWidget*>(canvas), static_cast<QWidget*>(view->ZoomScroller())}) {
    canvas->SetZoomX(40);
    canvas->SetZoomY(40);
    QTest::keyClick(target, Qt::Key_Home);
    // 120 by 80 metres into 400 by 300 pixels less the margins.
    EXPECT_NEAR(canvas->ZoomX(), (400 - 48) / 120.0, 1e-4);
    EXPECT_NEAR(canvas->Center().X, 10, 1e-4);
    EXPECT_NEAR(canvas->Center().Y, 20, 1e-4);
  }
}

// Fitted, then moved by the user or not, then the window changes: only an
// untouched fit follows the new size; any other view stays where the user
// put it, whatever the window does (a resize, a dock's tab hidden and shown).
TEST(ScrollCanvasFit, OnlyAnUntouchedFitFollowsTheWindowAUsersViewStays) {
  enum Gesture { None, RightButtonPan, WheelZoom, ZoomBar };
  enum Change { Resize, HiddenAndShown };
  const struct {
    Gesture gesture;
    const char* name;
  } gestures[] = {{None, "untouched"}, {RightButtonPan, "panned"}, {WheelZoom, "wheel"}, {ZoomBar, "zoom bar"}};
  for (const Change change : {Resize, HiddenAndShown})
    for (const auto& g : gestures) {
      SCOPED_TRACE(testing::Message() << g.name << (change == Resize ? ", resized" : ", hidden and shown"));
      // Whether a fit is still untouched is state of the view, so each of the eight pairs of
      // gesture and change gets a new one.
      std::unique_ptr<TScrollCanvas> view(TScrollCanvas::Create<TTestScrollCanvas>(nullptr));
      TExtControlCanvas* canvas = view->Canvas();
      canvas->SetBounds({-50, -50, 50, 50});
      view->resize(417, 317);
      view->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
      view->FitAll();
      // 100 metres into 300 - 48 pixels.
      ASSERT_NEAR(canvas->ZoomX(), 2.52, 1e-4);
      const TPointF fitted = canvas->Center();
      const QPoint middle(200, 150);
      switch (g.gesture) {
        case None: break;
        case RightButtonPan:
          QTest::mousePress(canvas, Qt::RightButton, {}, middle);
          QTest::mouseMove(canvas, middle + QPoint(15, 0));
          QTest::mouseMove(canvas, middle + QPoint(30, 0));
          QTest::mouseRelease(canvas, Qt::RightButton, {}, middle + QPoint(30, 0));
          // Thirty pixels at 2.52 pixels a metre are about 11.9 metres, well over the 5 asked for.
          ASSERT_GT(std::abs(canvas->Center().X - fitted.X), 5) << "the drag panned";
          ASSERT_NEAR(canvas->ZoomX(), 2.52, 1e-4);
          break;
        // The point is away from the middle, so this step shifts the centre as well as the zoom.
        case WheelZoom: view->ZoomStepAbout({100, 100}, 120); break;
        case ZoomBar: view->ZoomScroller()->setValue(view->ZoomScroller()->value() + 3); break;
      }
      const float zoom = canvas->ZoomX();
      const TPointF center = canvas->Center();
      if (g.gesture != None) {
        // Guards against an empty test: if the gesture had changed nothing, the view staying put
        // would prove nothing.
        ASSERT_FALSE(zoom == 2.52f && center == fitted);
      }
      if (change == Resize) {
        view->resize(517, 417);
      } else {
        view->hide();
        // Lets the hiding take effect before the view is shown again.
        QApplication::processEvents();
        view->show();
      }
      QApplication::processEvents();
      if (g.gesture == None && change == Resize) {
        // The window of 517 by 417 leaves a canvas of 500 by 400, and the height is again the
        // tighter side.
        EXPECT_NEAR(canvas->ZoomX(), (400 - 48) / 100.0, 1e-4) << "the fit follows the new size";
        continue;
      }
      // Exact equality is meant here: the view must be left alone, not computed again to nearly
      // the same values. The untouched fit that was only hidden and shown also comes this way, as
      // its size did not change.
      EXPECT_EQ(canvas->ZoomX(), zoom);
      EXPECT_EQ(canvas->Center().X, center.X);
      EXPECT_EQ(canvas->Center().Y, center.Y);
    }
}

TEST(ScrollCanvasFit, AFitAskedBeforeTheViewHasASizeWaitsForIt) {
  std::unique_ptr<TScrollCanvas> view(TScrollCanvas::Create<TTestScrollCanvas>(nullptr));
  TExtControlCanvas* canvas = view->Canvas();
  canvas->SetBounds({-50, -50, 50, 50});
  // Twenty pixels less the 17-pixel strip and the 48 pixels of margins leave no room, so no usable
  // zoom exists yet. The request is kept and carried out once the view has a real size, giving 252
  // / 100 = 2.52.
  view->resize(20, 20);
  view->FitAll();
  EXPECT_TRUE(view->IsFitPending());
  view->resize(417, 317);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  EXPECT_FALSE(view->IsFitPending());
  EXPECT_NEAR(canvas->ZoomX(), (300 - 48) / 100.0, 1e-4);
}
