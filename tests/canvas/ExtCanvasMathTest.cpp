/*
 * Checks the canvas's calculations for grid, labels, segments, number text, background, scroll
 * bars and zoom bar as plain functions, with no canvas or window. Larger sets of cases are tables
 * fed to parameterized tests, whose stream operators name the failing row. Bad input has cases of
 * its own, since many of these functions must answer with zero, false or an empty result instead
 * of failing. The tests share only constants and the Deg helper, so they can run in any order.
 */
#include "canvas/ExtCanvasMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// The tables hold degrees for reading, while the functions under test take radians.
double Deg(double degrees) { return degrees * kPi / 180; }

// ---------------------------------------------------------------------------
// Grid step

struct StepCase {
  // The grid step in world units; stepPixels is the smallest distance wanted on screen, and zoom
  // is in pixels per world unit.
  double step;
  int32_t stepPixels;
  double zoom;
  double expected;
};

// googletest prints a parameter through this operator, so a failure shows the input and not raw
// bytes.
std::ostream& operator<<(std::ostream& os, const StepCase& c) {
  return os << "step " << c.step << " px " << c.stepPixels << " zoom " << c.zoom;
}

class GridStepTest : public ::testing::TestWithParam<StepCase> {};

// The candidates are 1, then the step and its multiples; the first that spans at least stepPixels
// on screen wins. With step 5 and 10 pixels, zoom 2 rejects 1 (2 pixels) and takes 5 (10 pixels).
TEST_P(GridStepTest, FirstStepLongEnoughOnScreen) {
  EXPECT_DOUBLE_EQ(GridStepFor(GetParam().step, GetParam().stepPixels, GetParam().zoom), GetParam().expected);
}

// At zoom 0.39 a step of 25 spans 9.75 pixels, just too short, so 30 is taken. For step 0.5 at
// zoom 3, 3.5 is the first multiple to reach 10 pixels, with 10.5.
INSTANTIATE_TEST_SUITE_P(
    Zooms, GridStepTest,
    ::testing::Values(StepCase{5, 10, 10, 1}, StepCase{5, 10, 2, 5}, StepCase{5, 10, 1, 10},
                      StepCase{5, 10, 0.5, 20},
                      // Exactly on the limit counts as long enough.
                      StepCase{5, 10, 0.4, 25}, StepCase{5, 10, 0.39, 30},
                      // A step below 1: after 1 the search restarts from the step.
                      StepCase{0.5, 10, 3, 3.5},
                      // No minimum distance: the first candidate.
                      StepCase{5, 0, 0.001, 1}, StepCase{5, -3, 1, 1}));

// Zero is the answer for a step or zoom that is zero, negative, infinite or not a number.
INSTANTIATE_TEST_SUITE_P(
    BadInput, GridStepTest,
    ::testing::Values(StepCase{0, 10, 1, 0}, StepCase{-5, 10, 1, 0}, StepCase{kNaN, 10, 1, 0},
                      StepCase{kInf, 10, 1, 0}, StepCase{5, 10, 0, 0}, StepCase{5, 10, -2, 0},
                      StepCase{5, 10, kNaN, 0}, StepCase{5, 10, kInf, 0}));

// Trying multiples of 1e-30 one by one would take about 1e31 rounds, so the result has to be
// calculated directly. The small tolerance above 10 allows for rounding. With zoom 1e-300 the step
// is near 1e301, still within the range of a double.
TEST(GridStep, TinyStepEndsAtOnce) {
  const double s = GridStepFor(1e-30, 10, 1);
  EXPECT_GE(s, 10);
  EXPECT_LT(s, 10.0001);
  EXPECT_GT(GridStepFor(5, 10, 1e-300), 0);
}

// ---------------------------------------------------------------------------
// Grid lines

