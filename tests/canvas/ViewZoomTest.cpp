/*
 * Checks the arithmetic behind zooming a view: the wheel's zoom steps, zooming about a fixed
 * pixel, and fitting a set of points into the window. The functions under test only return a zoom
 * or a centre; the tests put these into a TViewTransform themselves and then judge the result by
 * where points land in pixels. The wheel and anchor checks run from tables, the fit over random
 * points and several turns.
 */
#include "canvas/ViewZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

TViewTransform View(int w, int h, float zoom, TPointF center, float rotate, TPointF vector) {
  TViewTransform v;
  v.Width = w;
  v.Height = h;
  v.ZoomX = v.ZoomY = zoom;
  v.Center = center;
  v.Rotate = rotate;
  v.Vector = vector;
  return v;
}

struct WheelCase {
  const char* Name;
  double Zoom;
  int Delta;
  double Expected;
};

class WheelZoomCases : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelZoomCases, StepsByAQuarterANotchWithinTheLimits) {
  const WheelCase& c = GetParam();
  EXPECT_NEAR(WheelZoom(c.Zoom, c.Delta, 1, 50), c.Expected, 1e-9);
}

// The factor is 1.25 to the power of Delta / 120: 240 gives 4 * 1.5625 = 6.25, and 60 gives the
// square root of one step. The result is then held within 1 and 50, so 45 * 1.25 = 56.25 ends at
// 50.
INSTANTIATE_TEST_SUITE_P(
    ViewZoom, WheelZoomCases,
    ::testing::Values(WheelCase{"ForwardZoomsIn", 4, 120, 5}, WheelCase{"BackwardZoomsOut", 5, -120, 4},
                      WheelCase{"TwoNotches", 4, 240, 6.25}, WheelCase{"HalfNotchOfASmoothWheel", 4, 60, 4 * std::sqrt(1.25)},
                      WheelCase{"StopsAtTheMaximum", 45, 120, 50}, WheelCase{"StopsAtTheMinimum", 1.1, -120, 1},
                      WheelCase{"NothingTurned", 7, 0, 7}),
    [](const auto& info) { return std::string(info.param.Name); });

struct AnchorCase {
  const char* Name;
  float Rotate;
  TPointF Vector;
  TPointF Pixel;
  double NewZoom;
};

class ZoomAboutCases : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(ZoomAboutCases, ThePointUnderThePixelStaysThere) {
  const AnchorCase& c = GetParam();
  TViewTransform view = View(401, 300, 5, {12.5f, -30}, c.Rotate, c.Vector);
  const TPointF anchor = view.PixelToPointF(c.Pixel);
  // The centre is computed while the view still has its old zoom, which tells what lies under the
  // pixel; the new zoom is set only afterwards. In the Straight case the anchor is (-21.6, -10)
  // and the centre moves to (5.68, -26).
  view.Center = CenterForZoomAbout(view, c.Pixel, c.NewZoom, c.NewZoom);
  view.ZoomX = view.ZoomY = float(c.NewZoom);
  const TPointF pixel = view.PointToPixelF(anchor);
  EXPECT_NEAR(pixel.X, c.Pixel.X, 1e-3);
  EXPECT_NEAR(pixel.Y, c.Pixel.Y, 1e-3);
}

