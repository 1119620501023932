#include "utils/SystemUtils.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

// ---------------------------------------------------------------------------
// Time and number texts

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMSecPerDay = kSecondsPerDay * 1000;

int64_t FloorMod(int64_t value, int64_t divisor) {
  const int64_t r = value % divisor;
  return r < 0 ? r + divisor : r;
}

int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(Max64(INT32_MIN, Min64(INT32_MAX, value)));
}

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits only, at least one; the value stops growing at `cap` so that long
// runs of digits cannot overflow (callers treat anything above their range
// as invalid).
std::optional<int64_t> ParseDigits(QStringView digits, int64_t cap) {
  if (digits.isEmpty()) return std::nullopt;
  int64_t value = 0;
  for (const QChar c : digits) {
    if (!IsAsciiDigit(c)) return std::nullopt;
    if (value <= cap) value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

// A time of day h:mm:ss; fields may carry blanks around them.
std::optional<int64_t> TimeOfDaySeconds(const QString& text) {
  const QStringList fields = text.split(u':');
  if (fields.size() != 3) return std::nullopt;
  static constexpr int64_t kLimits[3] = {24, 60, 60};
  int64_t seconds = 0;
  for (int i = 0; i < 3; ++i) {
    const std::optional<int64_t> v = ParseDigits(QStringView(fields[i]).trimmed(), 1000);
    if (!v || *v >= kLimits[i]) return std::nullopt;
    seconds = seconds * (i == 0 ? 1 : 60) + *v;
  }
  return seconds;
}

// ClockTextToMSec with the failure kept apart from a time of 0.
std::optional<int64_t> ClockMSec(const QString& text) {
  const qsizetype colons = text.count(u':');
  if (colons == 0) return int64_t(StrToIntZero(text)) * 1000;
  const std::optional<int64_t> seconds =
      TimeOfDaySeconds(colons == 1 ? QStringLiteral("00:") + text : text);
  if (!seconds) return std::nullopt;
  return *seconds * 1000;
}

int FramesPerSecond(uint8_t format) {
  switch (format) {
    case tfFrames24: return 24;
    case tfFrames25: return 25;
    case tfFrames30: return 30;
    default: return 0;
  }
}

// Rounds to a multiple of `step`; a result beyond the 32-bit range falls back
// one step so that it stays both in range and on the grid.
int32_t RoundToStep(int32_t ms, int64_t step) {
  int64_t result = RoundToInt64(double(ms) / double(step)) * step;
  if (result > INT32_MAX) result -= step;
  if (result < INT32_MIN) result += step;
  return static_cast<int32_t>(result);
}

QString DigitsOnlyText(const QString& text) {
  QString source = text;
  if (!source.contains(u'.') && source.contains(u':')) source += QStringLiteral(".00");
  QString result;
  for (qsizetype i = source.size() - 1; i >= 0; --i) {
    if (!IsAsciiDigit(source[i])) continue;
    if (result.size() == 2) result.prepend(u'.');
    else if (result.size() == 5 || result.size() == 8) result.prepend(u':');
    result.prepend(source[i]);
  }
  if (result.size() == 2) result.prepend(QStringLiteral("0."));
  else if (result.size() == 1) result.prepend(QStringLiteral("0.0"));
  return result;
}

}  // namespace

QString IntToText(int64_t n) { return QString::number(n); }

namespace {

// Appends n with at least `width` digits, zero-padded; n is never negative here.
char* AppendDigits(char* out, int64_t n, int width) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = char('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count < width) digits[count++] = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

// The clock text of whole seconds of a day: h:mm:ss. Built by hand, because
// the list views format thousands of times per refresh.
char* AppendClock(char* out, int64_t secondsOfDay) {
  out = AppendDigits(out, secondsOfDay / 3600, 1);
  *out++ = ':';
  out = AppendDigits(out, secondsOfDay / 60 % 60, 2);
  *out++ = ':';
  return AppendDigits(out, secondsOfDay % 60, 2);
}

}  // namespace

QString ClockText(int64_t seconds) {
  char buffer[32];
  const char* end = AppendClock(buffer, FloorMod(seconds, kSecondsPerDay));
  return QString::fromLatin1(buffer, end - buffer);
}

QString MSecToTimeText(int32_t ms, int digits, const QString& separator) {
  const int64_t t = FloorMod(ms, kMSecPerDay);
  const int64_t fraction = t % 1000;
  char buffer[32];
  char* end = AppendClock(buffer, t / 1000);
  QString text = QString::fromLatin1(buffer, end - buffer);
  if (digits < 1 || digits > 3) return text;
  char* f = buffer;
  switch (digits) {
    case 1: f = AppendDigits(f, fraction / 100, 1); break;
    case 2: f = AppendDigits(f, fraction / 10, 2); break;
    default: f = AppendDigits(f, fraction, 3); break;
  }
  text += separator;
  text += QLatin1String(buffer, f - buffer);
  return text;
}

int32_t ClockTextToMSec(const QString& text) {
  return SaturateToInt32(ClockMSec(text).value_or(0));
}

namespace {

// The separator stands for the decimal point, and h:mm:ss:ff reads as h:mm:ss.ff.
QString PointedTimeText(const QString& text, const QString& separator) {
  QString t = text;
  // An empty separator would insert a point between every character.
  if (separator != QStringLiteral(":") && !separator.isEmpty())
    t.replace(separator, QStringLiteral("."), Qt::CaseInsensitive);
  if (t.count(u':') == 3) t[t.lastIndexOf(u':')] = u'.';
  return t;
}

std::optional<int32_t> ReadInt32(const QString& text);

// The time of a pointed text as TimeTextToMSec reads it in mode 0, or nothing
// where that reading has no meaning and falls back to 0: a clock part that is
// not a whole number of seconds or a time of day, a fraction that is not
// digits (trailing blanks aside; further digits are ignored, as there).
std::optional<int64_t> StrictTimeMSec(const QString& t) {
  const qsizetype point = t.indexOf(u'.');
  const QString clockPart = point < 0 ? t : t.left(point);
  std::optional<int64_t> clock;
  if (clockPart.count(u':') == 0) {
    const std::optional<int32_t> seconds = ReadInt32(clockPart);
    if (seconds) clock = int64_t(*seconds) * 1000;
  } else {
    clock = ClockMSec(clockPart);
  }
  if (!clock || point < 0) return clock;
  QStringView rest = QStringView(t).mid(point + 1);
  while (!rest.isEmpty() && rest.back().isSpace()) rest.chop(1);
  int64_t fraction = 0;
  static constexpr int kWeights[3] = {100, 10, 1};
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (!IsAsciiDigit(rest[i])) return std::nullopt;
    if (i < 3) fraction += kWeights[i] * (rest[i].unicode() - u'0');
  }
  return clockPart.trimmed().startsWith(u'-') ? *clock - fraction : *clock + fraction;
}

}  // namespace

int32_t TimeTextToMSec(const QString& text, int mode, const QString& separator) {
  const QString t = PointedTimeText(text, separator);

  if (mode == 1) return TimeTextToMSec(DigitsOnlyText(t), 0, QStringLiteral("."));

  const qsizetype point = t.indexOf(u'.');
  if (point < 0) return ClockTextToMSec(t);
  const QString clockPart = t.left(point);
  const std::optional<int64_t> clock = ClockMSec(clockPart);
  if (!clock) return 0;
  int64_t fraction = 0;
  static constexpr int kWeights[3] = {100, 10, 1};
  for (int i = 0; i < 3 && point + 1 + i < t.size(); ++i)
    fraction += kWeights[i] * int64_t(StrToIntZero(QString(t[point + 1 + i])));
  // "-12.5" is minus twelve and a half seconds, not -12 + 0.5.
  const bool negative = clockPart.trimmed().startsWith(u'-');
  return SaturateToInt32(negative ? *clock - fraction : *clock + fraction);
}

namespace {

std::optional<int32_t> ReadInt32(const QString& text) {
  QStringView t = QStringView(text).trimmed();
  bool negative = false;
  if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
    negative = t.front() == u'-';
    t = t.mid(1);
  }
  const std::optional<int64_t> value = ParseDigits(t, int64_t(INT32_MAX) + 1);
  if (!value) return std::nullopt;
  const int64_t signedValue = negative ? -*value : *value;
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(signedValue);
}

}  // namespace