TEST(GridLines, CoverTheViewCircle) {
  // Radius 0 is included because even a view shrunk to a point needs lines around it.
  for (double r : {0.0, 3.0, 10.0, 77.7})
    for (QPointF c : {QPointF(0, 0), QPointF(12.5, -3), QPointF(-1234, 987)})
      for (int axis : {0, 1}) {
        const TGridLines lines = GridLinesFor(axis, 5, c, r);
        // Axis 0 means lines of constant X, which are spaced along x and extend along y; axis 1
        // swaps the two.
        const double along = axis == 0 ? c.x() : c.y();
        const double other = axis == 0 ? c.y() : c.x();
        const double last = lines.First + (lines.Count - 1) * lines.Step;
        SCOPED_TRACE(testing::Message() << "r " << r << " axis " << axis << " centre " << c.x() << "," << c.y());
        EXPECT_LE(lines.First, along - r);
        // Asks for a whole step beyond the circle on the far side; the near side only has to reach
        // the edge.
        EXPECT_GE(last, along + r + 5);
        EXPECT_LE(lines.OtherFrom, other - r);
        EXPECT_GE(lines.OtherTo, other + r);
        // std::remainder measures the distance to the nearest multiple, so it works for negative
        // coordinates too.
        EXPECT_DOUBLE_EQ(std::remainder(lines.First, 5), 0);  // lines on multiples of the step
      }
}

TEST(GridLines, CountFollowsTheDocumentedFormula) {
  const TGridLines lines = GridLinesFor(0, 5, QPointF(0, 0), 10);
  // half = (2 + 3) * 5 = 25, count = (5 + 1) * 2, cx = 5.
  EXPECT_EQ(lines.Count, 12);
  // The start is cx - half = 5 - 25, and the far end of each line is 5 + 25. Twelve lines from -20
  // at step 5 end at 35.
  EXPECT_DOUBLE_EQ(lines.First, -20);
  EXPECT_DOUBLE_EQ(lines.OtherFrom, -20);
  EXPECT_DOUBLE_EQ(lines.OtherTo, 30);
}

TEST(GridLines, NoLinesForBadInputOrTooMany) {
  EXPECT_EQ(GridLinesFor(0, 0, QPointF(), 10).Count, 0);
  EXPECT_EQ(GridLinesFor(0, kNaN, QPointF(), 10).Count, 0);
  EXPECT_EQ(GridLinesFor(0, 5, QPointF(kNaN, 0), 10).Count, 0);
  EXPECT_EQ(GridLinesFor(1, 5, QPointF(), kInf).Count, 0);
  // Radius 1e9 at step 1 would need about two billion lines and is refused outright. Radius 5000
  // needs (5003 + 1) * 2 = 10008 by the formula above and must still be drawn.
  EXPECT_EQ(GridLinesFor(0, 1, QPointF(), 1e9).Count, 0);
  EXPECT_GT(GridLinesFor(0, 1, QPointF(), 5000).Count, 0);
}

// ---------------------------------------------------------------------------
// Label edge

struct EdgeCase {
  int axis;
  double degrees;
  // True if the label belongs on the top edge for this axis and view angle.
  bool top;
};

std::ostream& operator<<(std::ostream& os, const EdgeCase& c) { return os << "axis " << c.axis << " at " << c.degrees; }

class LabelEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(LabelEdgeTest, ByViewRotation) {
  EXPECT_EQ(GridLabelOnTopEdge(GetParam().axis, Deg(GetParam().degrees)), GetParam().top);
}

// Lines of constant X have their labels on top while the view is within 45 degrees of 0 or 180,
// lines of constant Y in the remaining angles. At each angle listed for both axes exactly one of
// them gets the top edge, so their labels do not compete for it. The diagonal rows are sensitive
// to rounding, because Deg may land a hair beside the exact angle.
INSTANTIATE_TEST_SUITE_P(
    Rotations, LabelEdgeTest,
    ::testing::Values(EdgeCase{0, 0, true}, EdgeCase{1, 0, false}, EdgeCase{0, 90, false}, EdgeCase{1, 90, true},
                      EdgeCase{0, 180, true}, EdgeCase{1, 180, false}, EdgeCase{0, 270, false},
                      EdgeCase{1, 270, true},
                      // Closed ranges for lines of constant X, open ones for constant Y.
                      EdgeCase{0, 44.9, true}, EdgeCase{0, 45.1, false}, EdgeCase{1, 45.1, true},
                      EdgeCase{1, 44.9, false}, EdgeCase{0, 134.9, false}, EdgeCase{0, 135.1, true},
                      EdgeCase{1, 134.9, true}, EdgeCase{1, 135.1, false}, EdgeCase{0, 315.1, true},
                      EdgeCase{1, 315.1, false}, EdgeCase{0, 359.9, true},
                      // Exactly on the diagonals: the closed ranges take them.
                      EdgeCase{0, 45, true}, EdgeCase{1, 45, false}, EdgeCase{0, 135, true},
                      EdgeCase{1, 135, false}, EdgeCase{0, 225, true}, EdgeCase{1, 225, false},
                      EdgeCase{0, 315, true}, EdgeCase{1, 315, false}, EdgeCase{0, -45, true},
                      EdgeCase{1, -45, false}));

