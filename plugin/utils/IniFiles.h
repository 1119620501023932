#pragma once
// INI file that goes to the file at every access, so that a file edited while
// the plug-in runs is seen at once. It reads as the host reads its
// own INI files (utils/IniText.h): lines of any length, ";" a comment only at
// the start of a line, blanks around keys and values dropped, names without
// regard to letter case, the first of repeated keys.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

class TIniFile {
 public:
  explicit TIniFile(const QString& fileName);

  const QString& FileName() const { return FFileName; }

  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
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