int32_t StrToIntZero(const QString& text) { return ReadInt32(text).value_or(0); }

double StrToFloatZero(const QString& text) { return ReadFloatText(text).value_or(0); }

std::optional<double> ReadFloatText(const QString& text) {
  const QString t = text.trimmed();
  // Only the plain decimal shape is a number here: sign, digits with at most
  // one point (at least one digit), optional exponent with at least one digit.
  std::string ascii;
  ascii.reserve(size_t(t.size()));
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
    if (t[i] == u'-') ascii += '-';
    ++i;
  }
  int mantissaDigits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (IsAsciiDigit(c)) {
      ascii += char(c.unicode());
      ++mantissaDigits;
    } else if ((c == u'.' || c == u',') && !point) {
      ascii += '.';
      point = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ascii += char(t[i++].unicode());
    int exponentDigits = 0;
    for (; i < t.size() && IsAsciiDigit(t[i]); ++i, ++exponentDigits) ascii += char(t[i].unicode());
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString TimeToText(int32_t ms, uint8_t timeFormat) {
  const uint8_t f = timeFormat & 0x7F;
  if (f <= tfMilliseconds) return MSecToTimeText(ms, f, QStringLiteral("."));
  const int fps = FramesPerSecond(f);
  if (fps == 0) return QString();
  // Wrapped first, so that the frame number of a negative time is that of
  // its time of day.
  const int64_t t = FloorMod(ms, kMSecPerDay);
  const int64_t v = t / 1000 * 1000 + RoundToInt(double(t % 1000 * fps) / 100.0);
  return MSecToTimeText(static_cast<int32_t>(v), 2, QStringLiteral(":"));
}

int32_t TextToTime(const QString& text, uint8_t timeFormat, bool digitsOnly) {
  const uint8_t f = timeFormat & 0x7F;
  const QString separator = FramesPerSecond(f) != 0 ? QStringLiteral(":") : QStringLiteral(".");
  if (digitsOnly) {
    // A time exactly as this format shows it reads as shown: its digits alone
    // would be shifted where the format has one or three fraction digits, and
    // a dialog confirmed unchanged would move the time.
    const int32_t shown = RoundTimeToFormat(TimeTextToMSec(text, 0, separator), f);
    if (TimeToText(shown, f) == text) return shown;
  }
  return RoundTimeToFormat(TimeTextToMSec(text, digitsOnly ? 1 : 0, separator), f);
}

std::optional<int32_t> ReadTimeText(const QString& text, uint8_t timeFormat, bool digitsOnly) {
  const uint8_t f = timeFormat & 0x7F;
  const QString separator = FramesPerSecond(f) != 0 ? QStringLiteral(":") : QStringLiteral(".");
  const QString pointed = PointedTimeText(text, separator);
  std::optional<int64_t> ms = StrictTimeMSec(pointed);
  // Digits-only entry reads the digits alone unless the text is exactly as the
  // format shows a time (TextToTime).
  if (digitsOnly && !(ms && TimeToText(RoundTimeToFormat(SaturateToInt32(*ms), f), f) == text))
    ms = StrictTimeMSec(DigitsOnlyText(pointed));
  if (!ms || *ms < INT32_MIN || *ms > INT32_MAX) return std::nullopt;
  return TextToTime(text, timeFormat, digitsOnly);
}

int32_t RoundTimeToFormat(int32_t ms, uint8_t timeFormat) {
  const uint8_t f = timeFormat & 0x7F;
  switch (f) {
    case tfSeconds: return RoundToStep(ms, 1000);
    case tfTenths: return RoundToStep(ms, 100);
    case tfHundredths: return RoundToStep(ms, 10);
    default: break;
  }
  const int fps = FramesPerSecond(f);
  if (fps == 0) return ms;
  const int64_t frames = ms % 1000 / 10;
  return SaturateToInt32(int64_t(ms) / 1000 * 1000 + RoundToInt64(double(frames) * 1000.0 / fps));
}

// ---------------------------------------------------------------------------
// Drawing

void DrawAlphaRect(QPainter& canvas, const TRect& rect, uint8_t alpha) {
  const TRect r = NormalizedRect(rect);
  // Drawn apart first, so that the outline covers the fill instead of
  // blending over it.
  QImage image(r.Width() + 1, r.Height() + 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    if (canvas.brush().style() != Qt::NoBrush) p.fillRect(image.rect(), canvas.brush().color());
    if (canvas.pen().style() != Qt::NoPen) {
      p.setPen(QPen(canvas.pen().color(), 0));
      p.drawRect(QRect(0, 0, r.Width(), r.Height()));
    }
  }
  const qreal opacity = canvas.opacity();
  canvas.setOpacity(alpha / 255.0);
  canvas.drawImage(r.Left, r.Top, image);
  canvas.setOpacity(opacity);
}