// ---------------------------------------------------------------------------
// Segments

struct SegCase {
  const char* name;
  // The first segment runs from a to b, the second from c to d. The expected point p is compared
  // only if crosses is true.
  QPointF a, b, c, d;
  bool crosses;
  QPointF p;
};

std::ostream& operator<<(std::ostream& os, const SegCase& c) { return os << c.name; }

class SegmentsTest : public ::testing::TestWithParam<SegCase> {};

TEST_P(SegmentsTest, ProperCrossingsOnly) {
  const SegCase& c = GetParam();
  // A point that no case produces, so a write to the output without a crossing is noticed.
  QPointF p(-777, -777);
  EXPECT_EQ(SegmentsIntersect(c.a, c.b, c.c, c.d, p), c.crosses);
  if (c.crosses) {
    EXPECT_NEAR(p.x(), c.p.x(), 1e-9);
    EXPECT_NEAR(p.y(), c.p.y(), 1e-9);
  } else {
    EXPECT_EQ(p, QPointF(-777, -777));  // untouched
  }
}

// A crossing must lie strictly inside both segments: touching an end, overlapping and running
// parallel all count as none. In "line misses edge" the endless lines would meet at (120, 0), but
// the edge stops at 100. The off-centre row crosses a quarter of the way along, so a result taken
// from the midpoints would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentsTest,
    ::testing::Values(
        SegCase{"cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        SegCase{"line crosses top edge", {30, -20}, {30, 80}, {0, 0}, {100, 0}, true, {30, 0}},
        SegCase{"off-centre", {0, 0}, {4, 0}, {1, -1}, {1, 3}, true, {1, 0}},
        SegCase{"endpoint on other", {0, 0}, {10, 0}, {5, 0}, {5, 5}, false, {}},
        SegCase{"shared endpoint", {0, 0}, {10, 0}, {10, 0}, {10, 5}, false, {}},
        SegCase{"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false, {}},
        SegCase{"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},
        SegCase{"apart", {0, 0}, {1, 1}, {5, 0}, {6, -3}, false, {}},
        SegCase{"line misses edge", {120, -20}, {120, 80}, {0, 0}, {100, 0}, false, {}},
        SegCase{"degenerate", {3, 3}, {3, 3}, {0, 0}, {10, 10}, false, {}}));

// ---------------------------------------------------------------------------
// Label text

struct TextCase {
  double value;
  // The number of significant digits kept; digits is the number of places after the separator.
  int precision;
  int digits;
  const char* text;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.value; }

class FixedTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FixedTextTest, FixedPointLikeTheUsersNumberFormat) {
  const TextCase& c = GetParam();
  EXPECT_EQ(FloatToStrFixed(c.value, c.precision, c.digits, QLatin1Char('.')), QString::fromLatin1(c.text));
}

// Rounding to significant digits comes before the choice of form: 1234.567 becomes 1234.6 and is
// padded to 1234.60, while 99999.996 becomes 100000, has six integer digits and turns into 1E5.
// The scientific form drops trailing zeros. A value that rounds to zero loses its minus sign, as
// -0.001 shows.
INSTANTIATE_TEST_SUITE_P(
    Values, FixedTextTest,
    ::testing::Values(TextCase{12.5, 5, 2, "12.50"}, TextCase{0, 5, 2, "0.00"}, TextCase{-0.0, 5, 2, "0.00"},
                      TextCase{-12.5, 5, 2, "-12.50"}, TextCase{-3.14159, 5, 2, "-3.14"},
                      TextCase{-0.001, 5, 2, "0.00"}, TextCase{0.05, 5, 2, "0.05"}, TextCase{0.006, 5, 2, "0.01"},
                      TextCase{9.999, 5, 2, "10.00"}, TextCase{123.456, 5, 2, "123.46"},
                      // Five significant digits at most: the rest is zeros.
                      TextCase{1234.567, 5, 2, "1234.60"}, TextCase{99999, 5, 2, "99999.00"},
                      // More than five integer digits: scientific.
                      TextCase{1234567, 5, 2, "1.2346E6"}, TextCase{-100000, 5, 2, "-1E5"},
                      TextCase{99999.996, 5, 2, "1E5"}, TextCase{12.5, 5, 1, "12.5"}, TextCase{7, 5, 0, "7"},
                      TextCase{std::numeric_limits<double>::quiet_NaN(), 5, 2, "NAN"},
                      TextCase{-std::numeric_limits<double>::infinity(), 5, 2, "-INF"}));

TEST(FixedText, UsesTheGivenSeparator) {
  EXPECT_EQ(FloatToStrFixed(12.5, 5, 2, QLatin1Char(',')), QStringLiteral("12,50"));
}

// ---------------------------------------------------------------------------
// Marker line and background

TEST(StraightRotation, MultiplesOf180WholeDegrees) {
  EXPECT_TRUE(IsStraightRotation(0));
  EXPECT_FALSE(IsStraightRotation(Deg(30)));
  EXPECT_FALSE(IsStraightRotation(Deg(90)));
  EXPECT_TRUE(IsStraightRotation(Deg(180)));
  // The angle is rounded to whole degrees before the test: 0.4 becomes 0 and passes, 0.6 becomes 1
  // and does not. 359.6 becomes 360, again a multiple of 180.
  EXPECT_TRUE(IsStraightRotation(Deg(0.4)));
  EXPECT_FALSE(IsStraightRotation(Deg(0.6)));
  EXPECT_TRUE(IsStraightRotation(Deg(359.6)));
  EXPECT_TRUE(IsStraightRotation(kNaN));  // no defined angle: treated as unrotated
}

// Nearby angles share a key: 0.002 radians is about 0.11 degrees and gives 0, while 0.01 is about
// 0.57 and gives 1. The sign is kept, so -180 is not folded into 180.
TEST(WholeDegrees, CacheKeyOfTheCombinedRotation) {
  EXPECT_EQ(WholeDegrees(0.001), 0);
  EXPECT_EQ(WholeDegrees(0.002), 0);
  EXPECT_EQ(WholeDegrees(0.01), 1);
  EXPECT_EQ(WholeDegrees(Deg(0.5)), 0);  // halves to even
  EXPECT_EQ(WholeDegrees(Deg(1.5)), 2);
  EXPECT_EQ(WholeDegrees(-kPi), -180);
}

// The width is set to 1000 and the height follows in proportion, 3000 * 1000 / 4000 = 750, with
// smaller pictures enlarged as well. A 1 by 100000 picture meets the height limit of 2000, and its
// width, which would shrink below a pixel, is held at 1. An empty size stays empty.
TEST(BackgroundCache, ThousandPixelsWideWithinBounds) {
  EXPECT_EQ(BackgroundCacheSize(QSize(4000, 3000)), QSize(1000, 750));
  EXPECT_EQ(BackgroundCacheSize(QSize(2000, 1000)), QSize(1000, 500));
  EXPECT_EQ(BackgroundCacheSize(QSize(100, 100)), QSize(1000, 1000));
  EXPECT_TRUE(BackgroundCacheSize(QSize(0, 0)).isEmpty());
  EXPECT_TRUE(BackgroundCacheSize(QSize(1, 0)).isEmpty());
  EXPECT_EQ(BackgroundCacheSize(QSize(1, 100000)), QSize(1, 2000));
  EXPECT_EQ(BackgroundCacheSize(QSize(100000, 1)), QSize(1000, 1));
}

TEST(BackgroundPlacement, CornerAndSizeGrowWithTheRotatedCache) {
  // Turning grew the cache from 1000 to 1250 pixels, a factor of 1.25. A background 100 units wide
  // at zoom 2 covers 200 pixels, so the turned one covers 250. Half of that, 125 pixels, is 62.5
  // world units, the distance from centre to corner.
  const TBackgroundPlacement p = BackgroundPlacementFor(QSize(1000, 750), QSize(1250, 1250), QPointF(100, 75), 2, 2, 1);
  EXPECT_DOUBLE_EQ(p.CornerOffset.x(), -62.5);
  EXPECT_DOUBLE_EQ(p.CornerOffset.y(), -62.5);
  EXPECT_DOUBLE_EQ(p.ScreenSize.width(), 250);
  EXPECT_DOUBLE_EQ(p.ScreenSize.height(), 250);
  const TBackgroundPlacement up = BackgroundPlacementFor(QSize(1000, 750), QSize(1250, 1250), QPointF(100, 75), 2, 2, -1);
  // With the Y direction reversed only the sign of the vertical offset changes.
  EXPECT_DOUBLE_EQ(up.CornerOffset.y(), 62.5);
  // An empty unturned cache offers no growth factor, so the result is empty.
  EXPECT_TRUE(BackgroundPlacementFor(QSize(), QSize(5, 5), QPointF(1, 1), 1, 1, 1).ScreenSize.isEmpty());
}

TEST(VisiblePart, ClipsTargetAndSourceTogether) {
  QRectF target, source;
  ASSERT_TRUE(VisiblePart(QRectF(10, 10, 100, 50), QSize(200, 100), QRectF(0, 0, 800, 600), target, source));
  EXPECT_EQ(target, QRectF(10, 10, 100, 50));
  EXPECT_EQ(source, QRectF(0, 0, 200, 100));
  // The picture has two pixels per target unit, so cutting 50 units from the left moves the source
  // start to 100.
  ASSERT_TRUE(VisiblePart(QRectF(-50, 0, 100, 50), QSize(200, 100), QRectF(0, 0, 800, 600), target, source));
  EXPECT_EQ(target, QRectF(0, 0, 50, 50));
  EXPECT_EQ(source, QRectF(100, 0, 100, 100));
  // A picture zoomed far in: only the visible sliver is drawn.
  ASSERT_TRUE(VisiblePart(QRectF(-1e9, -1e9, 2e9, 2e9), QSize(1000, 1000), QRectF(0, 0, 800, 600), target, source));
  EXPECT_EQ(target, QRectF(0, 0, 800, 600));
  // 1000 picture pixels are spread over 2e9 units, so one unit is 5e-7 pixels: the window starts
  // at 1e9 * 5e-7 = 500 and is 800 * 5e-7 = 0.0004 pixels wide.
  EXPECT_NEAR(source.x(), 500, 1e-6);
  EXPECT_NEAR(source.width(), 0.0004, 1e-9);
  // False means nothing to draw: a target outside the window, one that is infinite, undefined or
  // without width, and an empty picture.
  EXPECT_FALSE(VisiblePart(QRectF(900, 0, 10, 10), QSize(10, 10), QRectF(0, 0, 800, 600), target, source));
  EXPECT_FALSE(VisiblePart(QRectF(0, 0, kInf, 10), QSize(10, 10), QRectF(0, 0, 800, 600), target, source));
  EXPECT_FALSE(VisiblePart(QRectF(0, 0, kNaN, 10), QSize(10, 10), QRectF(0, 0, 800, 600), target, source));
  EXPECT_FALSE(VisiblePart(QRectF(0, 0, 0, 10), QSize(10, 10), QRectF(0, 0, 800, 600), target, source));
  EXPECT_FALSE(VisiblePart(QRectF(0, 0, 10, 10), QSize(), QRectF(0, 0, 800, 600), target, source));
}

TEST(VisiblePart, WindowGrownWithinTheLimitWithoutOverflow) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // QRect's right and bottom are inclusive, so this limit ends at 999 and 799. The third case
  // spans x from -30 to 19; grown by 10 that is -40 to 29, cut to 0 to 29.
  const QRect limit(0, 0, 1000, 800);
  struct Case {
    QRect r;
    int dx, dy;
    QRect expected;
  } cases[] = {
      {{100, 100, 50, 40}, 10, 20, QRect(QPoint(90, 80), QPoint(159, 159))},
      {{0, 0, 1000, 800}, 400, 225, limit},
      {{-30, 790, 50, 40}, 10, 10, QRect(QPoint(0, 780), QPoint(29, 799))},
      {{kMax - 10, kMax - 10, 5, 5}, 400, 225, QRect()},
      {{kMin, kMin, 100, 100}, 400, 225, QRect()},
      {{QPoint(kMin, 5), QPoint(kMax - 1, 6)}, 400, 225, QRect(QPoint(0, 0), QPoint(999, 231))},
      {{2000, 2000, 10, 10}, 5, 5, QRect()},
      {QRect(), 5, 5, QRect()},
  };
  // Rectangles close to the ends of int would overflow if grown in 32 bits, and could wrap round
  // into the limit. Those lying outside must come back empty, while the one spanning nearly all of
  // int still yields the full width.
  for (const Case& c : cases)
    EXPECT_EQ(GrownWithin(c.r, c.dx, c.dy, limit), c.expected) << c.r.x() << "," << c.r.y();
}

