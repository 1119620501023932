/*
 * Checks the conversions between numbers and text, and the narrowing of a long double to a float.
 * The two readers return 0 for text they cannot read, so a caller cannot tell a bad text from a
 * real zero. FiniteFloat instead reports failure as an empty optional. Tables of cases feed most
 * tests, and the last one joins writer and reader in a round trip.
 */
#include "utils/SystemUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <cstdint>
#include <ostream>

namespace {

struct IntCase {
  const char* text;
  int32_t value;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its quoted text.
std::ostream& operator<<(std::ostream& os, const IntCase& c) { return os << "\"" << c.text << "\""; }

class StrToIntZeroTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntZeroTest, ReadsDecimalIntegerOrZero) {
  // The table holds UTF-8 bytes, so the three bytes of the full-width digit must be decoded into
  // one character before the call.
  EXPECT_EQ(StrToIntZero(QString::fromUtf8(GetParam().text)), GetParam().value);
}

// One bad character voids the whole text: "12a" gives 0, not 12. A value out of range also gives 0
// and is not clamped, while leading zeros do not count against the range. White space is accepted
// around the number but not between sign and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntZeroTest,
    ::testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{"007", 7}, IntCase{"+42", 42},
                      IntCase{"-42", -42}, IntCase{"-0", 0}, IntCase{" 42 ", 42}, IntCase{"\t-42\n", -42},
                      IntCase{"2147483647", INT32_MAX}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"0000000000002147483647", INT32_MAX},
                      // Everything else is 0.
                      IntCase{"2147483648", 0}, IntCase{"-2147483649", 0}, IntCase{"4294967296", 0},
                      IntCase{"99999999999999999999999999", 0}, IntCase{"", 0}, IntCase{" ", 0},
                      IntCase{"-", 0}, IntCase{"+", 0}, IntCase{"+-1", 0}, IntCase{"- 1", 0},
                      IntCase{"1 2", 0}, IntCase{"12a", 0}, IntCase{"a12", 0}, IntCase{"1.5", 0},
                      IntCase{"1,5", 0}, IntCase{"1e3", 0}, IntCase{"$10", 0}, IntCase{"0x10", 0},
                      IntCase{"\xd9\xa1\xd9\xa2", 0} /* Arabic-Indic 12 */, IntCase{"\xef\xbc\x91", 0} /* full-width 1 */));

struct FloatCase {
  const char* text;
  double value;
};

std::ostream& operator<<(std::ostream& os, const FloatCase& c) { return os << "\"" << c.text << "\""; }

class StrToFloatZeroTest : public ::testing::TestWithParam<FloatCase> {};

// This comparison treats 0 and -0 as equal and allows a few units in the last place, so the sign
// of a zero result is not checked.
TEST_P(StrToFloatZeroTest, ReadsDecimalNumberOrZero) {
  EXPECT_DOUBLE_EQ(StrToFloatZero(QString::fromUtf8(GetParam().text)), GetParam().value);
}

// Comma and point both serve as the decimal separator, but only one may appear, and there is no
// grouping: "1,2.3" and "1 000" give 0. Digits may be missing on one side of the separator, not on
// both. An exponent without digits voids the whole number, so "1e" is 0, not 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToFloatZeroTest,
    ::testing::Values(FloatCase{"1,5", 1.5}, FloatCase{"1.5", 1.5}, FloatCase{" -2,25 ", -2.25},
                      FloatCase{"+3", 3}, FloatCase{"-0", 0}, FloatCase{".5", 0.5}, FloatCase{",5", 0.5},
                      FloatCase{"5.", 5}, FloatCase{"12", 12}, FloatCase{"1e3", 1000},
                      FloatCase{"1,5E-1", 0.15}, FloatCase{"-1.25e+2", -125}, FloatCase{"0.1", 0.1},
                      FloatCase{"123456789.123456789", 123456789.123456789},
                      FloatCase{"1e-400", 0},  // below the smallest double
                      // Not a number: 0.
                      FloatCase{"", 0}, FloatCase{" ", 0}, FloatCase{"abc", 0}, FloatCase{".", 0},
                      FloatCase{",", 0}, FloatCase{"-", 0}, FloatCase{"-.", 0}, FloatCase{"1.2.3", 0},
                      FloatCase{"1,2.3", 0}, FloatCase{"1 000", 0}, FloatCase{"1e", 0}, FloatCase{"1e+", 0},
                      FloatCase{"e5", 0}, FloatCase{"1.5x", 0}, FloatCase{"0x1p3", 0}, FloatCase{"NAN", 0},
                      FloatCase{"nan", 0}, FloatCase{"INF", 0}, FloatCase{"-inf", 0},
                      FloatCase{"Infinity", 0}, FloatCase{"1e999", 0}, FloatCase{"-1e999", 0},
                      FloatCase{"1e99999999999999999999", 0}));

