// The flight drawn on the plan, read back from the painted pixels against a
// reference written apart from the plug-in (tests/model/SmoothReference.h):
// a smooth path lies on the curve the camera flies, every path has a tick
// across it at each whole second of its action, and a path that bends by its
// neighbours is drawn anew when they move.

#include "CameraMoveTestSupport.h"

#include "../model/SmoothReference.h"
#include "scenario/CameraMoveMath.h"
#include "scenario/CameraStartMark.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

// The host camera of the fixture, where the first action starts.
constexpr double kFirstX = -300, kFirstZ = -300;

struct Ground {
  double x, z;
};

// The scenario's ground coordinates as the reference models them.
struct Reference {
  smoothref::Scenario x, z;
  Reference() {
    x.chainedFirst = kFirstX;
    z.chainedFirst = kFirstZ;
  }
  void Add(int64_t time, int64_t duration, int law, Ground end) {
    x.moves.push_back({time, duration, law, end.x});
    z.moves.push_back({time, duration, law, end.z});
  }
  Ground At(size_t i, double t) const { return {smoothref::ValueOf(x, i, t), smoothref::ValueOf(z, i, t)}; }
  Ground SpeedAt(size_t i, double t) const { return {smoothref::SpeedOf(x, i, t), smoothref::SpeedOf(z, i, t)}; }
};

struct CameraMovePathTest : ::testing::Test, CameraMoveHostFixture {
  CameraMovePathTest() {
    // A grey grid: no line of it shares the selection's colour.
    TPlaceGrid* grid = view->PlaceGrid();
    const TColor grey = RGBColor(128, 128, 128);
    for (auto set : {&TPlaceGrid::SetAxisXColor, &TPlaceGrid::SetAxisYColor, &TPlaceGrid::SetVerticalColor,
                     &TPlaceGrid::SetHorizontalColor, &TPlaceGrid::SetFontColor})
      (grid->*set)(grey);
  }
  // Action and reference together: ending at `end` (height 5), looking 10 m
  // along +X from there.
  void Add(int32_t time, int32_t duration, TCameraMotion motion, Ground end) {
    const float x = float(end.x), z = float(end.z);
    auto action = MakeAction(QString("at %1").arg(time), time, {x, 5, z}, {x + 10, 5, z});
    action->Duration = duration;
    action->Motion = motion;
    actions.Add(std::move(action));
    reference.Add(time, duration, int(motion), end);
  }
  TPointF PixelF(Ground g) const { return Canvas()->Transform().PointToPixelF({float(g.x), float(g.z)}); }
  // The pixel direction of a ground speed: a point a hundredth of a second on.
  TPointF PixelDirection(Ground at, Ground speed) const {
    const TPointF a = PixelF(at), b = PixelF({at.x + speed.x / 100, at.z + speed.z / 100});
    return {b.X - a.X, b.Y - a.Y};
  }
  bool Inked(QPoint p, const QColor& color) const {
    return Canvas()->Image().rect().contains(p) && PixelAt(p) == color;
  }
  // Whether a pixel within one pixel of `at` is of `color` (the reference
  // and the plan's own floats may round a point half-way differently).
  bool InkedNear(TPointF at, const QColor& color) const {
    const QPoint p(int(std::lround(at.X)), int(std::lround(at.Y)));
    for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
      if (Inked(p + d, color)) return true;
    return false;
  }
  // Within the mark with its selection frame, or its caption with the
  // caption's halo: where a path's pixels are not all its own.
  static bool NearMark(TPointF p, QPoint mark) {
    return std::hypot(p.X - mark.x(), p.Y - mark.y()) < 32 ||
           (std::abs(p.X - mark.x()) < 64 && p.Y >= mark.y() - 2 && p.Y < mark.y() + 26);
  }
  // The two points 3 pixels to each side of `c` across `direction`: the ends
  // of a tick there.
  std::pair<TPointF, TPointF> Across(TPointF c, TPointF direction) const {
    const double length = std::hypot(double(direction.X), double(direction.Y));
    const double nx = -direction.Y / length, ny = direction.X / length;
    return {TPointF{float(c.X - 3 * nx), float(c.Y - 3 * ny)}, TPointF{float(c.X + 3 * nx), float(c.Y + 3 * ny)}};
  }

  Reference reference;
};

double Distance(TPointF a, QPoint b) { return std::hypot(double(a.X) - b.x(), double(a.Y) - b.y()); }

