#include "CameraMoveTestSupport.h"
#include "canvas/ExtCanvasMath.h"

#include "canvas/ManualHint.h"
#include "scenario/CameraMoveMath.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceMath.h"
#include "utils/VisualStyles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

constexpr double kPi = 3.14159265358979323846;

struct CameraMoveViewTest : ::testing::Test, CameraMoveHostFixture {
  // `count` marks over the plan from a seeded sequence, their paths, cones
  // and captions crossing each other and the frame's edge.
  void AddScatteredMarks(int count, uint32_t seed) {
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return float((seed >> 8) % 1000u) / 1000.0f;
    };
    for (int i = 0; i < count; ++i) {
      const float x = (next() - 0.5f) * 90, z = (next() - 0.5f) * 70, a = next() * 6.28f;
      actions.Add(MakeAction(QString("mark %1").arg(i), 1000 * (i + 1), {x, 5, z},
                             {x + 10 * std::cos(a), 2, z + 10 * std::sin(a)}));
    }
  }
  // Three actions: the second ends at (5, 5) on the plan, 8 m high, looking
  // 10 m along +Y at a point 3 m high.
  void AddThree() {
    actions.Add(MakeAction("first", 1000, {-10, 6, -5}, {-10, 6, 5}));
    actions.Add(MakeAction("second", 2000, {5, 8, 5}, {5, 3, 15}));
    actions.Add(MakeAction("third", 3000, {-5, 4, 10}, {5, 4, 10}));
    RefreshScenario();
  }
  TCameraPos End(int i) const { return actions[i].Params.asSetPos; }
  QWidget* Widget() const { return Canvas(); }
};

TEST_F(CameraMoveViewTest, RefreshDeletesSurplusItemsAndRebindsTheRestToTheSortedActions) {
  for (int i = 0; i < 3; ++i) Canvas()->AddCameraMove();
  const std::vector<TCameraMove*> before = Moves();
  actions.Add(MakeAction("late", 2000, {10, 5, 20}, {10, 5, 30}));
  actions.Add(MakeAction("early", 1000, {-4, 6, 3}, {6, 2, 3}));
  RefreshScenario();
  const std::vector<TCameraMove*> after = Moves();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);  // reused by index, the third one deleted
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[0]->Data(), actions.Items(0));
  EXPECT_EQ(after[0]->Data()->Caption, "early");
  EXPECT_EQ(after[1]->Data()->Caption, "late");
  EXPECT_EQ(after[0]->Index(), 0);
  EXPECT_EQ(after[1]->Index(), 1);
  EXPECT_EQ(after[0]->Level(), 4);
  EXPECT_EQ(after[0]->Position(), (TPointF{-4, 3}));
  EXPECT_FLOAT_EQ(after[0]->Length(), 10);
  EXPECT_FLOAT_EQ(after[0]->RotateValue(), 0);
  EXPECT_EQ(after[1]->Position(), (TPointF{10, 20}));
  EXPECT_FLOAT_EQ(after[1]->Length(), 10);
  EXPECT_FLOAT_EQ(after[1]->RotateValue(), float(kPi / 2));
  // The plan's own items are left alone.
  EXPECT_EQ(Canvas()->ItemsOfClass<TPlaceCamera>().size(), 1u);
}

TEST_F(CameraMoveViewTest, ItemsAreAppendedForNewActionsAndAllGoWithTheScenario) {
  AddThree();
  TCameraMove* second = Moves()[1];
  second->SetSelected(true);
  actions.Add(MakeAction("fourth", 4000, {0, 1, 0}, {1, 1, 0}));
  RefreshScenario();
  ASSERT_EQ(Moves().size(), 4u);
  EXPECT_EQ(Moves()[1], second);
  EXPECT_TRUE(second->GetSelected());  // the selection survives a refresh that keeps the index
  EXPECT_EQ(Moves()[3]->Data()->Caption, "fourth");

  view->SetActions(nullptr);
  view->Refresh();
  EXPECT_TRUE(Moves().empty());
}