// Asks only for a finite result, whatever its value. The last text is a single literal joined from
// its pieces: a 1 and a long run of zeros, with no exponent.
TEST(StrToFloatZero, NeverReturnsNanOrInfinity) {
  for (const char* text : {"nan", "NaN", "inf", "1e309", "-1e309", "1" "000000000000000000000000000000000000000"
                           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"})
    EXPECT_TRUE(std::isfinite(StrToFloatZero(QString::fromLatin1(text)))) << text;
}

TEST(FiniteFloat, ValuesThatRoundToAFiniteFloatAreThatFloat) {
  constexpr float largest = std::numeric_limits<float>::max();
  // The largest float is 2^128 - 2^104, so this is the midpoint between it and 2^128. A tie goes
  // to the even neighbour, here 2^128, which no finite float can hold; anything nearer to zero
  // still rounds down to the largest float.
  const long double overflow = std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103);
  const struct {
    const char* name;
    // Kept as long double so that the value just below the midpoint reaches the call without being
    // rounded first.
    long double value;
    std::optional<float> result;
  } cases[] = {
      {"zero", 0.0L, 0.0f},
      {"ordinary", -90.0L, -90.0f},
      {"rounded to nearest", 0.1L, 0.1f},
      {"largest float", largest, largest},
      {"shortest text of the largest float", 3.4028235e38L, largest},
      {"its double", 3.4028235e38, largest},
      {"negative shortest text", -3.4028235e38L, -largest},
      {"just below the halfway point", std::nextafter(overflow, 0.0L), largest},
      {"halfway point rounds to infinity", overflow, std::nullopt},
      {"negative halfway point", -overflow, std::nullopt},
      {"beyond the range", 3.5e38L, std::nullopt},
      {"largest double", std::numeric_limits<double>::max(), std::nullopt},
      {"infinity", std::numeric_limits<long double>::infinity(), std::nullopt},
      {"negative infinity", -std::numeric_limits<long double>::infinity(), std::nullopt},
      {"NaN", std::numeric_limits<long double>::quiet_NaN(), std::nullopt},
      {"below the smallest float", 1e-50L, 0.0f},
  };
  // An empty optional equals only another empty one, so underflow to 0.0f and failure stay
  // distinct.
  for (const auto& c : cases) EXPECT_EQ(FiniteFloat(c.value), c.result) << c.name;
}

// The magnitude of INT64_MIN is one more than INT64_MAX, so negating it as an int64_t would
// overflow.
TEST(IntToText, PlainDecimal) {
  struct Case {
    int64_t n;
    const char* text;
  };
  for (const Case c : {Case{0, "0"}, Case{7, "7"}, Case{-1, "-1"}, Case{1234567, "1234567"},
                       Case{-1234567, "-1234567"}, Case{INT64_MAX, "9223372036854775807"},
                       Case{INT64_MIN, "-9223372036854775808"}})
    EXPECT_EQ(IntToText(c.n), QString::fromLatin1(c.text)) << c.n;
}

// The number texts the windows write read back unchanged.
TEST(IntToText, ReadsBackThroughStrToIntZero) {
  // Unreadable text also gives 0, so the other values, not 0 itself, show that the text was really
  // read.
  for (const int32_t n : {INT32_MIN, -1000000, -1, 0, 1, 99, 1000000, INT32_MAX})
    EXPECT_EQ(StrToIntZero(IntToText(n)), n);
}

}  // namespace
