#pragma once
// INI file that goes to the file at every access, so that a file edited while
// the plug-in runs is seen at once. It reads as the host reads its
// own INI files (utils/IniText.h): UTF-8 or UTF-16 after its byte-order mark,
// lines of any length, ";" a comment only at the start of a line, blanks
// around keys and values dropped, quotes around a value taken off, names
// without regard to letter case, the first of repeated sections and keys.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// An integer text as the Object Pascal run time reads it: blanks before it,
// an optional sign, then decimal digits within 32 bits, or hexadecimal after
// "$", "0x" or "x" (any letter case) of at most 32 bits, taken as the 32-bit
// pattern. Nothing for any other text, a blank after it, or a number beyond 32 bits.
std::optional<int32_t> IniInteger(QStringView text);

class TIniFile {
 public:
  explicit TIniFile(const QString& fileName);

  const QString& FileName() const { return FFileName; }

  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
  // The value as the Object Pascal run time reads an integer (IniInteger), else defaultValue.
  int32_t ReadInteger(const QString& section, const QString& ident, int32_t defaultValue) const;
  bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;
  // Keys of a section in file order ("name" of every "name=value" line).
  QStringList ReadSection(const QString& section) const;
  // Entries of a section in file order, each key once with its first value.
  std::vector<std::pair<QString, QString>> ReadSectionValues(const QString& section) const;

  // Sets section/ident, keeping every other line (utils/IniText.h); the file
  // is replaced at once. False when it cannot be written.
  bool WriteString(const QString& section, const QString& ident, const QString& value);
  // Sets several idents of a section the same way, in one replacement of the file.
  bool WriteSectionValues(const QString& section, const std::vector<std::pair<QString, QString>>& values);

 private:
  QString FFileName;
};
