// The plan's limits from the site size: halved in floating point, so the
// largest and smallest sizes neither overflow nor lose their sign.

#include <gtest/gtest.h>

#include <limits>

#include "frame/PlanBounds.h"

namespace {

TEST(SitePlanBounds, SquareAroundTheOriginWithWorldYUpwards) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const struct {
    int32_t size;
    TRectF bounds;
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {-0.5f, 0.5f, 0.5f, -0.5f}},
      {200, {-100, 100, 100, -100}},
      {333, {-166.5f, 166.5f, 166.5f, -166.5f}},
      {kMax, {-1073741824.0f, 1073741824.0f, 1073741824.0f, -1073741824.0f}},
      // A negative size (never written by the host) keeps the formula's mirror image.
      {-10, {5, -5, -5, 5}},
      {kMin, {1073741824.0f, -1073741824.0f, -1073741824.0f, 1073741824.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(SitePlanBounds(c.size), c.bounds);
  }
}

TEST(PlanReset, StraightAtFivePixelsAMetreWithinAThousandMetres) {
  const TPlanReset reset;
  EXPECT_EQ(reset.Rotation, 0.0);
  EXPECT_EQ(reset.Zoom, 5.0f);
  EXPECT_EQ(reset.Center, (TPointF{0, 0}));
  EXPECT_EQ(reset.Bounds, (TRectF{-1000, 1000, 1000, -1000}));
}

}  // namespace
