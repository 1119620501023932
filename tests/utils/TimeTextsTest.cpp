#include "utils/SystemUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>

namespace {

// ---------------------------------------------------------------------------
// Milliseconds -> text in an editor time format

struct ShowCase {
  int32_t ms;
  uint8_t format;
  const char* text;
};

std::ostream& operator<<(std::ostream& os, const ShowCase& c) {
  return os << c.ms << " ms, format " << int(c.format) << " -> \"" << c.text << "\"";
}

class TimeToTextTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(TimeToTextTest, ShowsTimeInFormat) {
  const ShowCase& c = GetParam();
  EXPECT_EQ(TimeToText(c.ms, c.format), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TimeToTextTest,
    ::testing::Values(
        ShowCase{12345, tfSeconds, "0:00:12"},
        ShowCase{12999, tfSeconds, "0:00:12"},  // the clock truncates, it does not round
        ShowCase{12345, tfTenths, "0:00:12.3"},
        ShowCase{12345, tfHundredths, "0:00:12.34"},
        ShowCase{12345, tfMilliseconds, "0:00:12.345"},
        ShowCase{7, tfMilliseconds, "0:00:00.007"},
        ShowCase{70, tfMilliseconds, "0:00:00.070"},
        ShowCase{5, tfHundredths, "0:00:00.00"},
        ShowCase{3723004, tfMilliseconds, "1:02:03.004"},
        ShowCase{36000000 + 61000, tfSeconds, "10:01:01"},
        ShowCase{86399999, tfMilliseconds, "23:59:59.999"},
        // Tenths of a frame are rounded, then the frame number is their
        // whole part: 12.5 frames show as 12, 0.95 frames as 1.
        ShowCase{12500, tfFrames24, "0:00:12:12"},
        ShowCase{12500, tfFrames25, "0:00:12:12"},
        ShowCase{12510, tfFrames25, "0:00:12:12"},
        ShowCase{37, tfFrames25, "0:00:00:00"},     // 0.925 frames
        ShowCase{38, tfFrames25, "0:00:00:01"},     // 0.95 frames
        ShowCase{999, tfFrames30, "0:00:00:30"},
        ShowCase{999, tfFrames24, "0:00:00:24"},
        ShowCase{86399999, tfFrames30, "23:59:59:30"},
        // A day or more wraps to the time of day.
        ShowCase{86400000, tfSeconds, "0:00:00"},
        ShowCase{86400000 + 3723456, tfHundredths, "1:02:03.45"},
        ShowCase{INT32_MAX, tfMilliseconds, "20:31:23.647"},
        ShowCase{INT32_MAX, tfFrames30, "20:31:23:19"},
        // Negative times count back from midnight.
        ShowCase{-1000, tfSeconds, "23:59:59"},
        ShowCase{-1, tfMilliseconds, "23:59:59.999"},
        ShowCase{-12345, tfHundredths, "23:59:47.65"},
        ShowCase{-12500, tfFrames24, "23:59:47:12"},
        ShowCase{INT32_MIN, tfMilliseconds, "3:28:36.352"},
        ShowCase{INT32_MIN, tfFrames24, "3:28:36:08"},
        // Only the low 7 bits select the format.
        ShowCase{12345, 0x80 | tfHundredths, "0:00:12.34"},
        ShowCase{12500, 0x80 | tfFrames24, "0:00:12:12"},
        ShowCase{12345, 7, ""},
        ShowCase{12345, 0x7F, ""},
        ShowCase{12345, 0xFF, ""},
        ShowCase{INT32_MIN, 0x87, ""}));

// ---------------------------------------------------------------------------
// Typed text -> milliseconds in an editor time format

struct TypeCase {
  const char* text;
  uint8_t format;
  bool digitsOnly;
  int32_t ms;
};

std::ostream& operator<<(std::ostream& os, const TypeCase& c) {
  return os << "\"" << c.text << "\", format " << int(c.format) << (c.digitsOnly ? ", digits only" : "")
            << " -> " << c.ms;
}

class TextToTimeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TextToTimeTest, ReadsTypedTime) {
  const TypeCase& c = GetParam();
  EXPECT_EQ(TextToTime(QString::fromUtf8(c.text), c.format, c.digitsOnly), c.ms);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, TextToTimeTest,
    ::testing::Values(
        TypeCase{"0:00:12.34", tfHundredths, false, 12340},
        TypeCase{"12", tfHundredths, false, 12000},
        TypeCase{"1:30", tfHundredths, false, 90000},
        TypeCase{"1:30.5", tfHundredths, false, 90500},
        TypeCase{"1:30.", tfHundredths, false, 90000},
        TypeCase{".5", tfHundredths, false, 500},
        TypeCase{"1:02:03.456", tfHundredths, false, 3723460},  // 3723456 rounds up to the grid
        TypeCase{"1:02:03.455", tfHundredths, false, 3723460},  // 345.5 -> 346 (even)
        TypeCase{"1:02:03.445", tfHundredths, false, 3723440},  // 344.5 -> 344 (even)
        TypeCase{"12.5", tfSeconds, false, 12000},
        TypeCase{"13.5", tfSeconds, false, 14000},
        TypeCase{"12.51", tfSeconds, false, 13000},
        TypeCase{"0.25", tfTenths, false, 200},
        TypeCase{"0.35", tfTenths, false, 400},
        TypeCase{"1.2345", tfMilliseconds, false, 1234},  // digits past the third are ignored
        TypeCase{"1.2x4", tfMilliseconds, false, 1204},   // a non-digit counts as 0
        TypeCase{"abc.5", tfMilliseconds, false, 500},    // a bad plain number counts as 0
        // Frames: the two digits after the last colon are a frame number.
        TypeCase{"0:00:12:12", tfFrames24, false, 12500},
        TypeCase{"12:12", tfFrames24, false, 732000},     // one colon: minutes and seconds
        TypeCase{"0:12:12", tfFrames24, false, 732000},
        TypeCase{"0:00:01:05", tfFrames25, false, 1200},
        TypeCase{"0:00:01:01", tfFrames30, false, 1033},
        TypeCase{"0:00:01:30", tfFrames30, false, 2000},
        TypeCase{"0:00:00:99", tfFrames24, false, 4125},  // frame numbers are not checked
        TypeCase{"0:00:12.12", tfFrames24, false, 12500},
        // Digits only: the last two digits are the fraction.
        TypeCase{"1234", tfHundredths, true, 12340},
        TypeCase{"5", tfHundredths, true, 50},
        TypeCase{"12", tfHundredths, true, 120},
        TypeCase{"123456", tfHundredths, true, 754560},
        TypeCase{"1234567", tfHundredths, true, 5025670},
        TypeCase{"1:30", tfHundredths, true, 90000},
        TypeCase{"0:00:12.34", tfHundredths, true, 12340},
        TypeCase{"a1b2c3d4", tfHundredths, true, 12340},
        TypeCase{"-1234", tfHundredths, true, 12340},
        TypeCase{"0:00:12:12", tfFrames24, true, 12500},
        TypeCase{"1296", tfFrames24, true, 16000},        // frame 96 of 24 is four seconds
        TypeCase{"9999", tfSeconds, true, 100000},        // 99.99 s
        TypeCase{"246000", tfHundredths, true, 0},        // 24:60.00 is no time of day
        // A text exactly as the format shows it reads as shown, whatever its
        // number of fraction digits; other texts still by their digits.
        TypeCase{"0:00:12.3", tfTenths, true, 12300},
        TypeCase{"0:00:12.345", tfMilliseconds, true, 12345},
        TypeCase{"0:00:12", tfSeconds, true, 12000},
        TypeCase{"00:00:12.3", tfTenths, true, 1200},     // not as shown: 0:00:01.23
        TypeCase{"12.3", tfTenths, true, 1200},
        TypeCase{"0:00:12.345", tfHundredths, true, 83450},  // 0:01:23.45
        TypeCase{"240000000", tfHundredths, true, 0},     // 2400:00:00.00 neither
        // Unreadable texts.
        TypeCase{"", tfHundredths, false, 0},
        TypeCase{"", tfHundredths, true, 0},
        TypeCase{"", tfFrames30, false, 0},
        TypeCase{"abc", tfHundredths, false, 0},
        TypeCase{"abc", tfHundredths, true, 0},
        TypeCase{"abc", tfFrames25, false, 0},
        TypeCase{"x:30.5", tfHundredths, false, 0},       // a bad clock loses the fraction too
        TypeCase{"24:00:00", tfHundredths, false, 0},
        TypeCase{"1:60", tfHundredths, false, 0},
        TypeCase{"1:2:3:4:5", tfHundredths, false, 0},
        // Negative plain numbers of seconds.
        TypeCase{"-12", tfSeconds, false, -12000},
        TypeCase{"-12.5", tfMilliseconds, false, -12500},
        TypeCase{"-0.5", tfMilliseconds, false, -500},
        TypeCase{"-12.5", tfSeconds, false, -12000},
        TypeCase{"-13.5", tfSeconds, false, -14000},
        TypeCase{"-12.5", tfFrames24, false, -14083},     // frame 50 of 24
        // Format values: bit 7 masked, unknown formats keep the parsed time.
        TypeCase{"1.234", 0x80 | tfHundredths, false, 1230},
        TypeCase{"0:00:12:12", 0x80 | tfFrames24, false, 12500},
        TypeCase{"1.234", 7, false, 1234},
        TypeCase{"1.234", 0x7F, false, 1234},
        TypeCase{"1:2:3:4", 0xFF, false, 3723400},
        // Times beyond the 32-bit range saturate onto the format's grid.
        TypeCase{"99999999", tfMilliseconds, false, INT32_MAX},
        TypeCase{"99999999", tfSeconds, false, 2147483000},
        TypeCase{"99999999", tfTenths, false, 2147483600},
        TypeCase{"99999999", tfHundredths, false, 2147483640},
        TypeCase{"-99999999", tfSeconds, false, -2147483000},
        TypeCase{"-2147483648.999", tfMilliseconds, false, INT32_MIN},
        TypeCase{"2147483647", tfFrames30, false, INT32_MAX},
        TypeCase{"2147483648", tfMilliseconds, false, 0}));  // not a 32-bit integer

// The text a format shows reads back as the shown time.
TEST(TimeRoundTrip, ShownTextReadsBackAsShownTime) {
  struct Grid {
    uint8_t format;
    int32_t step;
  };
  for (const Grid g : {Grid{tfSeconds, 1000}, Grid{tfTenths, 100}, Grid{tfHundredths, 10},
                       Grid{tfMilliseconds, 1}}) {
    for (int64_t ms = 0; ms < 86400000; ms += 86400000 / 5000 + 7) {
      const int32_t t = int32_t(ms);
      const QString text = TimeToText(t, g.format);
      const int32_t shown = t - t % g.step;
      ASSERT_EQ(TextToTime(text, g.format, false), shown) << int(g.format) << " " << t << " " << text.toStdString();
      ASSERT_EQ(TextToTime(text, g.format, true), shown) << int(g.format) << " " << t << " digits";
    }
  }
}

// Every frame of a second survives the way to text and back, with or
// without digits-only entry.
TEST(TimeRoundTrip, EveryFrameReadsBack) {
  for (const uint8_t format : {tfFrames24, tfFrames25, tfFrames30}) {
    const int fps = format == tfFrames24 ? 24 : format == tfFrames25 ? 25 : 30;
    for (const int32_t second : {0, 12, 3599, 86399}) {
      for (int frame = 0; frame < fps; ++frame) {
        const int32_t t = second * 1000 + RoundToInt(frame * 1000.0 / fps);
        const QString text = TimeToText(t, format);
        ASSERT_EQ(text.right(3), QStringLiteral(":%1").arg(frame, 2, 10, QLatin1Char('0'))) << t;
        ASSERT_EQ(TextToTime(text, format, false), t) << text.toStdString();
        ASSERT_EQ(TextToTime(text, format, true), t) << text.toStdString();
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Rounding to a format's resolution

struct RoundCase {
  int32_t ms;
  uint8_t format;
  int32_t rounded;
};

std::ostream& operator<<(std::ostream& os, const RoundCase& c) {
  return os << c.ms << " ms, format " << int(c.format) << " -> " << c.rounded;
}

class RoundTimeToFormatTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTimeToFormatTest, RoundsToResolution) {
  const RoundCase& c = GetParam();
  EXPECT_EQ(RoundTimeToFormat(c.ms, c.format), c.rounded);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTimeToFormatTest,
    ::testing::Values(
        RoundCase{12500, tfSeconds, 12000}, RoundCase{13500, tfSeconds, 14000},
        RoundCase{12501, tfSeconds, 13000}, RoundCase{-12500, tfSeconds, -12000},
        RoundCase{-13500, tfSeconds, -14000}, RoundCase{250, tfTenths, 200},
        RoundCase{350, tfTenths, 400}, RoundCase{25, tfHundredths, 20},
        RoundCase{35, tfHundredths, 40}, RoundCase{-25, tfHundredths, -20},
        RoundCase{12345, tfMilliseconds, 12345}, RoundCase{12120, tfFrames24, 12500},
        RoundCase{12129, tfFrames24, 12500}, RoundCase{-12120, tfFrames24, -12500},
        RoundCase{12050, tfFrames25, 12200}, RoundCase{12010, tfFrames30, 12033},
        RoundCase{12345, 7, 12345}, RoundCase{12345, 0x7F, 12345},
        RoundCase{12500, 0x80 | tfSeconds, 12000}, RoundCase{12345, 0x80 | tfMilliseconds, 12345},
        // The ends of the range stay in range, on the grid where there is one.
        RoundCase{INT32_MAX, tfSeconds, 2147483000}, RoundCase{INT32_MIN, tfSeconds, -2147483000},
        RoundCase{INT32_MAX, tfTenths, 2147483600}, RoundCase{INT32_MIN, tfTenths, -2147483600},
        RoundCase{INT32_MAX, tfHundredths, 2147483640}, RoundCase{INT32_MIN, tfHundredths, -2147483640},
        RoundCase{INT32_MAX, tfMilliseconds, INT32_MAX}, RoundCase{INT32_MIN, tfMilliseconds, INT32_MIN},
        RoundCase{INT32_MAX, tfFrames24, INT32_MAX}, RoundCase{INT32_MIN, tfFrames24, INT32_MIN},
        RoundCase{INT32_MAX, tfFrames30, INT32_MAX}, RoundCase{INT32_MIN, tfFrames30, INT32_MIN},
        RoundCase{INT32_MAX, 0xFF, INT32_MAX}, RoundCase{INT32_MIN, 0xFF, INT32_MIN}));

// Every format value and the extremes of the range run through every routine
// (the sanitizer build turns any overflow into a failure).
TEST(TimeExtremes, EveryFormatValueHandlesRangeEnds) {
  for (int f = 0; f <= 255; ++f) {
    for (const int32_t ms : {INT32_MIN, INT32_MIN + 1, -86400000, -1, 0, 1, 86400000, INT32_MAX - 1, INT32_MAX}) {
      const QString text = TimeToText(ms, uint8_t(f));
      const int32_t back = TextToTime(text, uint8_t(f), false);
      const int32_t backDigits = TextToTime(text, uint8_t(f), true);
      if ((f & 0x7F) <= tfFrames30) {
        EXPECT_FALSE(text.isEmpty()) << f;
        EXPECT_GE(back, 0) << f << " " << ms;  // a shown time lies within the day
        EXPECT_LT(back, 86400000 + 5000) << f << " " << ms;
      } else {
        EXPECT_TRUE(text.isEmpty()) << f;
        EXPECT_EQ(back, 0);
      }
      EXPECT_GE(backDigits, 0);
      RoundTimeToFormat(ms, uint8_t(f));
    }
  }
}

// ---------------------------------------------------------------------------
// Clock texts and the parser beneath the formats

TEST(ClockText, WholeSecondsAsTimeOfDay) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  for (const Case c : {Case{0, "0:00:00"}, Case{12, "0:00:12"}, Case{59, "0:00:59"}, Case{60, "0:01:00"},
                       Case{3599, "0:59:59"}, Case{3600, "1:00:00"}, Case{36061, "10:01:01"},
                       Case{86399, "23:59:59"}, Case{86400, "0:00:00"}, Case{86400 * 3 + 5, "0:00:05"},
                       Case{-1, "23:59:59"}, Case{-86400, "0:00:00"}, Case{-86401, "23:59:59"},
                       Case{INT64_MAX, "15:30:07"}, Case{INT64_MIN, "8:29:52"}})
    EXPECT_EQ(ClockText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(MSecToTimeText, FractionDigitsAndSeparator) {
  struct Case {
    int32_t ms;
    int digits;
    const char* separator;
    const char* text;
  };
  for (const Case c : {Case{12345, 0, ".", "0:00:12"}, Case{12345, 1, ",", "0:00:12,3"},
                       Case{12345, 2, "x", "0:00:12x34"}, Case{12345, 3, ".", "0:00:12.345"},
                       Case{12045, 2, ":", "0:00:12:04"}, Case{12005, 3, ".", "0:00:12.005"},
                       Case{12345, 3, "", "0:00:12345"}, Case{12345, 2, "::", "0:00:12::34"},
                       Case{12345, 4, ".", "0:00:12"}, Case{12345, -1, ".", "0:00:12"},
                       Case{12345, INT32_MIN, ".", "0:00:12"}, Case{-1, 1, ".", "23:59:59.9"}})
    EXPECT_EQ(MSecToTimeText(c.ms, c.digits, QString::fromLatin1(c.separator)), QString::fromLatin1(c.text))
        << c.ms << " " << c.digits;
}

TEST(ClockTextToMSec, PlainSecondsMinutesAndTimeOfDay) {
  struct Case {
    const char* text;
    int32_t ms;
  };
  for (const Case c : {Case{"12", 12000}, Case{" 12 ", 12000}, Case{"-5", -5000}, Case{"1:30", 90000},
                       Case{"01:30", 90000}, Case{"59:59", 3599000}, Case{"1:2:3", 3723000},
                       Case{" 1 : 02 : 03 ", 3723000}, Case{"23:59:59", 86399000}, Case{"0:00:00", 0},
                       Case{"2147483647", INT32_MAX}, Case{"-2147483648", INT32_MIN},
                       // Not a time: the whole time is 0.
                       Case{"", 0}, Case{"abc", 0}, Case{"1.5", 0}, Case{"24:00:00", 0}, Case{"0:60:00", 0},
                       Case{"0:00:60", 0}, Case{"60:00", 0}, Case{"1:2:3:4", 0}, Case{":30", 0},
                       Case{"1:", 0}, Case{"::", 0}, Case{"-1:00", 0}, Case{"+1:00", 0}, Case{"1:3a", 0},
                       Case{"99999999999999999999:00:00", 0}, Case{"\xd9\xa1:30", 0} /* Arabic-Indic one */})
    EXPECT_EQ(ClockTextToMSec(QString::fromUtf8(c.text)), c.ms) << c.text;
}

TEST(TimeTextToMSec, SeparatorAndModes) {
  struct Case {
    const char* text;
    int mode;
    const char* separator;
    int32_t ms;
  };
  for (const Case c : {Case{"12,5", 0, ",", 12500}, Case{"12x5", 0, "X", 12500}, Case{"12X5", 0, "x", 12500},
                       Case{"12,5", 0, ".", 0},  // "," is not the point here: "12,5" is no integer
                       Case{"12.5", 0, "", 12500},   // no separator: nothing to replace
                       Case{"1:2:3:4", 0, ".", 3723400}, Case{"1:2:3:45", 0, ":", 3723450},
                       Case{"12.5", 2, ".", 12500},  // modes other than 1 read the text as typed
                       Case{"12.5", -1, ".", 12500}, Case{"1234", 1, ".", 12340},
                       Case{"12,34", 1, ",", 12340}})
    EXPECT_EQ(TimeTextToMSec(QString::fromUtf8(c.text), c.mode, QString::fromUtf8(c.separator)), c.ms)
        << c.text << " mode " << c.mode << " separator " << c.separator;
}

}  // namespace
