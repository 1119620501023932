// The arithmetic of a path drawn from the flight: sample times against
// motions written here (a uniform line, a bending curve of the smooth
// reference), the ticks of whole seconds, and a tick's ends across the path.

#include "scenario/CameraPathMath.h"

#include "../model/SmoothReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

const TRectF kFrame{-4, -4, 404, 304};

std::vector<int32_t> PathSampleTimes(int32_t begin, int32_t end, const TPathPixelAt& pixelAt, double maxStep,
                                     const TRectF& box, size_t maxSamples = CameraPathMaxSamples) {
  std::vector<int32_t> times;
  for (const TPathSample& s : PathSamples(begin, end, pixelAt, maxStep, box, maxSamples)) {
    // Each sample is where the path is at its time.
    const TPointF at = pixelAt(s.Time);
    EXPECT_TRUE((std::isnan(at.X) && std::isnan(s.Pixel.X)) || at == s.Pixel) << s.Time;
    times.push_back(s.Time);
  }
  return times;
}

double Distance(TPointF a, TPointF b) { return std::hypot(double(b.X) - a.X, double(b.Y) - a.Y); }

// The distance of P from the segment A-B.
double DistanceToSegment(TPointF p, TPointF a, TPointF b) {
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y, length2 = dx * dx + dy * dy;
  double u = length2 > 0 ? ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / length2 : 0;
  u = std::clamp(u, 0.0, 1.0);
  return std::hypot(double(p.X) - (a.X + u * dx), double(p.Y) - (a.Y + u * dy));
}

TEST(CameraPathMathTest, AUniformLineIsHalvedUntilItsPiecesAreShortEnough) {
  struct Case {
    double pixelsPerMs;
    int32_t duration;
    int32_t expectedStep;  // ms between samples
  };
  // 10 px a second halves twice to 2.5 px; 4 px a second stays whole
  // seconds; 40 px a second halves four times to 2.5 px.
  for (const Case c : {Case{0.01, 10000, 250}, Case{0.004, 6000, 1000}, Case{0.04, 3000, 62}}) {
    const auto line = [&](int32_t t) { return TPointF{float(10 + t * c.pixelsPerMs), 100}; };
    const std::vector<int32_t> times = PathSampleTimes(0, c.duration, line, 4, kFrame);
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(times.front(), 0);
    EXPECT_EQ(times.back(), c.duration);
    for (size_t i = 1; i < times.size(); ++i) {
      EXPECT_GT(times[i], times[i - 1]);
      // Halving 1000 ms gives steps of 500, 250, 125, 62 or 63.
      EXPECT_LE(std::abs(times[i] - times[i - 1] - c.expectedStep), 1) << c.pixelsPerMs << " at " << times[i];
      EXPECT_LE(Distance(line(times[i - 1]), line(times[i])), 4.0);
    }
  }
}

TEST(CameraPathMathTest, EveryWholeSecondIsASampleAndAShortMoveIsOnePiece) {
  const auto still = [](int32_t) { return TPointF{50, 50}; };
  EXPECT_EQ(PathSampleTimes(-1500, 2200, still, 4, kFrame), (std::vector<int32_t>{-1500, -500, 500, 1500, 2200}));
  EXPECT_EQ(PathSampleTimes(100, 400, still, 4, kFrame), (std::vector<int32_t>{100, 400}));
  EXPECT_EQ(PathSampleTimes(7, 7, still, 4, kFrame), (std::vector<int32_t>{7}));
  EXPECT_TRUE(PathSampleTimes(8, 7, still, 4, kFrame).empty());
}

