#include "numeric/Rounding.h"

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
  // Worked out by hand rather than by nearbyint, which follows the current
  // rounding mode (and asking for the mode costs more than the rounding,
  // which pixel conversions do millions of times a second). From 2^52 on
  // every double is whole; NaN and the infinities come back as they are.
  if (!(std::fabs(value) < 4503599627370496.0)) return value;
  double whole = std::trunc(value);  // keeps the sign of a zero
  const double rest = std::fabs(value - whole);  // exact
  const double away = value < 0 ? -1.0 : 1.0;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += away;
  return whole;
}

}  // namespace

int32_t RoundToIntAny(double value) { return ClampToInt<int32_t>(RoundHalfEven(value)); }

int64_t RoundToInt64(double value) { return ClampToInt<int64_t>(RoundHalfEven(value)); }

std::optional<float> FiniteFloat(long double value) {
  if (!std::isfinite(value)) return std::nullopt;
  constexpr long double largest = std::numeric_limits<float>::max();
  // Halfway between the largest float and the next power of two: from there on
  // (and exactly there, ties going to the even, infinite side) a value rounds
  // to infinity.
  const long double overflow = std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103);
  if (std::fabs(value) >= overflow) return std::nullopt;
  // Converting a value just beyond the largest float is not defined even where
  // it would round down to it.
  if (std::fabs(value) > largest) return value < 0 ? -std::numeric_limits<float>::max() : largest;
  return static_cast<float>(value);
}

int32_t TruncToInt(double value) { return ClampToInt<int32_t>(std::trunc(value)); }

float ToSingle(double value) {
  constexpr double largest = std::numeric_limits<float>::max();  // 2^128 - 2^104
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(value) <= largest) return static_cast<float>(value);
  // Halfway between the largest float and 2^128 a tie goes to the even
  // neighbour, which is the infinity: the largest float's significand is odd.
  constexpr double overflowFrom = 0x1.fffffff0p+127;  // 2^128 - 2^103
  const float magnitude = std::fabs(value) >= overflowFrom ? std::numeric_limits<float>::infinity()
                                                           : std::numeric_limits<float>::max();
  return value < 0 ? -magnitude : magnitude;
}
