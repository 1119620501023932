#include "core/IniSettings.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <ini.h>

namespace skylance {

namespace {

struct Lookup {
  QString section;
  QString key;
  std::optional<QString> value;
};

int OnEntry(void* user, const char* section, const char* name, const char* value) {
  auto* lookup = static_cast<Lookup*>(user);
  if (QString::fromUtf8(section).compare(lookup->section, Qt::CaseInsensitive) == 0 &&
      QString::fromUtf8(name).compare(lookup->key, Qt::CaseInsensitive) == 0) {
    // The last of repeated keys wins, as it does for a reader that keeps a map.
    lookup->value = QString::fromUtf8(value);
  }
  return 1;
}

QString SectionOf(const QString& line) {
  const QString t = line.trimmed();
  if (t.startsWith('[') && t.endsWith(']')) return t.mid(1, t.size() - 2).trimmed();
  return {};
}

bool IsSectionLine(const QString& line) {
  const QString t = line.trimmed();
  return t.startsWith('[') && t.endsWith(']');
}

}  // namespace

std::optional<QString> IniReadValue(const QString& fileName, const QString& section, const QString& key) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray text = file.readAll();
  Lookup lookup{section, key, std::nullopt};
  // ini_parse_string stops at the first NUL; a file with one is cut there.
  ini_parse_string(text.constData(), OnEntry, &lookup);
  return lookup.value;
}

bool IniWriteValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                   QString* error) {
  QStringList lines;
  {
    QFile file(fileName);
    if (file.exists()) {
      if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return false;
      }
      QString text = QString::fromUtf8(file.readAll());
      text.replace("\r\n", "\n");
      lines = text.split('\n');
      if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    }
  }
  // Values cannot span lines.
  QString clean = value;
  clean.replace('\r', ' ').replace('\n', ' ');
  const QString entry = key + "=" + clean;

  int sectionStart = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (IsSectionLine(lines[i]) && SectionOf(lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
      sectionStart = i;
      break;
    }
  }
  if (sectionStart < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << "[" + section + "]" << entry;
  } else {
    int end = sectionStart + 1;
    while (end < lines.size() && !IsSectionLine(lines[end])) ++end;
    int found = -1;
    for (int i = sectionStart + 1; i < end; ++i) {
      const QString t = lines[i].trimmed();
      if (t.startsWith(';') || t.startsWith('#')) continue;
      const int eq = t.indexOf('=');
      if (eq > 0 && t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) found = i;
    }
    if (found >= 0) {
      lines[found] = entry;
    } else {
      int insertAt = end;
      while (insertAt > sectionStart + 1 && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
      lines.insert(insertAt, entry);
    }
  }

  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(fileName, out.errorString());
    return false;
  }
  out.write((lines.join('\n') + '\n').toUtf8());
  if (!out.commit()) {
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(fileName, out.errorString());
    return false;
  }
  return true;
}

}  // namespace skylance