TEST_F(CameraMovePathTest, ASmoothPathLiesOnTheCurveWithTicksAtWholeSeconds) {
  // Three smooth keys in a chain: the middle one's curve bends by both
  // neighbours (its Y turns back at its end).
  Add(0, 5000, cmSmooth, {-30, -10});
  Add(5000, 5000, cmSmooth, {0, 10});
  Add(10000, 5000, cmSmooth, {30, -10});
  RefreshScenario();
  Moves()[1]->SetSelected(true);
  Canvas()->Paint();
  const QColor color = ToQColor(Moves()[1]->DrawColor());
  const QPoint mark = Pixel({0, 10});
  if (const char* dir = std::getenv("LUMIVEX_SCREENSHOT_DIR")) Canvas()->Image().save(QString(dir) + "/smooth-path.png");

  const auto nearMark = [&](TPointF p) { return NearMark(p, mark); };
  std::vector<TPointF> curve;  // every millisecond of the middle action
  for (int t = 5000; t <= 10000; ++t) curve.push_back(PixelF(reference.At(1, t)));
  const auto nearCurve = [&](QPoint p) {
    double best = 1e9;
    for (const TPointF& c : curve) best = std::min(best, Distance(c, p));
    return best;
  };
  std::vector<TPointF> ticks;
  for (int t = 6000; t <= 9000; t += 1000) ticks.push_back(PixelF(reference.At(1, t)));

  // Every pixel of its colour away from the mark with its selection frame,
  // its caption and its view
  // (all at or right of the mark) lies on the curve or on a tick.
  const QImage& image = Canvas()->Image();
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < mark.x() - 1; ++x) {
      const QPoint p(x, y);
      if (!Inked(p, color)) continue;
      if (nearMark(TPointF{float(x), float(y)})) continue;
      bool tick = false;
      for (const TPointF& c : ticks) tick = tick || Distance(c, p) <= 4;
      if (tick) continue;
      ++inked;
      EXPECT_LE(nearCurve(p), 1.5) << "(" << x << ", " << y << ")";
    }
  EXPECT_GT(inked, 40);
  // And the dashes follow the curve all along.
  for (int t = 5000; t <= 10000; t += 50) {
    const TPointF c = PixelF(reference.At(1, t));
    if (nearMark(c)) continue;
    bool found = false;
    for (int dy = -3; dy <= 3 && !found; ++dy)
      for (int dx = -3; dx <= 3 && !found; ++dx)
        found = Inked(QPoint(int(std::lround(c.X)) + dx, int(std::lround(c.Y)) + dy), color) &&
                Distance(c, QPoint(int(std::lround(c.X)) + dx, int(std::lround(c.Y)) + dy)) <= 3;
    EXPECT_TRUE(found) << "no dash near the curve at " << t << " ms";
  }
  // A tick across the curve at each whole second, none between them.
  for (int t = 6000; t <= 9000; t += 500) {
    const Ground at = reference.At(1, t);
    const auto [a, b] = Across(PixelF(at), PixelDirection(at, reference.SpeedAt(1, t)));
    if (nearMark(a) || nearMark(b)) continue;
    const bool whole = t % 1000 == 0;
    EXPECT_EQ(InkedNear(a, color), whole) << t << " ms, one side";
    EXPECT_EQ(InkedNear(b, color), whole) << t << " ms, other side";
  }
}

// The older motions run along a straight line; their ticks are spaced by
// their laws: even for the uniform one, closing up or opening out for the
// eased ones.
TEST_F(CameraMovePathTest, TicksOfTheOlderMotionsAreSpacedByTheirLaws) {
  for (const TCameraMotion motion : {cmLinear, cmAccelerate, cmDecelerate, cmAccelerateDecelerate}) {
    actions.Clear();
    reference = Reference();
    Add(0, 2000, cmLinear, {-30, -10});
    Add(2000, 4000, motion, {30, 14});
    RefreshScenario();
    // The first looks away from the path; only the second is selected.
    actions[0].Params.asSetPos.txyz = {-30, 5, -20};
    RefreshScenario();
    Moves()[0]->SetSelected(false);
    Moves()[1]->SetSelected(true);
    Canvas()->Paint();
    const QColor color = ToQColor(Moves()[1]->DrawColor());
    const TPointF along = PixelDirection({0, 0}, {60, 24});
    const QPoint mark = Pixel({30, 14});
    int checked = 0;
    for (int t = 2500; t <= 5500; t += 500) {
      const auto [a, b] = Across(PixelF(reference.At(1, t)), along);
      if (NearMark(a, mark) || NearMark(b, mark)) continue;
      ++checked;
      const bool whole = t % 1000 == 0;
      EXPECT_EQ(InkedNear(a, color), whole) << int(motion) << " at " << t << " ms";
      EXPECT_EQ(InkedNear(b, color), whole) << int(motion) << " at " << t << " ms";
    }
    EXPECT_GE(checked, 4) << int(motion);
  }
}

