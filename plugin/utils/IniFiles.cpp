#include "utils/IniFiles.h"

#include "utils/IniText.h"

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
  const std::optional<QString> text = ReadIniFileText(FFileName);
  if (!text) return defaultValue;
  return FindIniValue(*text, section, ident).value_or(defaultValue);
}

int32_t TIniFile::ReadInteger(const QString& section, const QString& ident, int32_t defaultValue) const {
  const QString text = ReadString(section, ident, QString());
  bool ok = false;
  int32_t value = 0;
  if (text.startsWith(QLatin1Char('$'))) {
    const uint32_t bits = text.mid(1).toUInt(&ok, 16);
    value = static_cast<int32_t>(bits);
  } else {
    value = text.toInt(&ok, 10);
  }
  return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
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
  return !FFileName.isEmpty() && WriteIniFileValues(FFileName, section, values);
}
