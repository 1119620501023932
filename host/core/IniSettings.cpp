/*
 * Forwards to the INI text functions and keeps no text between calls, so a file that cannot be
 * read and a missing key both come back as nothing.
 */
#include "core/IniSettings.h"

#include "utils/IniText.h"

namespace skylance {

std::optional<QString> IniReadValue(const QString& fileName, const QString& section, const QString& key) {
  const std::optional<QString> text = ReadIniFileText(fileName);
  if (!text) return std::nullopt;
  return FindIniValue(*text, section, key);
}

bool IniWriteValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                   QString* error) {
  return WriteIniFileValue(fileName, section, key, value, error);
}

}  // namespace skylance
