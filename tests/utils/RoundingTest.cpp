// Real-to-integer conversions at the edges of the integer ranges, where a
// plain cast would be undefined.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "utils/SystemUtils.h"

namespace {

constexpr double kTwo31 = 2147483648.0;           // 2^31
constexpr double kTwo63 = 9223372036854775808.0;  // 2^63
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

struct Case32 {
  double value;
  int32_t rounded;
  int32_t truncated;
};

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

}  // namespace
