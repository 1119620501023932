#include "core/IniSettings.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "utils/IniText.h"

namespace skylance {

namespace {

bool IsSection(QStringView line, const QString& section) {
  const TIniLine l = ClassifyIniLine(line);
  return l.Kind == TIniLineKind::Section && SameIniName(l.Name, section);
}

bool IsAnySection(QStringView line) { return ClassifyIniLine(line).Kind == TIniLineKind::Section; }

bool IsEntry(QStringView line, const QString& key) {
  const TIniLine l = ClassifyIniLine(line);
  return l.Kind == TIniLineKind::Entry && SameIniName(l.Name, key);
}

// A name that, once written, the reader finds again: no blanks around it, no
// line break, no "]" in a section name; a key without "=" that does not start
// like a comment or a section.
bool IsStorableName(const QString& name, bool isKey) {
  if (name.isEmpty() || name != name.trimmed() || name.contains(u'\r') || name.contains(u'\n')) return false;
  if (!isKey) return !name.contains(u']');
  return !name.contains(u'=') && !name.startsWith(u';') && !name.startsWith(u'[');
}

}  // namespace

std::optional<QString> IniReadValue(const QString& fileName, const QString& section, const QString& key) {
  const std::optional<QString> text = ReadIniFileText(fileName);
  if (!text) return std::nullopt;
  return FindIniValue(*text, section, key);
}

bool IniWriteValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                   QString* error) {
  if (!IsStorableName(section, false) || !IsStorableName(key, true)) {
    if (error) *error = QStringLiteral("[%1] %2 is not a name a settings file can hold").arg(section, key);
    return false;
  }
  QString text;
  {
    QFile file(fileName);
    if (file.exists()) {
      if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return false;
      }
      text = IniTextOf(file.readAll());
    }
  }
  QStringList lines;
  for (const QStringView line : SplitIniLines(text)) lines << line.toString();
  // Values cannot span lines.
  QString clean = value;
  clean.replace('\r', ' ').replace('\n', ' ');
  const QString entry = key + "=" + clean;

  // The reader takes the first section of the name and the first entry of the
  // key, so that is the one replaced.
  qsizetype sectionStart = -1;
  for (qsizetype i = 0; i < lines.size() && sectionStart < 0; ++i)
    if (IsSection(lines[i], section)) sectionStart = i;
  if (sectionStart < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << "[" + section + "]" << entry;
  } else {
    qsizetype end = sectionStart + 1;
    while (end < lines.size() && !IsAnySection(lines[end])) ++end;
    qsizetype found = -1;
    for (qsizetype i = sectionStart + 1; i < end && found < 0; ++i)
      if (IsEntry(lines[i], key)) found = i;
    if (found >= 0) {
      lines[found] = entry;
    } else {
      qsizetype insertAt = end;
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
