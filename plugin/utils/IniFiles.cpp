#include "utils/IniFiles.h"

#include <ini.h>

#include <QFile>
#include <functional>

namespace {

using Visitor = std::function<void(const QString& section, const QString& key, const QString& value)>;

// Parses the whole file; a missing or unreadable file has no sections.
void VisitIni(const QString& fileName, const Visitor& visit) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray content = file.readAll();
  auto handler = [](void* user, const char* section, const char* name, const char* value) -> int {
    (*static_cast<const Visitor*>(user))(QString::fromUtf8(section), QString::fromUtf8(name),
                                         QString::fromUtf8(value));
    return 1;
  };
  ini_parse_string(content.constData(), handler, const_cast<Visitor*>(&visit));
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The first value of a key wins, as with the platform's INI reader.
bool FindValue(const QString& fileName, const QString& section, const QString& ident, QString& value) {
  bool found = false;
  VisitIni(fileName, [&](const QString& s, const QString& k, const QString& v) {
    if (!found && SameName(s, section) && SameName(k, ident)) {
      value = v;
      found = true;
    }
  });
  return found;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
  QString value;
  return FindValue(FFileName, section, ident, value) ? value : defaultValue;
}

int32_t TIniFile::ReadInteger(const QString& section, const QString& ident, int32_t defaultValue) const {
  QString text = ReadString(section, ident, QString()).trimmed();
  bool ok = false;
  int32_t value = 0;
  if (text.startsWith(QLatin1Char('$')))
    value = int32_t(text.mid(1).toUInt(&ok, 16));
  else
    value = text.toInt(&ok, 10);
  return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString& section) const {
  bool found = false;
  VisitIni(FFileName, [&](const QString& s, const QString&, const QString&) { found = found || SameName(s, section); });
  return found;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const {
  QString unused;
  return FindValue(FFileName, section, ident, unused);
}

QStringList TIniFile::ReadSection(const QString& section) const {
  QStringList keys;
  VisitIni(FFileName, [&](const QString& s, const QString& k, const QString&) {
    if (SameName(s, section)) keys << k;
  });
  return keys;
}