TEST(Transparency, LowByteGivesTheOpacity) {
  // The opacity is 255 minus the low byte: 255 - 150 = 105. Higher bits are ignored, so 406 gives
  // the same, and -1 has the low byte 255 and gives 0.
  EXPECT_EQ(OpacityOfTransparency(150), 105);
  EXPECT_EQ(OpacityOfTransparency(0), 255);
  EXPECT_EQ(OpacityOfTransparency(255), 0);
  EXPECT_EQ(OpacityOfTransparency(256 + 150), 105);
  EXPECT_EQ(OpacityOfTransparency(-1), 0);
}

// ---------------------------------------------------------------------------
// Scroll bars

TEST(ScrollerState, UpwardYNegatesTheTopEdge) {
  // Bounds top 1000, bottom -1000, Vector.Y -1; the view shows Y 200 .. -200.
  const TScrollerState s = ScrollerStateFor(1000, -1000, -1, 1, 200, -200);
  // A direction of -1 negates bounds and view alike, so the range still ascends: the view from 200
  // to -200 becomes -200 to 200, a page of 400 starting at -200.
  EXPECT_EQ(s.Min, -1000);
  EXPECT_EQ(s.Max, 1000);
  EXPECT_EQ(s.Position, -200);
  EXPECT_EQ(s.Page, 400);
}

