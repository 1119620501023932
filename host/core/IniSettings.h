#pragma once
// The host settings file: an INI file (UTF-8, or UTF-16 after its byte-order
// mark), read afresh at every access with the rules the plug-ins read INI files
// by (utils/IniText.h): lines of any length, ";" a comment only at the start of
// a line, blanks around keys and values dropped, quotes around a value taken
// off, names without regard to letter case, the first of repeated sections and keys.

#include <QString>
#include <optional>

namespace skylance {

// The (first) value of section/key, or nothing when the file, the section or the key is missing.
std::optional<QString> IniReadValue(const QString& fileName, const QString& section, const QString& key);

// Sets section/key to value (the entry that IniReadValue reads), keeping every
// other line of the file; creates the file, the section or the key when
// missing. Line breaks in the value become blanks; any other value reads back
// as itself. The file is replaced atomically and keeps its encoding. A section or key name
// that would not read back as itself (empty, blanks around it, a line break,
// "]" in a section, "=" in a key or a key starting with ";" or "[") is refused
// with the file unchanged.
bool IniWriteValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                   QString* error = nullptr);

}  // namespace skylance
