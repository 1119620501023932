#pragma once
// Read-only INI file that goes to the file at every access, so that a file
// edited while the plug-in runs is seen at once. Section and key names compare
// without regard to letter case; values are UTF-8.

#include <QString>
#include <QStringList>
#include <cstdint>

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

 private:
  QString FFileName;
};
