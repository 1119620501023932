/*
 * Checks how TViewTransform maps world points to window pixels and back under different sizes,
 * zooms, centres, turns and axis directions. A helper builds the views, and the results are
 * compared with pixels worked out by hand or sent back through the inverse. Further tests cover
 * the centre shift, the visible borders with the centres that produce them, and values that would
 * divide by zero or overflow an integer.
 */
#include "canvas/CanvasMath.h"
#include "canvas/ViewTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One zoom goes to both axes; a test that needs them different sets ZoomX and ZoomY afterwards.
TViewTransform View(int w, int h, float zoom, TPointF center, float rotate = 0, TPointF vector = {1, 1}) {
  TViewTransform v;
  v.Width = w;
  v.Height = h;
  v.ZoomX = zoom;
  v.ZoomY = zoom;
  v.Center = center;
  v.Rotate = rotate;
  v.Vector = vector;
  return v;
}

struct PixelCase {
  const char* name;
  TViewTransform view;
  TPointF world;
  TPoint pixel;
};

class PointToPixelTable : public testing::TestWithParam<PixelCase> {};

TEST_P(PointToPixelTable, MapsAndMapsBack) {
  const PixelCase& c = GetParam();
  EXPECT_EQ(c.view.PointToPixel(c.world), c.pixel);
  const TPointF back = c.view.PixelToPoint(c.pixel);
  // Exact inverses apart from the rounding to whole pixels.
  EXPECT_NEAR(back.X, c.world.X, 0.5 / c.view.ZoomX + 1e-4);
  // Half a pixel is 0.25 world units at zoom 2. The bound suits only quarter and half turns: at
  // other angles the rounding errors of both pixel axes mix, and a new case could exceed it.
  EXPECT_NEAR(back.Y, c.world.Y, 0.5 / c.view.ZoomY + 1e-4);
}

// HalfTurnZoomed by hand: the offset from the centre is (1, 2), times zoom (4, 8), turned (-4,
// -8), and added to the middle of the window (100, 50) gives (96, 42).
INSTANTIATE_TEST_SUITE_P(
    Views, PointToPixelTable,
    testing::Values(
        PixelCase{"Plain", View(100, 100, 2, {10, 0}), {15, 5}, {60, 60}},
        PixelCase{"UpwardY", View(100, 100, 2, {10, 0}, 0, {1, -1}), {15, 5}, {60, 40}},
        // Odd widths: the centre pixel is 50.5 and 51.5, rounded halves to even.
        PixelCase{"OddWidth101", View(101, 101, 1, {3, 4}), {3, 4}, {50, 50}},
        PixelCase{"OddWidth103", View(103, 103, 1, {3, 4}), {3, 4}, {52, 52}},
        // A positive turn is clockwise on screen with downward Y...
        PixelCase{"QuarterTurn", View(100, 100, 1, {0, 0}, float(M_PI / 2)), {10, 0}, {50, 60}},
        // ...and counter-clockwise with upward Y.
        PixelCase{"QuarterTurnUpwardY", View(100, 100, 1, {0, 0}, float(M_PI / 2), {1, -1}), {10, 0}, {50, 40}},
        PixelCase{"HalfTurnZoomed", View(200, 100, 4, {1, 1}, float(M_PI)), {2, 3}, {96, 42}},
        PixelCase{"MirroredX", View(100, 100, 1, {0, 0}, 0, {-1, 1}), {10, 5}, {40, 55}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewTransform, ZoomPerAxis) {
  TViewTransform v = View(100, 100, 1, {0, 0});
  v.ZoomX = 2;
  v.ZoomY = 3;
  EXPECT_EQ(v.PointToPixel({10, 10}), (TPoint{70, 80}));
}

TEST(ViewTransform, MoveCenterByGoesAlongTheScreenAxes) {
  const TViewTransform v = View(100, 100, 2, {0, 0}, float(M_PI / 2));
  // After a quarter turn world Y runs to the left of the screen, so a step to the right is -1 in
  // Y.
  const TPointF c = v.MoveCenterBy({1, 0});
  EXPECT_NEAR(c.X, 0, 1e-6);
  EXPECT_NEAR(c.Y, -1, 1e-6);
  // Zoom is not applied: D is in world units.
  const TPointF straight = View(100, 100, 5, {1, 1}).MoveCenterBy({2, 3});
  EXPECT_EQ(straight, (TPointF{3, 4}));
}

TEST(ViewTransform, BordersAndTheirSetters) {
  // Half the width is 100 pixels, 50 world units at zoom 2, hence 10 - 50 and 10 + 50; vertically
  // it is 25 around 20.
  TViewTransform v = View(200, 100, 2, {10, 20});
  EXPECT_FLOAT_EQ(v.LeftBorder(), -40);
  EXPECT_FLOAT_EQ(v.RightBorder(), 60);
  EXPECT_FLOAT_EQ(v.TopBorder(), -5);
  EXPECT_FLOAT_EQ(v.BottomBorder(), 45);
  v.Vector = {1, -1};  // upward Y: the top border is the larger Y
  EXPECT_FLOAT_EQ(v.TopBorder(), 45);
  EXPECT_FLOAT_EQ(v.BottomBorder(), -5);
  v.Center.X = v.CenterXForLeftBorder(0);
  EXPECT_FLOAT_EQ(v.LeftBorder(), 0);
  // Y still points up here, so the bottom is 25 below the centre, which has to become 32.
  v.Center.Y = v.CenterYForBottomBorder(7);
  EXPECT_FLOAT_EQ(v.BottomBorder(), 7);
  v.Center.X = v.CenterXForRightBorder(7);
  EXPECT_FLOAT_EQ(v.RightBorder(), 7);
  v.Center.Y = v.CenterYForTopBorder(-3);
  EXPECT_FLOAT_EQ(v.TopBorder(), -3);
}

TEST(ViewTransform, RoundTripAtManyAngles) {
  for (double a = 0; a < kTwoPi; a += 0.37) {
    for (TPointF vec : {TPointF{1, 1}, TPointF{1, -1}}) {
      const TViewTransform v = View(640, 480, 3, {5, -7}, float(a), vec);
      for (TPointF p : {TPointF{5, -7}, TPointF{40, 12}, TPointF{-60, -50}}) {
        // The F variants do not round to whole pixels, so the tolerance covers float error alone.
        const TPointF back = v.PixelToPointF(v.PointToPixelF(p));
        EXPECT_NEAR(back.X, p.X, 1e-3) << a;
        EXPECT_NEAR(back.Y, p.Y, 1e-3) << a;
      }
    }
  }
}

TEST(ViewTransform, ZeroFactorsAndHugeValuesStayDefined) {
  // Zero zoom, then a zero direction vector: a plain inverse would divide by either.
  for (TViewTransform v : {View(100, 100, 0, {1, 2}), View(100, 100, 1, {1, 2}, 0, {0, 0})}) {
    const TPointF p = v.PixelToPoint({10, 90});
    EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
    EXPECT_TRUE(std::isfinite(v.LeftBorder()) && std::isfinite(v.BottomBorder()));
  }
  const TViewTransform v = View(100, 100, 1e30f, {0, 0});
  // Converting a float outside the int range is undefined in C++, so the pixel has to be clamped,
  // and NaN replaced, before the conversion.
  const TPoint far = v.PointToPixel({1e30f, -1e30f});
  EXPECT_EQ(far.X, INT32_MAX);
  EXPECT_EQ(far.Y, INT32_MIN);
  EXPECT_EQ(View(100, 100, 1, {0, 0}).PointToPixel({NAN, 0}).X, 0);
}

}  // namespace