TEST(ScrollerState, PositionKeptInsideTheRange) {
  EXPECT_EQ(ScrollerStateFor(-1000, 1000, 1, 1, -1200, -800).Position, -1000);
  // The thumb may start no later than Max - Page = 1000 - 400 = 600, although the view begins at
  // 900.
  EXPECT_EQ(ScrollerStateFor(-1000, 1000, 1, 1, 900, 1300).Position, 600);
  // Bar units per world unit.
  const TScrollerState z = ScrollerStateFor(-10, 10, 1, 100, -2.5, 2.5);
  EXPECT_EQ(z.Min, -1000);
  EXPECT_EQ(z.Max, 1000);
  EXPECT_EQ(z.Position, -250);
  EXPECT_EQ(z.Page, 500);
}

// The page is the view's width in bar units, rounded (halves to even): a
// truncated page would leave the thumb one unit short.
TEST(ScrollerState, PageIsTheRoundedWidthOfTheView) {
  // The width is taken first and rounded afterwards: 300.25 + 300.25 = 600.5 goes to the even 600,
  // and 601.5 to 602. The zoom is applied before rounding, 100.3 * 2.5 = 250.75 giving 251.
  // Borders in reverse order give the same page.
  const struct {
    double borderLo, borderHi, scrollZoom;
    int32_t page;
  } cases[] = {
      {-300.3, 300.3, 1, 601},   {-300.25, 300.25, 1, 600}, {-300.75, 300.75, 1, 602},
      {0, 600.4, 1, 600},        {0, 600.9, 1, 601},        {0, 100.3, 2.5, 251},
      {300.3, -300.3, 1, 601},   {-0.3, 0.3, 1, 1},         {0, 0.5, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.borderLo << " .. " << c.borderHi << " x " << c.scrollZoom);
    EXPECT_EQ(ScrollerStateFor(-10000, 10000, 1, c.scrollZoom, c.borderLo, c.borderHi).Page, c.page);
  }
}

