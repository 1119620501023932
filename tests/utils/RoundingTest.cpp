// Real-to-integer conversions at the edges of the integer ranges, where a
// plain cast would be undefined.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "utils/SystemUtils.h"

namespace {

// One more than kMax32, yet exact as a double, as every power of two in range is.
constexpr double kTwo31 = 2147483648.0;           // 2^31
constexpr double kTwo63 = 9223372036854775808.0;  // 2^63
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
// No double equals this value; converted to double it becomes 2^63, which is already out of range.
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

struct Case32 {
  double value;
  int32_t rounded;
  int32_t truncated;
};

// Results out of range saturate at the nearer end and NaN gives 0. The two conversions part at
// -2^31 + 0.5, which is -2147483647.5: rounding goes to the even -2147483648, truncation to
// -2147483647.
TEST(Rounding, ThirtyTwoBitResultsAtTheEdges) {
  const Case32 cases[] = {
      {kTwo31, kMax32, kMax32},
      {-kTwo31, kMin32, kMin32},
      {kTwo31 - 0.5, kMax32, kMax32},          // rounds up to 2^31 (even), which is out of range
      {kTwo31 - 1.5, kMax32 - 1, kMax32 - 1},  // 2147483646.5: halves go to the even neighbour
      {kTwo31 - 1.0, kMax32, kMax32},
      {-kTwo31 - 0.5, kMin32, kMin32},
      {-kTwo31 + 0.5, kMin32, kMin32 + 1},
      {kTwo31 + 1.0, kMax32, kMax32},
      {-kTwo31 - 1.0, kMin32, kMin32},
      {kTwo63, kMax32, kMax32},
      {-kTwo63, kMin32, kMin32},
      {kNaN, 0, 0},
      {-kNaN, 0, 0},
      {kInf, kMax32, kMax32},
      {-kInf, kMin32, kMin32},
      {2.5, 2, 2},
      {3.5, 4, 3},
      {-2.5, -2, -2},
      {-0.5, 0, 0},
  };
  for (const Case32& c : cases) {
    EXPECT_EQ(RoundToInt(c.value), c.rounded) << "RoundToInt(" << c.value << ")";
    EXPECT_EQ(TruncToInt(c.value), c.truncated) << "TruncToInt(" << c.value << ")";
  }
}

struct Case64 {
  double value;
  int64_t rounded;
};

// Near the 32-bit edge nothing saturates here: 2^31 - 0.5 rounds to 2147483648, which fits.
TEST(Rounding, SixtyFourBitResultsAtTheEdges) {
  const double belowTwo63 = std::nextafter(kTwo63, 0.0);  // 2^63 - 1024, the largest double in range
  const Case64 cases[] = {
      {kTwo63, kMax64},
      {-kTwo63, kMin64},
      {std::nextafter(kTwo63, kInf), kMax64},
      {belowTwo63, static_cast<int64_t>(9223372036854774784LL)},
      {-belowTwo63, static_cast<int64_t>(-9223372036854774784LL)},
      {kTwo31, static_cast<int64_t>(2147483648LL)},
      {kTwo31 - 0.5, static_cast<int64_t>(2147483648LL)},
      {-kTwo31 - 0.5, static_cast<int64_t>(-2147483648LL)},
      {kNaN, 0},
      {kInf, kMax64},
      {-kInf, kMin64},
  };
  for (const Case64& c : cases) EXPECT_EQ(RoundToInt64(c.value), c.rounded) << "RoundToInt64(" << c.value << ")";
}

// The rounding is worked out without the floating-point environment: it must
// give what nearbyint gives in the default mode for every kind of value, and
// the same in any other mode.
TEST(Rounding, HalvesToEvenLikeNearbyintInEveryRoundingMode) {
  // 0.49999999999999994 is the largest double below 0.5; adding 0.5 and taking the floor would
  // give 1 instead of 0. 4503599627370495.5 is 2^52 - 0.5, and from 2^52 on doubles have no
  // fraction.
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 0.49999999999999994, -0.49999999999999994,
                                4503599627370495.5, -4503599627370495.5, 4503599627370496.0, 2251799813685247.5,
                                1e300, -1e300, 123456.5, 123457.5, -123456.5, 5e-324,
                                1073741823.5, -1073741823.5, 1073741824.5, -1073741824.5, 1073741825.5,
                                2147483646.5, -2147483648.5, 2147483647.5};
  // Steps of an eighth from -250 to 250, two thirds of them nudged off the grid: i = 12 gives
  // exactly 1.5, while i = 4 gives just over 0.5 and must round to 1.
  for (int i = -2000; i <= 2000; ++i) values.push_back(i / 8.0 + (i % 3) * 1e-9);
  // Loops over a copy, because push_back may move the storage of the vector being extended.
  for (double v : std::vector<double>(values)) {
    values.push_back(std::nextafter(v, kInf));
    values.push_back(std::nextafter(v, -kInf));
  }
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    for (double v : values) {
      std::fesetround(FE_TONEAREST);
      // Casting a double beyond the int64_t range is undefined, so from 1e18 on the expected value
      // is RoundToInt64's own result in the default mode. Those values test only that the mode
      // makes no difference.
      const int64_t expected = std::fabs(v) < 1e18 ? static_cast<int64_t>(std::nearbyint(v)) : RoundToInt64(v);
      std::fesetround(mode);
      const int64_t got = RoundToInt64(v);
      const int32_t got32 = RoundToInt(v), any32 = RoundToIntAny(v);
      // Restored before the checks, so they and any later test run in the default mode.
      std::fesetround(FE_TONEAREST);
      EXPECT_EQ(got, expected) << v << " in mode " << mode;
      // The 32-bit result is the 64-bit one clamped: 2147483647.5 rounds to 2147483648 and ends at
      // INT32_MAX.
      const int32_t expected32 = int32_t(std::clamp<int64_t>(expected, INT32_MIN, INT32_MAX));
      EXPECT_EQ(got32, expected32) << v << " in mode " << mode;
      EXPECT_EQ(any32, expected32) << v << " in mode " << mode;
    }
  }
}

}  // namespace