TEST_F(CameraMoveViewTest, ANewItemIsSelectableAlwaysDrawnWithTheFrameOnLevelFour) {
  TCameraMove* item = Canvas()->AddCameraMove();
  EXPECT_EQ(item->Level(), 4);
  EXPECT_EQ(item->Options(), cioCanSelected | cioAlwaysDraw | cioSelectionFrame);
  EXPECT_EQ(item->Data(), nullptr);
  Canvas()->Paint();  // an unbound item draws nothing and does not fail
  item->SetBoundsOffset({1, 0});
  item->_DoMoving();
  EXPECT_EQ(changed, 0);
}

TEST_F(CameraMoveViewTest, UpdateBoundsIsThePointAtThePositionTurnedByTheDirection) {
  AddThree();
  TCameraMove* second = Moves()[1];
  second->UpdateBounds();
  EXPECT_EQ(second->Bounds(), (TRectF{5, 5, 5, 5}));
  EXPECT_FLOAT_EQ(second->RotateAngle(), float(kPi / 2));
}

TEST_F(CameraMoveViewTest, DraggingAMarkMovesEndPositionAndTargetAndTheNextPathStartsThere) {
  AddThree();
  followChanges = true;
  const TCameraMove* item = Moves()[1];
  const QPoint from = Pixel({5, 5});
  QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, from);
  for (int step = 1; step <= 5; ++step) {
    QTest::mouseMove(Widget(), from + QPoint(10 * step, 0));  // 2 m a step at 5 pixels a metre
    const TCameraPos p = End(1);
    EXPECT_NEAR(p.pxyz.x, 5 + 2 * step, 1e-4) << step;
    EXPECT_NEAR(p.pxyz.z, 5, 1e-4) << step;
    EXPECT_NEAR(p.txyz.x, p.pxyz.x, 1e-4) << step;  // the target moves with it
    EXPECT_NEAR(p.txyz.z, 15, 1e-4) << step;
    EXPECT_EQ(p.pxyz.y, 8) << step;
    EXPECT_EQ(p.txyz.y, 3) << step;
    EXPECT_EQ(Moves()[1], item) << step;  // not rebuilt under the mouse
  }
  QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, from + QPoint(50, 0));
  EXPECT_GT(changed, 5);
  EXPECT_NEAR(item->Position().X, 15, 1e-4);
  EXPECT_NEAR(item->Position().Y, 5, 1e-4);
  EXPECT_NEAR(End(1).pxyz.x, 15, 1e-4);
  EXPECT_EQ(End(1).pxyz.y, 8);
  EXPECT_EQ(End(1).txyz.y, 3);
  // The refresh after the drop chained the next action from the new point.
  EXPECT_NEAR(actions[2].StartPos.pxyz.x, 15, 1e-4);
  EXPECT_NEAR(actions[2].StartPos.pxyz.z, 5, 1e-4);

  // And the third action's dashed path is drawn from there: along the line
  // to the third mark, a good share of the pixels carry its colour.
  Canvas()->Paint();
  const QColor color = ToQColor(Moves()[2]->DrawColor());
  const QPoint a = Pixel({15, 5}), b = Pixel({-5, 10});
  int inked = 0;
  const int n = 40;
  for (int i = 5; i < n - 5; ++i) inked += PixelAt(a + (b - a) * i / n) == color;
  EXPECT_GE(inked, 10);
}

TEST_F(CameraMoveViewTest, ARefreshDuringADragLeavesTheItemsAlone) {
  AddThree();
  const QPoint from = Pixel({5, 5});
  QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Widget(), from + QPoint(20, 0));
  ASSERT_TRUE(Canvas()->IsMovingItems());
  actions.Delete(2);
  view->Refresh();
  ASSERT_EQ(Moves().size(), 3u);
  EXPECT_EQ(Moves()[2]->Data(), nullptr);  // its action is gone: it lets go rather than dangle
  actions.Add(MakeAction("new", 500, {1, 1, 1}, {2, 1, 1}));
  view->Refresh();
  ASSERT_EQ(Moves().size(), 3u);
  EXPECT_EQ(Moves()[1]->Data()->Caption, "second");
  QTest::mouseMove(Widget(), from + QPoint(30, 0));
  QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, from + QPoint(20, 0));
  RefreshScenario();
  EXPECT_EQ(Moves()[0]->Data()->Caption, "new");
}