TEST(CameraPathMathTest, AMillisecondIsTheFinestStep) {
  const auto fast = [](int32_t t) { return TPointF{float(10 + 20 * t), 10}; };
  EXPECT_EQ(PathSampleTimes(0, 5, fast, 4, kFrame), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(CameraPathMathTest, APathOffTheFrameIsNotHalvedAndOneThatCrossesItIs) {
  // 2000 px a second, 3000 px beside the frame: the whole seconds only.
  const auto beside = [](int32_t t) { return TPointF{float(-3000 - 2 * t), float(150 + 2 * t)}; };
  EXPECT_EQ(PathSampleTimes(0, 3000, beside, 4, kFrame), (std::vector<int32_t>{0, 1000, 2000, 3000}));
  // Across the frame at the same speed: every piece that reaches it is short.
  const auto across = [](int32_t t) { return TPointF{float(-2800 + 2 * t), 150}; };
  const std::vector<int32_t> times = PathSampleTimes(0, 3000, across, 4, kFrame);
  for (size_t i = 1; i < times.size(); ++i) {
    const TPointF a = across(times[i - 1]), b = across(times[i]);
    const bool shows = std::max(a.X, b.X) >= kFrame.Left && std::min(a.X, b.X) <= kFrame.Right;
    if (shows) {
      EXPECT_LE(Distance(a, b), 4.0) << times[i];
    }
  }
  EXPECT_LT(times.size(), 400u);  // about 408 px shown, in pieces of 2 to 4 px, and the rest whole
}

TEST(CameraPathMathTest, TheSamplesAreCappedAndPointsThatAreNoNumberEndTheHalving) {
  const auto huge = [](int32_t t) { return TPointF{float(t) * 1000.0f - 1e6f, 150}; };
  EXPECT_LE(PathSampleTimes(0, 2000, huge, 4, TRectF{-1e9f, -1e9f, 1e9f, 1e9f}, 500).size(), 500u);
  const auto nothing = [](int32_t) { return TPointF{std::numeric_limits<float>::quiet_NaN(), 0}; };
  EXPECT_EQ(PathSampleTimes(0, 1500, nothing, 4, kFrame), (std::vector<int32_t>{0, 1000, 1500}));
}

// A smooth move between two others, its two ground coordinates from the
// reference: the drawn pieces stay within the step of the curve everywhere.
TEST(CameraPathMathTest, ASmoothCurveIsFollowedWithinTheStepAtEveryMillisecond) {
  using namespace smoothref;
  Scenario x, z;
  x.chainedFirst = -300;
  z.chainedFirst = -300;
  const int64_t times[] = {0, 5000, 10000};
  const double xs[] = {-30, 0, 30}, zs[] = {-10, 10, -10};
  for (int i = 0; i < 3; ++i) {
    x.moves.push_back({times[i], 5000, Smooth, xs[i]});
    z.moves.push_back({times[i], 5000, Smooth, zs[i]});
  }
  for (const double zoom : {1.0, 5.0, 40.0}) {
    const auto pixel = [&](int32_t t) {
      return TPointF{float(200 + zoom * ValueOf(x, 1, t)), float(150 - zoom * ValueOf(z, 1, t))};
    };
    const TRectF everywhere{-1e6f, -1e6f, 1e6f, 1e6f};
    const std::vector<int32_t> samples = PathSampleTimes(5000, 10000, pixel, 4, everywhere);
    ASSERT_GE(samples.size(), 6u);
    for (size_t i = 1; i < samples.size(); ++i) {
      const TPointF a = pixel(samples[i - 1]), b = pixel(samples[i]);
      ASSERT_LE(Distance(a, b), 4.0) << zoom << " at " << samples[i];
      for (int32_t t = samples[i - 1]; t <= samples[i]; ++t)
        ASSERT_LE(DistanceToSegment(pixel(t), a, b), 1.0) << zoom << " at " << t;
    }
  }
}

TEST(CameraPathMathTest, TicksFallOnTheWholeSecondsBeforeTheEnd) {
  struct Case {
    int32_t time, duration;
    std::vector<int32_t> ticks;
  };
  const Case cases[] = {
      {0, 3000, {1000, 2000}},
      {500, 1000, {}},
      {500, 1001, {1500}},
      {0, 999, {}},
      {0, 0, {}},
      {0, -5000, {}},
      {-2500, 2600, {-1500, -500}},
      {INT32_MAX - 1500, 5000, {INT32_MAX - 500}},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeSecondTimes(c.time, c.duration), c.ticks) << c.time << " " << c.duration;
  EXPECT_EQ(WholeSecondTimes(0, INT32_MAX).size(), CameraPathMaxSamples);
}

TEST(CameraPathMathTest, ATickLiesAcrossThePath) {
  struct Case {
    TPointF centre, direction;
    TPoint a, b;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{10, 10}, {1, 0}, {10, 7}, {10, 13}},     // along the rows: upright
      {{10, 10}, {0, 2}, {13, 10}, {7, 10}},     // down the columns: level
      {{10, 10}, {3, 4}, {12, 8}, {8, 12}},      // (2.4, -1.8) each side, rounded
      {{10.4f, 9.6f}, {0, 0}, {10, 7}, {10, 13}},  // at rest: upright
      {{10, 10}, {nan, 1}, {10, 7}, {10, 13}},
  };
  for (const Case& c : cases) {
    const auto [a, b] = TickEnds(c.centre, c.direction, 3);
    EXPECT_EQ(a, c.a) << c.direction.X << "," << c.direction.Y;
    EXPECT_EQ(b, c.b) << c.direction.X << "," << c.direction.Y;
  }
}

TEST(CameraPathMathTest, AGroundDirectionTurnsAndScalesWithTheView) {
  TViewTransform view;
  view.ZoomX = view.ZoomY = 5;
  view.Vector = {1, -1};
  view.Center = {100, 100};  // a direction does not move
  const TPointF up = PixelDirection(view, {2, 3});
  EXPECT_FLOAT_EQ(up.X, 10);
  EXPECT_FLOAT_EQ(up.Y, -15);
  view.Rotate = float(M_PI / 2);
  view.Vector = {1, 1};
  view.ZoomX = view.ZoomY = 2;
  const TPointF turned = PixelDirection(view, {1, 0});
  EXPECT_NEAR(turned.X, 0, 1e-6);
  EXPECT_NEAR(turned.Y, 2, 1e-6);
}

}  // namespace