// A smooth path bends by its neighbours: moving one mark redraws the curves
// before and after it, on the still image too, whether by a drag or an edit.
TEST_F(CameraMovePathTest, CurvesThatBendByAMovedMarkAreDrawnAnew) {
  for (int i = 0; i < 6; ++i) Add(5000 * i, 5000, cmSmooth, {-40.0 + 16 * i, (i % 2) ? 12.0 : -12.0});
  followChanges = true;
  RefreshScenario();
  std::string step = "start", wrong;
  Canvas()->SetOnPaintCanvasAfter([&](TItemsCanvas*) {
    if (wrong.empty() && Canvas()->RenderWholeImage() != Canvas()->Image()) wrong = step;
  });
  Canvas()->Paint();
  const QImage before = Canvas()->Image().copy();

  step = "a mark dragged";
  const QPoint from = Pixel(Moves()[3]->Position());
  QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Canvas(), from + QPoint(5, 6));
  // The curves that bend by the mark are drawn live with it.
  const int64_t atFirstStep = Canvas()->StillPaints();
  for (int i = 2; i <= 5; ++i) QTest::mouseMove(Canvas(), from + QPoint(5 * i, 6 * i));
  EXPECT_EQ(Canvas()->StillPaints(), atFirstStep) << "a drag step drew the still image";
  step = "dropped";
  QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, from + QPoint(25, 30));
  Canvas()->Paint();
  EXPECT_NE(Canvas()->Image(), before);
  step = "an end pose edited";
  actions[4].Params.asSetPos.pxyz.z = -30;
  RefreshScenario();
  step = "a motion edited";
  actions[2].Motion = cmLinear;
  RefreshScenario();
  // A playing action is drawn live: its own change leaves the still image
  // alone, the curve before it that bends by it must not.
  step = "the playing action edited";
  Canvas()->SetPlayingActions({actions.Items(5)});
  Canvas()->Paint();
  actions[5].Params.asSetPos.pxyz.x += 6;
  RefreshScenario();
  EXPECT_EQ(wrong, "");
}

}  // namespace

namespace {

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

struct CameraStartMarkTest : ::testing::Test, CameraMoveHostFixture {};

// The start pose, while the scenario has one, is a camera mark numbered 0
// where the first path begins.
TEST_F(CameraStartMarkTest, TheStartPoseIsAMarkNumberedZeroWhereTheFirstPathBegins) {
  actions.Add(MakeAction("first", 1000, {20, 5, 0}, {20, 5, 10}));
  RefreshScenario();
  std::string step = "none", wrong;
  Canvas()->SetOnPaintCanvasAfter([&](TItemsCanvas*) {
    if (wrong.empty() && Canvas()->RenderWholeImage() != Canvas()->Image()) wrong = step;
  });
  Canvas()->Paint();
  const QImage without = Canvas()->Image().copy();
  const QColor color = ToQColor(CameraMoveColor(false, Canvas()->Color()));

  step = "set";
  actions.StartPose = TCameraPos{{-20, 5, 0}, {-20, 5, -10}};
  actions.ChainStartPoses(*actions.StartPose);
  view->Refresh();
  const QPoint p = Pixel({-20, 0});
  ASSERT_NE(view->StartMark(), nullptr);
  // The body of the mark, left of its point, in the marks' colour.
  for (const QPoint d : {QPoint(-6, 0), QPoint(-4, -2), QPoint(0, 2), QPoint(5, 0)})
    EXPECT_EQ(PixelAt(p + d), color) << d.x() << "," << d.y();
  // Its caption below it: pixels there that the plan without it has not.
  int caption = 0;
  for (int y = p.y() + 3; y < p.y() + 16; ++y)
    for (int x = p.x() - 6; x <= p.x() + 6; ++x) caption += Canvas()->Image().pixel(x, y) != without.pixel(x, y);
  EXPECT_GT(caption, 6);
  // The first path comes from it: dashes along the row between the two.
  int dashes = 0;
  for (int x = p.x() + 12; x < Pixel({20, 0}).x() - 12; ++x) dashes += PixelAt({x, p.y()}) == color;
  EXPECT_GT(dashes, 80);

  step = "moved";
  actions.StartPose = TCameraPos{{-10, 5, 12}, {0, 5, 12}};
  actions.ChainStartPoses(*actions.StartPose);
  view->Refresh();
  EXPECT_NE(PixelAt(p + QPoint(-6, 0)), color);
  EXPECT_EQ(PixelAt(Pixel({-10, 12}) + QPoint(-6, 0)), color);

  step = "cleared";
  actions.StartPose.reset();
  RefreshScenario();
  EXPECT_EQ(view->StartMark(), nullptr);
  EXPECT_NE(PixelAt(Pixel({-10, 12}) + QPoint(-6, 0)), color);
  EXPECT_EQ(wrong, "");
}

}  // namespace