TEST_F(CameraMoveViewTest, TurningAMarkBy90DegreesTurnsTheTargetAboutThePosition) {
  AddThree();
  TCameraMove* item = Moves()[2];  // at (-5, 10), looking 10 m along +X
  item->SetRotateAngleOffset(float(kPi / 2));
  item->DoRotating();
  TCameraPos p = End(2);
  EXPECT_EQ(p.pxyz.x, -5);
  EXPECT_EQ(p.pxyz.z, 10);
  EXPECT_NEAR(p.txyz.x, -5, 1e-4);
  EXPECT_NEAR(p.txyz.z, 20, 1e-4);
  EXPECT_EQ(p.pxyz.y, 4);
  EXPECT_EQ(p.txyz.y, 4);
  EXPECT_EQ(changed, 1);
  // The drop: the offset is taken into the angle.
  item->SetRotateAngle(item->RotateValue() + item->RotateAngleOffset());
  item->SetRotateAngleOffset(0);
  item->DoRotating();
  EXPECT_FLOAT_EQ(item->RotateValue(), float(kPi / 2));
  EXPECT_NEAR(End(2).txyz.z, 20, 1e-4);
}

TEST_F(CameraMoveViewTest, TurningWithTheFrameHandleKeepsPositionDistanceAndHeights) {
  AddThree();
  const QPoint at = Pixel({-5, 10});
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, at);
  Canvas()->Paint();
  ASSERT_TRUE(Moves()[2]->GetSelected());
  const TRect frame = Canvas()->SelectedRegionFrame();
  const QPoint handle(frame.Right, frame.Bottom);
  const QPoint d = handle - at;
  QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, handle);
  for (int i = 1; i <= 4; ++i) {
    const double a = -kPi / 2 * i / 4;  // a quarter turn on the screen, against the clock
    const QPoint to = at + QPoint(int(std::lround(d.x() * std::cos(a) - d.y() * std::sin(a))),
                                  int(std::lround(d.x() * std::sin(a) + d.y() * std::cos(a))));
    QTest::mouseMove(Widget(), to);
  }
  QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, at + QPoint(d.y(), -d.x()));
  const TCameraPos p = End(2);
  EXPECT_EQ(p.pxyz.x, -5);
  EXPECT_EQ(p.pxyz.z, 10);
  EXPECT_EQ(p.pxyz.y, 4);
  EXPECT_EQ(p.txyz.y, 4);
  EXPECT_NEAR(p.txyz.x, -5, 0.2);
  EXPECT_NEAR(p.txyz.z, 20, 0.2);
  EXPECT_NEAR(std::hypot(p.txyz.x - p.pxyz.x, p.txyz.z - p.pxyz.z), 10, 1e-3);
}

TEST_F(CameraMoveViewTest, APointSevenPixelsFromAMarkHitsItEightPixelsMisses) {
  AddThree();
  const QPoint at = Pixel({5, 5});
  const struct {
    QPoint offset;
    bool hit;
  } cases[] = {{{0, 0}, true},   {{7, 0}, true},  {{0, -7}, true},  {{-7, 0}, true}, {{4, 5}, true},
               {{8, 0}, false},  {{0, 8}, false}, {{-8, 0}, false}, {{6, 5}, false}};
  for (const auto& c : cases) {
    const QPoint p = at + c.offset;
    TControlCanvasItem* hit = Canvas()->GetItemAt(Canvas()->PixelToPoint({p.x(), p.y()}));
    EXPECT_EQ(hit == Moves()[1], c.hit) << c.offset.x() << "," << c.offset.y();
  }
  // Region selection uses the 15-pixel square around the mark.
  const TRect near{at.x() + 7, at.y() + 7, at.x() + 20, at.y() + 20};
  const TRect far{at.x() + 8, at.y() + 8, at.x() + 20, at.y() + 20};
  EXPECT_TRUE(Moves()[1]->IntersectsRegion({}, near));
  EXPECT_FALSE(Moves()[1]->IntersectsRegion({}, far));
  Moves()[1]->SetOptions(cioAlwaysDraw);
  EXPECT_FALSE(Moves()[1]->ContainsPoint({5, 5}));
  EXPECT_FALSE(Moves()[1]->IntersectsRegion({}, near));
}