// AtTheMiddle uses the exact middle of a 401 by 300 window, where the centre must not move at all.
INSTANTIATE_TEST_SUITE_P(
    ViewZoom, ZoomAboutCases,
    ::testing::Values(AnchorCase{"Straight", 0, {1, 1}, {30, 250}, 6.25},
                      AnchorCase{"UpwardY", 0, {1, -1}, {390, 10}, 2},
                      AnchorCase{"TurnedPlan", 0.7f, {1, -1}, {100, 40}, 40},
                      AnchorCase{"TurnedBack", 5.9f, {1, 1}, {333.5f, 299}, 1},
                      AnchorCase{"AtTheMiddle", 2.f, {1, -1}, {200.5f, 150}, 17}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ViewZoom, FitShowsEveryPointWithTheMarginAlsoOnATurnedView) {
  std::mt19937 random(23);
  std::uniform_real_distribution<float> coordinate(-300, 300);
  for (float rotate : {0.f, 0.5f, float(std::numbers::pi / 2), 4.f}) {
    for (TPointF vector : {TPointF{1, 1}, TPointF{1, -1}}) {
      // The starting centre is far from the points, so a fit that kept any of it would fail.
      TViewTransform view = View(640, 380, 5, {900, 900}, rotate, vector);
      std::vector<TPointF> points;
      for (int i = 0; i < 40; ++i) points.push_back({coordinate(random) + 50, coordinate(random) / 3});
      TFitView fit;
      // The zoom limits are wide enough not to take effect here; a clamped zoom would break the
      // tightness check below.
      ASSERT_TRUE(FitViewToPoints(view, points, 20, 0.01, 100, fit));
      view.ZoomX = view.ZoomY = float(fit.Zoom);
      view.Center = fit.Center;
      double touchX = 0, touchY = 0;  // the fit is tight on one axis at least
      for (const TPointF& p : points) {
        const TPointF px = view.PointToPixelF(p);
        EXPECT_GE(px.X, 20 - 1e-2);
        EXPECT_LE(px.X, 620 + 1e-2);
        EXPECT_GE(px.Y, 20 - 1e-2);
        EXPECT_LE(px.Y, 360 + 1e-2);
        // Largest distance of a point from the middle of the window, (320, 190), on each axis.
        touchX = std::max(touchX, std::abs(px.X - 320.0));
        touchY = std::max(touchY, std::abs(px.Y - 190.0));
      }
      // The margin of 20 leaves 320 - 20 = 300 and 190 - 20 = 170 pixels from the middle. Without
      // this check a zoom that is far too small would pass the bounds above.
      EXPECT_TRUE(std::abs(touchX - 300) < 0.05 || std::abs(touchY - 170) < 0.05);
    }
  }
}

TEST(ViewZoom, FitKeepsTheZoomLimitsAndRefusesWhatItCannotFit) {
  TViewTransform view = View(400, 300, 5, {0, 0}, 0, {1, -1});
  TFitView fit;
  // One point: nothing to scale by, so the nearest zoom, centred on it.
  ASSERT_TRUE(FitViewToPoints(view, {{7, 8}}, 10, 1, 50, fit));
  EXPECT_DOUBLE_EQ(fit.Zoom, 50);
  EXPECT_EQ(fit.Center, (TPointF{7, 8}));
  // Far apart: no smaller than the minimum.
  ASSERT_TRUE(FitViewToPoints(view, {{-5000, 0}, {5000, 0}}, 10, 1, 50, fit));
  // 380 usable pixels over 10000 units would need a zoom of 0.038; the limit wins, and the call
  // still succeeds although the points do not fit.
  EXPECT_DOUBLE_EQ(fit.Zoom, 1);
  EXPECT_FALSE(FitViewToPoints(view, {}, 10, 1, 50, fit));
  // Two margins of 10 leave nothing of a window 15 pixels wide.
  EXPECT_FALSE(FitViewToPoints(View(15, 300, 5, {0, 0}, 0, {1, 1}), {{0, 0}, {1, 1}}, 10, 1, 50, fit));
  // Points that are not numbers are left out.
  ASSERT_TRUE(FitViewToPoints(view, {{NAN, 0}, {-10, -10}, {10, 10}}, 0, 1, 50, fit));
  // The other two points span 20 by 20: 400 / 20 = 20 across, 300 / 20 = 15 down, and the smaller
  // one fits both.
  EXPECT_DOUBLE_EQ(fit.Zoom, 15);
  EXPECT_EQ(fit.Center, (TPointF{0, 0}));
}

}  // namespace
