#pragma once
// Shared helpers of the plug-in and the launcher: rounding and real-to-integer
// conversion with defined results, time texts and tolerant number texts.

#include <cstdint>

// Rounds to the nearest integer, halves to the even integer (2.5 -> 2, 3.5 -> 4).
// NaN gives 0; values beyond the range clamp to its ends.
int32_t RoundToInt(double value);
int64_t RoundToInt64(double value);

// Truncates toward zero, with the same defined results as RoundToInt.
int32_t TruncToInt(double value);

// 64-bit minimum and maximum.
inline int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }
inline int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }
