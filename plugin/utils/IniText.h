#pragma once
// INI text as the host and its plug-ins read it: the descriptor files, the host
// settings file and the language files. The rules are those of the platform's
// own INI reader, so that a file reads the same on every side:
//   - UTF-8 (a leading byte-order mark is skipped; invalid bytes read as U+FFFD);
//   - a line ends at LF, CR LF or a lone CR and may be of any length;
//   - blanks around a line, a key and a value are dropped;
//   - a line is a comment only when it starts with ";" (";" inside a value is text);
//   - "[name]" starts a section (the name ends at the first "]");
//   - "key=value" is an entry (the key ends at the first "="); any other line is ignored;
//   - section and key names match without regard to letter case;
//   - a key repeated in a section, or in a repeated section, reads as its first value.

#include <QByteArrayView>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

enum class TIniLineKind { Blank, Comment, Section, Entry, Other };

struct TIniLine {
  TIniLineKind Kind = TIniLineKind::Blank;
  QStringView Name;   // section name or key
  QStringView Value;  // value of an entry
};

inline TIniLine ClassifyIniLine(QStringView line) {
  const QStringView t = line.trimmed();
  if (t.isEmpty()) return {};
  if (t.front() == u';') return {TIniLineKind::Comment, {}, {}};
  if (t.front() == u'[') {
    const qsizetype close = t.indexOf(u']');
    const QStringView name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    return {TIniLineKind::Section, name.trimmed(), {}};
  }
  const qsizetype eq = t.indexOf(u'=');
  if (eq <= 0) return {TIniLineKind::Other, {}, {}};
  const QStringView key = t.left(eq).trimmed();
  if (key.isEmpty()) return {TIniLineKind::Other, {}, {}};
  return {TIniLineKind::Entry, key, t.mid(eq + 1).trimmed()};
}

// The decoded text of an INI file's bytes.
inline QString IniTextOf(QByteArrayView bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
  return QString::fromUtf8(bytes);
}

// The lines of a text, without their line ends.
inline std::vector<QStringView> SplitIniLines(QStringView text) {
  std::vector<QStringView> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n' && text[i] != u'\r') continue;
    lines.push_back(text.mid(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.mid(start));
  return lines;
}

// Calls visit(section, key, value) for every entry in file order until it
// returns false.
template <class Visit>
void ForEachIniEntry(QStringView text, Visit&& visit) {
  QStringView section;
  for (const QStringView line : SplitIniLines(text)) {
    const TIniLine l = ClassifyIniLine(line);
    if (l.Kind == TIniLineKind::Section)
      section = l.Name;
    else if (l.Kind == TIniLineKind::Entry && !visit(section, l.Name, l.Value))
      return;
  }
}

inline bool SameIniName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The first value of section/key, or nothing.
inline std::optional<QString> FindIniValue(QStringView text, QStringView section, QStringView key) {
  std::optional<QString> value;
  ForEachIniEntry(text, [&](QStringView s, QStringView k, QStringView v) {
    if (!SameIniName(s, section) || !SameIniName(k, key)) return true;
    value = v.toString();
    return false;
  });
  return value;
}

inline bool IniSectionExists(QStringView text, QStringView section) {
  for (const QStringView line : SplitIniLines(text)) {
    const TIniLine l = ClassifyIniLine(line);
    if (l.Kind == TIniLineKind::Section && SameIniName(l.Name, section)) return true;
  }
  return false;
}

// The entries of a section in file order, each key once with its first value.
inline std::vector<std::pair<QString, QString>> IniSectionValues(QStringView text, QStringView section) {
  std::vector<std::pair<QString, QString>> values;
  QSet<QString> seen;
  ForEachIniEntry(text, [&](QStringView s, QStringView k, QStringView v) {
    if (!SameIniName(s, section)) return true;
    const QString key = k.toString();
    const QString folded = key.toCaseFolded();
    if (seen.contains(folded)) return true;
    seen.insert(folded);
    values.emplace_back(key, v.toString());
    return true;
  });
  return values;
}

// The decoded text of an INI file; nothing when it cannot be read.
inline std::optional<QString> ReadIniFileText(const QString& fileName) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return IniTextOf(file.readAll());
}