TEST(ScrollerState, PageLargerThanTheRangeSitsAtTheStart) {
  const TScrollerState s = ScrollerStateFor(-100, 100, 1, 1, -300, 300);
  EXPECT_EQ(s.Page, 600);
  // Max - Page would be -500, below the range, so the lower bound has to win.
  EXPECT_EQ(s.Position, -100);
}

// Only the order of the values is checked, not the values themselves. The huge case lies far
// outside 32-bit integers, so it has to be limited before the conversion.
TEST(ScrollerState, BadInputStaysAValidRange) {
  const TScrollerState unordered = ScrollerStateFor(100, -100, 1, 1, -10, 10);
  EXPECT_LE(unordered.Min, unordered.Max);
  const TScrollerState nan = ScrollerStateFor(kNaN, kNaN, 1, 1, kNaN, kNaN);
  EXPECT_LE(nan.Min, nan.Max);
  EXPECT_GE(nan.Position, nan.Min);
  EXPECT_LE(nan.Position, nan.Max);
  const TScrollerState huge = ScrollerStateFor(-1e30, 1e30, 1, 1, -1e29, 1e29);
  EXPECT_LE(huge.Min, huge.Max);
  EXPECT_GE(huge.Position, huge.Min);
}

TEST(ZoomBar, MapsPositionsAndZooms) {
  double zoom = 0;
  ASSERT_TRUE(ZoomOfBarPosition(1, 1, 100, 2, 100, zoom));
  EXPECT_DOUBLE_EQ(zoom, 2);
  ASSERT_TRUE(ZoomOfBarPosition(100, 1, 100, 2, 100, zoom));
  EXPECT_DOUBLE_EQ(zoom, 100);
  // The mapping is linear: 2 + 49 * 98 / 99 is about 50.505, hence the tolerance.
  ASSERT_TRUE(ZoomOfBarPosition(50, 1, 100, 2, 100, zoom));
  EXPECT_NEAR(zoom, 50.5, 0.01);
  // A bar whose ends coincide has no scale to divide by, so the call reports failure.
  EXPECT_FALSE(ZoomOfBarPosition(5, 7, 7, 2, 100, zoom));
  EXPECT_FALSE(ZoomOfBarPosition(5, 1, 100, 0, 0, zoom));  // a zero zoom is never produced
  EXPECT_EQ(ZoomBarPosition(2, 2, 100, 1, 100), 1);
  // The reverse mapping rounds to a whole position: 1 + 48.5 * 99 / 98 is about 49.995, which
  // gives 50.
  EXPECT_EQ(ZoomBarPosition(50.5, 2, 100, 1, 100), 50);
  EXPECT_EQ(ZoomBarPosition(1, 2, 100, 1, 100), 0);  // below the bar: the bar clamps it
  EXPECT_EQ(ZoomBarPosition(5, 3, 3, 1, 100), INT32_MAX);  // no zoom range: clamped, not UB
}

TEST(ScrolledCenter, AlongTheScreenAxesOfTheRotatedView) {
  const QPointF straight = ScrolledCenter(QPointF(10, 20), QPoint(50, 0), QPointF(1, 1), 1, 1, 0);
  EXPECT_NEAR(straight.x(), 60, 1e-9);
  EXPECT_NEAR(straight.y(), 20, 1e-9);
  // With the view turned by a quarter, the same 50 pixels across the screen run along world Y: 20
  // - 50 = -30, and X stays.
  const QPointF turned = ScrolledCenter(QPointF(10, 20), QPoint(50, 0), QPointF(1, 1), 1, 1, kPi / 2);
  EXPECT_NEAR(turned.x(), 10, 1e-9);
  EXPECT_NEAR(turned.y(), -30, 1e-9);
  // 30 pixels at a vertical zoom of 2 are 15 units, and the reversed Y direction makes them
  // negative.
  const QPointF up = ScrolledCenter(QPointF(0, 0), QPoint(0, 30), QPointF(1, -1), 1, 2, 0);
  EXPECT_NEAR(up.y(), -15, 1e-9);
}

}  // namespace
