#pragma once
// Shared helpers of the plug-in and the launcher: time texts and tolerant
// number texts (rounding comes with numeric/Rounding.h).

#include <QString>

#include "numeric/Rounding.h"
#include "utils/Geometry.h"

#include <cstdint>
#include <optional>


// ---------------------------------------------------------------------------
// Time texts. Times are milliseconds; their text is a time of day, so every
// time is first wrapped into one day (a negative time counts back from
// midnight: -1 000 ms shows as 23:59:59).

// Editor time formats; only the low 7 bits of the editor's value count.
enum TTimeFormat : uint8_t {
  tfSeconds = 0,
  tfTenths = 1,
  tfHundredths = 2,
  tfMilliseconds = 3,
  tfFrames24 = 4,
  tfFrames25 = 5,
  tfFrames30 = 6,
};

// h:mm:ss of whole seconds, hours without a leading zero, wrapped into 0..23 h.
QString ClockText(int64_t seconds);

// Clock text of the whole seconds, then `separator` and 1, 2 or 3 fraction
// digits (tenths, hundredths, milliseconds); digits outside 1..3 give none.
QString MSecToTimeText(int32_t ms, int digits, const QString& separator);

// Reads a typed time: clock text, an optional "." fraction of up to three
// digits; `separator` (compared without case) stands for the decimal point;
// h:mm:ss:ff reads as h:mm:ss.ff. Mode 1 reads the digits alone, the last two
// being hundredths (1234 -> 12.34 s). Never fails: an unreadable clock gives 0.
int32_t TimeTextToMSec(const QString& text, int mode, const QString& separator);

// Whole seconds of a clock text, in ms: a plain number of seconds, m:ss, or
// h:mm:ss as a valid time of day (h 0..23, m and s 0..59). Anything else is 0.
int32_t ClockTextToMSec(const QString& text);

// A decimal 32-bit integer with optional sign and surrounding blanks; anything
// else (also out of range) gives 0.
int32_t StrToIntZero(const QString& text);

// A decimal number with "," or "." as decimal point and optional exponent;
// anything else, NaN and infinities included, gives 0.
double StrToFloatZero(const QString& text);
// The same number, with an unreadable text (empty, another shape, beyond the
// double range) told apart from 0: nothing.
std::optional<double> ReadFloatText(const QString& text);

// Plain decimal text: "-" for negatives, no grouping.
QString IntToText(int64_t n);

// Time text in an editor time format; formats beyond tfFrames30 give "".
QString TimeToText(int32_t ms, uint8_t timeFormat);

// The time typed in an editor time format, rounded to the format's resolution.
// In digits-only entry a text exactly as the format shows a time reads as that
// time; any other text is read from its digits alone.
int32_t TextToTime(const QString& text, uint8_t timeFormat, bool digitsOnly);
// TextToTime for a text it can read, with the same result; nothing for a text
// that TextToTime would turn into 0 for want of a meaning: a clock part that is
// neither a time of day (m:ss, h:mm:ss) nor a whole number of seconds, a
// fraction with other than digits, no digit at all in digits-only entry, or a
// time beyond the 32-bit range of milliseconds.
std::optional<int32_t> ReadTimeText(const QString& text, uint8_t timeFormat, bool digitsOnly);

// Rounds a parsed time to the format's resolution (halves to even). In the
// frame formats the two digits after the seconds are a frame number.
int32_t RoundTimeToFormat(int32_t ms, uint8_t timeFormat);

// ---------------------------------------------------------------------------
// Drawing

class QPainter;

// Blends a rectangle drawn with the painter's pen (outline) and brush (fill)
// onto the painter with constant opacity alpha/255. The rectangle is
// normalized and covers its right and bottom edges.
void DrawAlphaRect(QPainter& canvas, const TRect& rect, uint8_t alpha);
