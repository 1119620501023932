// Time texts in every editor format, typed freely or in digits-only entry:
// no input may crash, and a time shown, read back and shown again must not
// move after the first round.
//
// Input: byte 0 the editor's time format (any value: only the low 7 bits
// count), byte 1 bit 0 digits-only entry, bytes 2..5 a time in ms, the rest a
// typed text (UTF-8).

#include <QString>
#include <cstring>

#include "FuzzSupport.h"
#include "utils/SystemUtils.h"

namespace {

constexpr int32_t kMSecPerDay = 86400000;

bool IsKnownFormat(uint8_t format) { return (format & 0x7F) <= tfFrames30; }

// Shown, read back, shown again: the second text is the first.
void CheckStable(const QString& shown, uint8_t format, bool digitsOnly, const QString& origin) {
  const int32_t again = TextToTime(shown, format, digitsOnly);
  const QString shownAgain = TimeToText(again, format);
  FUZZ_CHECK(shownAgain == shown, QStringLiteral("format %1, digits only %2, from \"%3\": \"%4\" reads as %5, shown as \"%6\"")
                                      .arg(format).arg(digitsOnly).arg(origin, shown).arg(again).arg(shownAgain));
  // A shown text is a time of day, and reads back as one (the next day's
  // midnight at most, when frames round up).
  FUZZ_CHECK(again >= 0 && again <= kMSecPerDay, QStringLiteral("\"%1\" reads as %2").arg(shown).arg(again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader input(data, size);
  const uint8_t format = input.Byte();
  const bool digitsOnly = (input.Byte() & 1) != 0;
  uint8_t timeBytes[4] = {input.Byte(), input.Byte(), input.Byte(), input.Byte()};
  int32_t ms = 0;
  std::memcpy(&ms, timeBytes, sizeof ms);
  const QString text = QString::fromUtf8(input.Rest());

  // A typed text.
  const int32_t typed = TextToTime(text, format, digitsOnly);
  if (IsKnownFormat(format)) {
    CheckStable(TimeToText(typed, format), format, digitsOnly, text);
    // A time shown by the program, after one round (999 ms at 30 frames per
    // second shows as frame 30, which reads as the next second).
    CheckStable(TimeToText(TextToTime(TimeToText(ms, format), format, digitsOnly), format), format, digitsOnly,
                QString::number(ms));
  } else {
    FUZZ_CHECK(TimeToText(ms, format).isEmpty());
  }

  // The helpers beneath, with the text's own first character as separator.
  const QString separator = text.left(1);
  TimeTextToMSec(text, 0, separator);
  TimeTextToMSec(text, 1, separator);
  ClockTextToMSec(text);
  MSecToTimeText(ms, format % 5, separator);
  RoundTimeToFormat(ms, format);
  return 0;
}
