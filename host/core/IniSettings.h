#pragma once
// The host settings file: an INI file (UTF-8), read afresh at every access.
// Sections and keys match without regard to letter case, as Windows INI files do.

#include <QString>
#include <optional>

namespace skylance {

// The value of section/key, or nothing when the file, the section or the key is missing.
std::optional<QString> IniReadValue(const QString& fileName, const QString& section, const QString& key);

// Sets section/key to value, keeping every other line of the file; creates the
// file, the section or the key when missing. The file is replaced atomically.
bool IniWriteValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                   QString* error = nullptr);

}  // namespace skylance
