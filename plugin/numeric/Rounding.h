#pragma once
// Real to integer and double to float with defined results: the conversions
// every layer makes, free of any library so the lowest layers can use them.

#include <cstdint>
#include <optional>

// Rounds to the nearest integer, halves to the even integer (2.5 -> 2, 3.5 -> 4).
// NaN gives 0; values beyond the range clamp to its ends.
inline int32_t RoundToInt(double value);
int64_t RoundToInt64(double value);
// RoundToInt for any value; RoundToInt itself handles the common range inline.
int32_t RoundToIntAny(double value);

inline int32_t RoundToInt(double value) {
  // Pixel conversions round millions of values a second: well inside the
  // range the rounding is done here (the truncation and the rest are exact).
  if (value > -1073741824.0 && value < 1073741824.0) {
    const int32_t whole = static_cast<int32_t>(value);
    const double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0)) return whole + 1;
    if (rest < -0.5 || (rest == -0.5 && (whole & 1) != 0)) return whole - 1;
    return whole;
  }
  return RoundToIntAny(value);
}

// Truncates toward zero, with the same defined results as RoundToInt.
int32_t TruncToInt(double value);

// The float nearest to value when that float is finite: 3.4028235e38, the
// shortest text of the largest float, gives the largest float. Nothing for NaN,
// infinities and values that round beyond the float range.
std::optional<float> FiniteFloat(long double value);

// 64-bit minimum and maximum.
inline int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }
inline int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }

// Rounds a double to the nearest float as IEEE arithmetic does (overflow gives
// an infinity, NaN stays NaN) without the undefined out-of-range conversion.
float ToSingle(double value);
