#include "utils/SystemUtils.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

template <class Int>
Int ClampToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
  // 2^31 and 2^63 are exact doubles; anything at or above them is out of range.
  constexpr double beyond = -lowest;
  if (value <= lowest) return std::numeric_limits<Int>::min();
  if (value >= beyond) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

double RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode, which is to-nearest-even
  // unless someone changed it; do not depend on that.
  const int saved = std::fegetround();
  if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  if (saved != FE_TONEAREST) std::fesetround(saved);
  return r;
}

}  // namespace

int32_t RoundToInt(double value) { return ClampToInt<int32_t>(RoundHalfEven(value)); }

int64_t RoundToInt64(double value) { return ClampToInt<int64_t>(RoundHalfEven(value)); }

int32_t TruncToInt(double value) { return ClampToInt<int32_t>(std::trunc(value)); }