TEST_F(CameraMoveViewTest, TheFirstCaptionAndHintNumberTheActionFromOne) {
  actions.Add(MakeAction("Общий план", 0, {0, 5, 0}, {10, 5, 0}));
  RefreshScenario();
  TCameraMove* item = Moves()[0];
  EXPECT_EQ(item->CaptionText(), "1. Общий план");
  // Then the heights of the camera and of its target.
  const QString hint = QString::fromUtf8("Позиция 1: Общий план\nВысота: камера 5.0 м, цель 5.0 м")
                           .replace('.', UserDecimalSeparator());
  EXPECT_EQ(item->HintText(), hint);
  // Hovering over the mark shows the hint.
  QTest::mouseMove(Widget(), Pixel({0, 0}) + QPoint(1, 1));
  ASSERT_NE(Canvas()->ManualHint(), nullptr);
  EXPECT_EQ(Canvas()->ManualHint()->text(), hint);
}

TEST_F(CameraMoveViewTest, WhileTheHostPlaysWithoutEditModeADragMovesNothing) {
  AddThree();
  host->editor().SetPlaying(true);
  host->project().SetEditModeActive(false);
  const TCameraPos before = End(1);
  const QPoint from = Pixel({5, 5});
  QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Widget(), from + QPoint(25, 0));
  QTest::mouseMove(Widget(), from + QPoint(50, 0));
  QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, from + QPoint(50, 0));
  EXPECT_EQ(std::memcmp(&before, &actions[1].Params, sizeof before), 0);
  EXPECT_EQ(Moves()[1]->Position(), (TPointF{5, 5}));
  EXPECT_EQ(Moves()[1]->BoundsOffset(), (TPointF{}));
  host->editor().SetPlaying(false);
}

TColor AsTColor(const QColor& c) { return RGBColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

TEST_F(CameraMoveViewTest, MarksAreHighlightedWhenSelectedElseYellowTowardTheBackground) {
  Canvas()->SetColor(clWhite);
  actions.Add(MakeAction("a", 0, {12, 5, 7}, {22, 5, 7}));
  actions.Add(MakeAction("b", 1000, {-12, 5, -7}, {-12, 5, 3}));  // looking up the plan
  RefreshScenario();
  Moves()[0]->SetSelected(true);
  Canvas()->Paint();
  const QColor highlight = QApplication::palette().color(QPalette::Highlight);
  const QColor yellow(255, 255, 76);  // 255 * 0.3 = 76.5, halves to even
  EXPECT_EQ(PixelAt(Pixel({12, 7}) + QPoint(-5, 0)), highlight);  // inside the mark's body
  EXPECT_EQ(PixelAt(Pixel({-12, -7}) + QPoint(-5, 0)), yellow);
  EXPECT_EQ(PixelAt(Pixel({-12, -7}) + QPoint(5, 0)), yellow);    // the lens
  // The cone: 20 pixels along a 30-degree edge.
  const double a = kPi / 2 + kPi / 6;  // world Y upwards
  const QPoint p = Pixel({-12, -7});
  const QPoint edge = p + QPoint(int(std::lround(20 * std::cos(a))), int(std::lround(-20 * std::sin(a))));
  bool found = false;
  for (int dx = -1; dx <= 1 && !found; ++dx)
    for (int dy = -1; dy <= 1 && !found; ++dy) found = PixelAt(edge + QPoint(dx, dy)) == yellow;
  EXPECT_TRUE(found);
  // The caption is written under the mark (whose lens reaches p.Y + 3) in the
  // mark's colour, made readable on the canvas: yellow on white is darkened.
  const auto captionPixels = [&](const QColor& color) {
    int n = 0;
    for (int y = p.y() + 5; y < p.y() + 18; ++y)
      for (int x = p.x() - 10; x < p.x() + 10; ++x) n += PixelAt({x, y}) == color;
    return n;
  };
  const QColor darkYellow = ToQColor(ReadableTextColor(AsTColor(yellow), clWhite));
  EXPECT_NE(darkYellow, yellow);
  EXPECT_GE(ContrastRatio(AsTColor(darkYellow), clWhite), PlaceTextContrast);
  const int inked = captionPixels(darkYellow);
  EXPECT_GT(inked, 3);
  // Selected, or over another background, the caption follows the mark.
  Moves()[1]->SetSelected(true);
  Canvas()->Paint();
  EXPECT_GE(captionPixels(ToQColor(ReadableTextColor(AsTColor(highlight), clWhite))), inked);  // the selection frame may add its own
  Moves()[1]->SetSelected(false);
  Canvas()->SetColor(clBlack);
  Canvas()->Paint();
  // Yellow reads on black as it is.
  EXPECT_EQ(captionPixels(QColor(179, 179, 0)), inked);
}

// The mark's body covers the columns P.X - 8 to P.X + 1 and the rows P.Y - 3
// to P.Y + 2; the column P.X + 2 is the gap before the lens.
TEST_F(CameraMoveViewTest, AMarksBodyCoversItsRectangleAndLeavesTheGapBeforeTheLens) {
  Canvas()->SetColor(clWhite);
  actions.Add(MakeAction("b", 1000, {-12, 5, -7}, {-12, 5, 3}));  // looking up the plan
  RefreshScenario();
  const QPoint p = Pixel({-12, -7});
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    Moves()[0]->SetSelected(selected);
    Canvas()->Paint();
    const QColor color = selected ? QApplication::palette().color(QPalette::Highlight) : QColor(255, 255, 76);
    for (int dy = -3; dy <= 2; ++dy)
      for (int dx = -8; dx <= 1; ++dx) EXPECT_EQ(PixelAt(p + QPoint(dx, dy)), color) << "body " << dx << ", " << dy;
    for (int dx = -9; dx <= 2; ++dx) EXPECT_NE(PixelAt(p + QPoint(dx, 3)), color) << "below the body " << dx;
    for (int dy = -3; dy <= 3; ++dy) EXPECT_NE(PixelAt(p + QPoint(-9, dy)), color) << "left of the body " << dy;
    for (int dy = 0; dy <= 3; ++dy) EXPECT_NE(PixelAt(p + QPoint(2, dy)), color) << "the gap " << dy;
    EXPECT_EQ(PixelAt(p + QPoint(3, 0)), color) << "the lens";
  }
}

