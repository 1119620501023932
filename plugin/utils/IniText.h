#pragma once
// INI text as the host and its plug-ins read it: the descriptor files, the host
// settings file and the language files. The rules are those of the platform's
// own INI reader, so that a file reads the same on every side:
//   - UTF-16 (little or big end first) when it starts with that byte-order
//     mark, else UTF-8 (a leading mark is skipped; invalid bytes read as U+FFFD);
//   - a line ends at LF, CR LF or a lone CR and may be of any length;
//   - blanks around a line, a key and a value are dropped;
//   - a line is a comment only when it starts with ";" (";" inside a value is text);
//   - "[name]" starts a section (the name ends at the first "]");
//   - "key=value" is an entry (the key ends at the first "="); any other line is ignored;
//   - a value wholly inside a matching pair of double or single quotes loses them;
//   - section and key names match without regard to letter case;
//   - of sections of one name only the first is read; a key repeated in it
//     reads as its first value.
// A writer keeps the file's encoding and byte-order mark.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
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
  // "=value" is an entry with an empty key: no writer makes one, but the
  // platform finds it.
  const qsizetype eq = t.indexOf(u'=');
  if (eq < 0) return {TIniLineKind::Other, {}, {}};
  return {TIniLineKind::Entry, t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
}

// A value as a read gives it: without a matching pair of quotes around it all.
inline QStringView UnquotedIniValue(QStringView value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    return value.sliced(1, value.size() - 2);
  return value;
}

// How an INI file's bytes are written: a writer keeps it.
enum class TIniEncoding { Utf8, Utf8WithMark, Utf16Le, Utf16Be };

inline TIniEncoding IniEncodingOf(QByteArrayView bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return TIniEncoding::Utf8WithMark;
  if (bytes.startsWith("\xFF\xFE")) return TIniEncoding::Utf16Le;
  if (bytes.startsWith("\xFE\xFF")) return TIniEncoding::Utf16Be;
  return TIniEncoding::Utf8;
}

// The decoded text of an INI file's bytes. An odd last byte of UTF-16 is no
// character and is dropped.
inline QString IniTextOf(QByteArrayView bytes) {
  const TIniEncoding encoding = IniEncodingOf(bytes);
  if (encoding == TIniEncoding::Utf8) return QString::fromUtf8(bytes);
  if (encoding == TIniEncoding::Utf8WithMark) return QString::fromUtf8(bytes.sliced(3));
  const QByteArrayView units = bytes.sliced(2, (bytes.size() - 2) & ~qsizetype(1));
  QString text(units.size() / 2, Qt::Uninitialized);
  const bool bigEnd = encoding == TIniEncoding::Utf16Be;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto first = uchar(units[2 * i]), second = uchar(units[2 * i + 1]);
    text[i] = QChar(bigEnd ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
  }
  return text;
}

