// Tolerant number texts: any text gives a number, never a fault, and the
// numbers the program writes read back as themselves.
//
// Input: a typed text (UTF-8).

#include <QString>
#include <cmath>

#include "FuzzSupport.h"
#include "utils/SystemUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

  const int32_t i = StrToIntZero(text);
  FUZZ_CHECK(StrToIntZero(IntToText(i)) == i, QStringLiteral("\"%1\" gives %2").arg(text).arg(i));
  // What the platform's own strict reader takes, this reads the same (but
  // that reader stops at a NUL, which here makes the text no number).
  bool ok = false;
  const int strict = text.toInt(&ok, 10);
  if (ok && !text.contains(QChar(0))) FUZZ_CHECK(i == strict, QStringLiteral("\"%1\" gives %2, not %3").arg(text).arg(i).arg(strict));

  const double f = StrToFloatZero(text);
  FUZZ_CHECK(std::isfinite(f), QStringLiteral("\"%1\" gives %2").arg(text).arg(f));
  const QString written = QString::number(f, 'g', 17);
  FUZZ_CHECK(StrToFloatZero(written) == f, QStringLiteral("\"%1\" gives %2").arg(text, written));
  // A decimal comma reads as a point.
  QString comma = written;
  comma.replace(QLatin1Char('.'), QLatin1Char(','));
  FUZZ_CHECK(StrToFloatZero(comma) == f, QStringLiteral("\"%1\"").arg(comma));
  return 0;
}