// A mark by an edge of the plan keeps its caption whole: the caption moves
// into the view; a mark off the view takes its caption along.
TEST_F(CameraMoveViewTest, ACaptionStaysWholeBesideAMarkAtTheEdge) {
  Canvas()->SetColor(clWhite);
  const QColor ink = ToQColor(ReadableTextColor(AsTColor(QColor(255, 255, 76)), clWhite));
  const auto inkPixels = [&] {
    Canvas()->Paint();
    int n = 0;
    const QImage& frame = Canvas()->Image();
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) n += frame.pixelColor(x, y) == ink;
    return n;
  };
  const int width = Canvas()->width(), height = Canvas()->height();
  struct Case {
    const char* where;
    TPoint pixel;
    bool whole;
  } cases[] = {
      {"in the middle", {width / 2, height / 2}, true},
      {"three pixels from the right edge", {width - 3, height / 2}, true},
      {"two pixels from the left edge", {2, height / 2}, true},
      {"off the right edge", {width + 20, height / 2}, false},
  };
  int whole = -1;
  for (const Case& c : cases) {
    // Looking up the plan: the cone and the direction stay clear of the caption.
    const TPointF at = Canvas()->PixelToPoint(c.pixel);
    actions.Clear();
    actions.Add(MakeAction("a caption of some length", 0, {at.X, 5, at.Y}, {at.X, 5, at.Y + 10}));
    RefreshScenario();
    const int inked = inkPixels();
    if (whole < 0) whole = inked;
    // The mark may cover a pixel or two of its caption, more or less by place.
    if (c.whole)
      EXPECT_NEAR(inked, whole, 3) << c.where;
    else
      EXPECT_LT(inked, whole - 20) << c.where;
  }
  EXPECT_GT(whole, 50);
}

