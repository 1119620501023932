/*
 * Reads and writes the values of one INI file, known by its name. Every read loads the file text
 * anew, and a file that can't be read gives the default, false or an empty list. ReadBool rests on
 * ReadInteger, which parses the result of ReadString with IniInteger; WriteString is a
 * WriteSectionValues of one pair.
 */
#include "utils/IniFiles.h"

#include <algorithm>

#include "utils/IniText.h"

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
  const std::optional<QString> text = ReadIniFileText(FFileName);
  if (!text) return defaultValue;
  return FindIniValue(*text, section, ident).value_or(defaultValue);
}

// Accepts leading blanks, one sign, one hexadecimal prefix and then nothing but digits, so " -$1F"
// gives -31 while "12 " with its trailing blank gives no value.
std::optional<int32_t> IniInteger(QStringView text) {
  while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t')) text = text.sliced(1);
  bool negative = false;
  if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text = text.sliced(1);
  }
  int base = 10;
  for (const QStringView prefix : {u"$", u"0x", u"x"}) {
    if (!text.startsWith(prefix, Qt::CaseInsensitive)) continue;
    base = 16;
    text = text.sliced(prefix.size());
    // One prefix at most is removed: "$x10" leaves "x10", which fails the digit test.
    break;
  }
  // Digits only: Qt's own reading would take blanks, signs and prefixes too.
  const auto digit = [base](QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
  };
  if (text.isEmpty() || !std::all_of(text.begin(), text.end(), digit)) return std::nullopt;
  bool ok = false;
  const qulonglong magnitude = text.toULongLong(&ok, base);
  if (!ok) return std::nullopt;
  // Hexadecimal text is taken as a 32-bit pattern, so $FFFFFFFF gives -1; more than 32 bits gives
  // no value.
  if (base == 16) {
    if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    const auto bits = uint32_t(magnitude);
    return static_cast<int32_t>(negative ? 0u - bits : bits);
  }
  // The negative range reaches one further: -2147483648 is accepted, 2147483648 is not. The sign
  // is applied in 64 bits because that magnitude doesn't fit an int32_t.
  if (magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return std::nullopt;
  return static_cast<int32_t>(negative ? -int64_t(magnitude) : int64_t(magnitude));
}

int32_t TIniFile::ReadInteger(const QString& section, const QString& ident, int32_t defaultValue) const {
  // A missing key and text that is no valid number both end in defaultValue.
  return IniInteger(ReadString(section, ident, QString())).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
  // Any number other than 0 is true, so "2" and "-1" are too; a word such as "true" is no number
  // and gives the default.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString& section) const {
  const std::optional<QString> text = ReadIniFileText(FFileName);
  return text && IniSectionExists(*text, section);
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const {
  const std::optional<QString> text = ReadIniFileText(FFileName);
  return text && FindIniValue(*text, section, ident).has_value();
}

QStringList TIniFile::ReadSection(const QString& section) const {
  QStringList keys;
  for (const auto& [key, value] : ReadSectionValues(section)) keys << key;
  return keys;
}

std::vector<std::pair<QString, QString>> TIniFile::ReadSectionValues(const QString& section) const {
  const std::optional<QString> text = ReadIniFileText(FFileName);
  if (!text) return {};
  return IniSectionValues(*text, section);
}

bool TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  return WriteSectionValues(section, {{ident, value}});
}

bool TIniFile::WriteSectionValues(const QString& section, const std::vector<std::pair<QString, QString>>& values) {
  // An empty file name fails at once, before any write is tried.
  return !FFileName.isEmpty() && WriteIniFileValues(FFileName, section, values);
}