// text as the bytes of a file in that encoding.
inline QByteArray IniBytesOf(const QString& text, TIniEncoding encoding) {
  switch (encoding) {
    case TIniEncoding::Utf8: return text.toUtf8();
    case TIniEncoding::Utf8WithMark: return "\xEF\xBB\xBF" + text.toUtf8();
    case TIniEncoding::Utf16Le:
    case TIniEncoding::Utf16Be: break;
  }
  const bool bigEnd = encoding == TIniEncoding::Utf16Be;
  QByteArray bytes = bigEnd ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  bytes.reserve(2 + text.size() * 2);
  for (const QChar c : text) {
    const auto high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
    bytes.append(bigEnd ? high : low).append(bigEnd ? low : high);
  }
  return bytes;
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

// Calls visit(section, key, value) for every entry a read sees, in file order,
// until it returns false: the entries of the first section of each name (a
// later section of the same name is passed over), their values unquoted.
template <class Visit>
void ForEachIniEntry(QStringView text, Visit&& visit) {
  QStringView section;
  bool skipped = false;
  QSet<QString> seen;
  for (const QStringView line : SplitIniLines(text)) {
    const TIniLine l = ClassifyIniLine(line);
    if (l.Kind == TIniLineKind::Section) {
      section = l.Name;
      const QString folded = l.Name.toString().toCaseFolded();
      skipped = seen.contains(folded);
      seen.insert(folded);
    } else if (l.Kind == TIniLineKind::Entry && !skipped && !visit(section, l.Name, UnquotedIniValue(l.Value))) {
      return;
    }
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

// The entries of a section in file order, each key once with its first value
// (an entry without a key is no key of the section).
inline std::vector<std::pair<QString, QString>> IniSectionValues(QStringView text, QStringView section) {
  std::vector<std::pair<QString, QString>> values;
  QSet<QString> seen;
  ForEachIniEntry(text, [&](QStringView s, QStringView k, QStringView v) {
    if (!SameIniName(s, section) || k.isEmpty()) return true;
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

// A section or key name that, once written, reads back as itself: no blanks
// around it, no line break, no "]" in a section name; a key without "=" that
// does not start like a comment or a section.
inline bool IsStorableIniName(const QString& name, bool isKey) {
  if (name.isEmpty() || name != name.trimmed() || name.contains(u'\r') || name.contains(u'\n')) return false;
  if (!isKey) return !name.contains(u']');
  return !name.contains(u'=') && !name.startsWith(u';') && !name.startsWith(u'[');
}

// `text` with section/key set to value (the entry a read finds: the first key
// of the first section of that name), every other line kept; the section or
// the key added when missing. Line breaks in the value become blanks; any other
// value reads back as itself. Nothing
// for a name that would not read back as itself.
inline std::optional<QString> IniTextWithValue(QStringView text, const QString& section, const QString& key,
                                               const QString& value) {
  if (!IsStorableIniName(section, false) || !IsStorableIniName(key, true)) return std::nullopt;
  QStringList lines;
  for (const QStringView line : SplitIniLines(text)) lines << line.toString();
  QString clean = value;
  clean.replace(u'\r', u' ').replace(u'\n', u' ');
  // A value a read would change (blanks around it, quotes around it all) goes
  // inside a pair of quotes, which the read takes off again.
  if (clean != clean.trimmed() || UnquotedIniValue(clean).size() != clean.size()) clean = u'"' + clean + u'"';
  const QString entry = key + u'=' + clean;
  const auto isSection = [](QStringView line, const QString& name) {
    const TIniLine l = ClassifyIniLine(line);
    return l.Kind == TIniLineKind::Section && (name.isNull() || SameIniName(l.Name, name));
  };
  qsizetype sectionStart = -1;
  for (qsizetype i = 0; i < lines.size() && sectionStart < 0; ++i)
    if (isSection(lines[i], section)) sectionStart = i;
  if (sectionStart < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << u'[' + section + u']' << entry;
  } else {
    qsizetype end = sectionStart + 1;
    while (end < lines.size() && !isSection(lines[end], QString())) ++end;
    qsizetype found = -1;
    for (qsizetype i = sectionStart + 1; i < end && found < 0; ++i) {
      const TIniLine l = ClassifyIniLine(lines[i]);
      if (l.Kind == TIniLineKind::Entry && SameIniName(l.Name, key)) found = i;
    }
    if (found >= 0) {
      lines[found] = entry;
    } else {
      qsizetype insertAt = end;
      while (insertAt > sectionStart + 1 && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
      lines.insert(insertAt, entry);
    }
  }
  return lines.join(u'\n') + u'\n';
}

// Sets keys of one section in the file (created when missing), each as
// IniTextWithValue does, in one read and one replacement (a temporary file,
// then a rename); the file keeps its encoding and byte-order mark. The reason when it cannot; then the file is left as it was.
inline bool WriteIniFileValues(const QString& fileName, const QString& section,
                               const std::vector<std::pair<QString, QString>>& entries, QString* error = nullptr) {
  QString text;
  TIniEncoding encoding = TIniEncoding::Utf8;
  {
    QFile file(fileName);
    if (file.exists()) {
      if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return false;
      }
      const QByteArray bytes = file.readAll();
      encoding = IniEncodingOf(bytes);
      text = IniTextOf(bytes);
    }
  }
  for (const auto& [key, value] : entries) {
    std::optional<QString> changed = IniTextWithValue(text, section, key, value);
    if (!changed) {
      if (error) *error = QStringLiteral("[%1] %2 is not a name a settings file can hold").arg(section, key);
      return false;
    }
    text = std::move(*changed);
  }
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(fileName, out.errorString());
    return false;
  }
  out.write(IniBytesOf(text, encoding));
  if (!out.commit()) {
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(fileName, out.errorString());
    return false;
  }
  return true;
}

// Sets section/key in the file: WriteIniFileValues with one entry.
inline bool WriteIniFileValue(const QString& fileName, const QString& section, const QString& key,
                              const QString& value, QString* error = nullptr) {
  return WriteIniFileValues(fileName, section, {{key, value}}, error);
}