TEST_F(CameraMoveViewTest, AMarkLookingStraightDownCanBeDrawnDraggedAndTurned) {
  actions.Add(MakeAction("down", 0, {2, 30, 2}, {2, 0, 2}));
  RefreshScenario();
  TCameraMove* item = Moves()[0];
  EXPECT_EQ(item->Length(), 0);
  EXPECT_EQ(item->RotateValue(), 0);
  const QPoint from = Pixel({2, 2});
  QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Widget(), from + QPoint(20, 0));
  QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, from + QPoint(20, 0));
  EXPECT_NEAR(End(0).pxyz.x, 6, 1e-4);
  EXPECT_NEAR(End(0).txyz.x, 6, 1e-4);
  EXPECT_EQ(End(0).txyz.z, 2);
  EXPECT_EQ(End(0).pxyz.y, 30);
  EXPECT_EQ(End(0).txyz.y, 0);
  item->SetRotateAngleOffset(1);
  item->DoRotating();
  EXPECT_NEAR(End(0).txyz.x, 6, 1e-4);
  EXPECT_EQ(End(0).txyz.z, 2);
  Canvas()->Paint();
}

TEST_F(CameraMoveViewTest, AbsurdPosesAreDrawnAsFarAsTheyCanAndDragsWriteOnlyFiniteValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float max = std::numeric_limits<float>::max();
  const struct {
    TD3DVectorCamera p, t;
  } cases[] = {
      {{nan, 1, 0}, {0, 1, 0}},       {{0, 1, nan}, {0, 1, 0}},        {{inf, 1, 0}, {0, 1, 0}},
      {{-inf, 1, -inf}, {0, 1, 0}},   {{1e30f, 1, 1e30f}, {0, 1, 0}},  {{0, 1, 0}, {nan, 1, nan}},
      {{0, 1, 0}, {inf, 1, 0}},       {{1, 1, 1}, {1e30f, 1, -1e30f}}, {{max, 1, max}, {-max, 1, -max}},
      {{-1e30f, nan, 3}, {2, inf, 4}}, {{3, 1, 4}, {3, 1, 4}},
  };
  int32_t time = 0;
  for (const auto& c : cases) actions.Add(MakeAction("odd", time++, c.p, c.t));
  RefreshScenario();
  ASSERT_EQ(Moves().size(), std::size(cases));
  for (TCameraMove* item : Moves()) item->SetSelected(item->Index() % 2 == 0);
  Canvas()->Paint();
  // The mark at the only sound pose is drawn.
  EXPECT_NE(PixelAt(Pixel({3, 4}) + QPoint(-5, 0)), QColor(Qt::white));
  for (TCameraMove* item : Moves()) {
    const int i = item->Index();
    EXPECT_TRUE(std::isfinite(item->Length())) << i;
    EXPECT_TRUE(std::isfinite(item->RotateValue())) << i;
    const TCameraPos before = End(i);
    item->SetBoundsOffset({10, -3});
    item->_DoMoving();
    item->SetRotateAngleOffset(0.5f);
    item->DoRotating();
    const TCameraPos after = End(i);
    const bool placed = std::isfinite(before.pxyz.x + 10.0) && std::isfinite(before.pxyz.z - 3.0) &&
                        std::fabs(before.pxyz.x + 10.0) <= max && std::fabs(before.pxyz.z - 3.0) <= max;
    if (placed) {
      EXPECT_TRUE(std::isfinite(after.pxyz.x) && std::isfinite(after.pxyz.z)) << i;
      EXPECT_TRUE(std::isfinite(after.txyz.x) && std::isfinite(after.txyz.z)) << i;
    } else {
      EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << i;  // nothing written
    }
    // Heights are never written.
    EXPECT_EQ(std::memcmp(&before.pxyz.y, &after.pxyz.y, sizeof(float)), 0) << i;
    EXPECT_EQ(std::memcmp(&before.txyz.y, &after.txyz.y, sizeof(float)), 0) << i;
    item->SetBoundsOffset({});
    item->SetRotateAngleOffset(0);
  }
  RefreshScenario();
  Canvas()->Paint();
  // Region selection over everything skips what is not on the plan.
  Canvas()->SelectRegion();
}

