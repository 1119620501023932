/*
 * Chooses the times at which a path is sampled and ticked, and works out how a tick lies in
 * pixels. Sampling first takes seeds at a regular step, then splits each stretch between them on
 * an explicit stack until it is short enough, out of reach of the box, or the sample budget is
 * used up. The caller's pixel function is called once for each sample. Time differences are taken
 * in 64 bits, since a span of two int32 times may not fit in 32.
 */
#include "scenario/CameraPathMath.h"

#include "numeric/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

using TSample = TPathSample;

bool IsFinite(TPointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// Distances of pixels: far below where a square could overflow.
double Distance(TPointF a, TPointF b) {
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  return std::sqrt(dx * dx + dy * dy);
}

double DistanceToBox(TPointF p, const TRectF& box) {
  // For a box with ordered edges at most one difference per axis is positive; between the edges
  // the 0 wins.
  const double dx = std::max({double(box.Left) - p.X, 0.0, double(p.X) - box.Right});
  const double dy = std::max({double(box.Top) - p.Y, 0.0, double(p.Y) - box.Bottom});
  return std::sqrt(dx * dx + dy * dy);
}

bool NeedsHalving(const TSample& a, const TSample& b, double maxStep, const TRectF& box) {
  // Ends one millisecond apart have no time between them: the middle would equal the earlier end
  // and halving would not finish.
  if (int64_t(b.Time) - a.Time <= 1 || !IsFinite(a.Pixel) || !IsFinite(b.Pixel)) return false;
  const double chord = Distance(a.Pixel, b.Pixel);
  // Measuring from one end is enough: a stretch running one way on each axis stays within a
  // chord's length of it. With a chord of 100 and a distance of 150, it comes no nearer than 50.
  return chord > maxStep && DistanceToBox(a.Pixel, box) <= chord;
}

// Whole seconds from `begin`, coarser when a path is so long that they alone
// would be more samples than a path may have.
int64_t SeedStep(int32_t begin, int32_t end, size_t maxSamples) {
  // For 32768 samples and a span of 20000 s, 20000 exceeds 16384, so the step doubles to 2 s and
  // gives 10000 steps.
  int64_t step = 1000;
  while ((int64_t(end) - begin) / step > int64_t(maxSamples / 2)) step *= 2;
  return step;
}

}  // namespace

std::vector<TPathSample> PathSamples(int32_t begin, int32_t end, const TPathPixelAt& pixelAt, double maxStep,
                                     const TRectF& box, size_t maxSamples) {
  if (end < begin) return {};
  if (end == begin) return {TSample{begin, pixelAt(begin)}};
  std::vector<TSample> seeds;
  const int64_t step = SeedStep(begin, end, maxSamples);
  for (int64_t t = begin; t < end; t += step) seeds.push_back({int32_t(t), pixelAt(int32_t(t))});
  // Added apart from the loop, which stops short of it, so the end is present exactly once even
  // when the span is no multiple of the step.
  seeds.push_back({end, pixelAt(end)});

  // Holds the first seed from the start; after that each finished stretch adds only its later end,
  // so a shared end is not repeated.
  std::vector<TSample> times{seeds.front()};
  std::vector<std::pair<TSample, TSample>> stack;
  for (size_t i = 0; i + 1 < seeds.size(); ++i) {
    stack.emplace_back(seeds[i], seeds[i + 1]);
    // Depth first, the earlier half first: the times come out ascending.
    while (!stack.empty()) {
      const auto [a, b] = stack.back();
      stack.pop_back();
      // Every waiting stretch and every later seed will still add a sample, so they count against
      // the limit before another split is allowed.
      if (times.size() + stack.size() + seeds.size() < maxSamples && NeedsHalving(a, b, maxStep, box)) {
        const auto middle = int32_t(a.Time + (int64_t(b.Time) - a.Time) / 2);
        const TSample m{middle, pixelAt(middle)};
        stack.emplace_back(m, b);
        stack.emplace_back(a, m);
      } else {
        times.push_back(b);
      }
    }
  }
  return times;
}

std::vector<int32_t> WholeSecondTimes(int32_t time, int32_t duration) {
  std::vector<int32_t> times;
  for (int64_t elapsed = 1000; elapsed < duration && int64_t(time) + elapsed <= INT32_MAX; elapsed += 1000) {
    // A move of weeks would tick millions of times: the first ones are kept.
    if (times.size() >= CameraPathMaxSamples) break;
    times.push_back(int32_t(time + elapsed));
  }
  return times;
}

TPointF PixelDirection(const TViewTransform& view, TPointF worldDirection) {
  const TPointF r = RotatePoint(worldDirection, view.Rotate);
  return {float(double(r.X) * view.ZoomX * view.Vector.X), float(double(r.Y) * view.ZoomY * view.Vector.Y)};
}

std::pair<TPoint, TPoint> TickEnds(TPointF centre, TPointF direction, double halfLength) {
  const double length = std::hypot(double(direction.X), double(direction.Y));
  double nx = 0, ny = 1;
  if (length > 0 && std::isfinite(length)) {
    // The direction turned by a quarter and scaled to length 1. For direction (10, 0), centre (50,
    // 20) and half length 3, the ends are (50, 17) and (50, 23).
    nx = -direction.Y / length;
    ny = direction.X / length;
  }
  const auto end = [&](double side) {
    return TPoint{RoundToInt(centre.X + side * nx * halfLength), RoundToInt(centre.Y + side * ny * halfLength)};
  };
  return {end(-1), end(1)};
}