TEST_F(CameraMoveViewTest, AMegabyteCaptionIsDrawnShortAndItsHintLimited) {
  actions.Add(MakeAction(QString(1 << 20, QChar('W')), 0, {0, 5, 0}, {10, 5, 0}));
  RefreshScenario();
  TCameraMove* item = Moves()[0];
  EXPECT_LE(item->CaptionText().size(), CameraMoveCaptionMaxChars + 8);
  EXPECT_LE(item->HintText().size(), CameraMoveHintMaxChars + 64);  // with the heights line
  QTest::mouseMove(Widget(), Pixel({0, 0}) + QPoint(1, 0));
  ASSERT_NE(Canvas()->ManualHint(), nullptr);
  EXPECT_LE(Canvas()->ManualHint()->text().size(), CameraMoveHintMaxChars + 64);
  // The caption runs out of the frame on both sides: the edge columns under
  // the mark differ from the same plan with an empty caption.
  Canvas()->Paint();
  const QImage full = Canvas()->Image().copy();
  actions[0].Caption.clear();
  view->Refresh();
  const QImage empty = Canvas()->Image().copy();
  const int y0 = Pixel({0, 0}).y() + 4;
  int left = 0, right = 0;
  for (int y = y0; y < y0 + 12; ++y)
    for (int x = 0; x < 6; ++x) {
      left += full.pixel(x, y) != empty.pixel(x, y);
      right += full.pixel(399 - x, y) != empty.pixel(399 - x, y);
    }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(CameraMoveViewTest, AHundredThousandActionsAreShownAndTakenAway) {
  for (int i = 0; i < 100000; ++i)
    actions.Add(MakeAction("a", i, {float(i % 300) - 150, 5, float(i / 300) - 150}, {0, 5, 0}));
  RefreshScenario();
  EXPECT_EQ(Moves().size(), 100000u);
  EXPECT_EQ(Moves()[99999]->Index(), 99999);
  while (actions.Count() > 1) actions.Delete(actions.Count() - 1);
  RefreshScenario();
  ASSERT_EQ(Moves().size(), 1u);
  EXPECT_EQ(Moves()[0]->Data(), actions.Items(0));
}

// Still image and live part: every frame of a drag (the dragged mark and the
// path that starts from it live), a turn and edits is the frame painted whole,
// and no drag step draws the still image.
TEST_F(CameraMoveViewTest, FramesOfStillAndLivePartsAreTheFramesPaintedWhole) {
  AddScatteredMarks(60, 5);
  followChanges = true;
  RefreshScenario();
  std::string step = "start", wrong;
  Canvas()->SetOnPaintCanvasAfter([&](TItemsCanvas*) {
    if (wrong.empty() && Canvas()->RenderWholeImage() != Canvas()->Image()) wrong = step;
  });
  Canvas()->Paint();

  step = "a mark dragged";
  TCameraMove* dragged = Moves()[20];
  const QPoint from = Pixel(dragged->Position());
  QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Widget(), from + QPoint(7, -5));
  const int64_t atFirstStep = Canvas()->StillPaints();
  for (int i = 2; i <= 6; ++i) QTest::mouseMove(Widget(), from + QPoint(7 * i, -5 * i));
  EXPECT_EQ(Canvas()->StillPaints(), atFirstStep) << "a drag step drew the still image";
  const std::vector<TItemsCanvasItem*>& live = Canvas()->LiveItems();
  // The dragged mark and the path after it, besides what is always live:
  // the host's camera and the first path, which starts where it stands.
  for (TItemsCanvasItem* item : {static_cast<TItemsCanvasItem*>(dragged), static_cast<TItemsCanvasItem*>(Moves()[21]),
                                 static_cast<TItemsCanvasItem*>(Moves()[0])})
    EXPECT_TRUE(std::find(live.begin(), live.end(), item) != live.end());
  EXPECT_EQ(live.size(), 4u);
  QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, from + QPoint(42, -30));
  step = "a mark turned";
  dragged->SetRotateAngleOffset(0.7f);
  dragged->DoRotating();
  RefreshScenario();
  step = "renamed and taken away";
  actions[5].Caption = QStringLiteral("renamed");
  actions.Delete(7);
  RefreshScenario();
  step = "none selected";
  for (TCameraMove* move : Moves()) move->SetSelected(false);
  Canvas()->Paint();
  EXPECT_EQ(wrong, "");
}

}  // namespace
