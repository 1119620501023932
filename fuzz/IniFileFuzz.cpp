// INI files as the plug-in and the host read them (descriptor, host settings,
// language files): any file reads without a fault, every entry a section
// lists reads back as listed, the plug-in's and the host's readers agree, and
// the line ends and a byte-order mark change nothing.
//
// Input: an INI file.

#include <QByteArray>
#include <algorithm>
#include <QString>

#include "FuzzSupport.h"
#include "core/IniSettings.h"
#include "utils/IniText.h"
#include "utils/IniFiles.h"

namespace {

// Every section name the file has, as the reader names it, plus the entries
// before the first section (the empty name).
QStringList SectionNames(const QString& text) {
  QStringList names{QString()};
  for (const QStringView line : SplitIniLines(text)) {
    const TIniLine l = ClassifyIniLine(line);
    if (l.Kind == TIniLineKind::Section && !names.contains(l.Name.toString())) names << l.Name.toString();
  }
  return names;
}

bool IsAscii(const QString& s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

using Entries = std::vector<std::pair<QString, QString>>;

Entries AllEntries(const QString& text) {
  Entries all;
  for (const QString& section : SectionNames(text))
    for (auto& entry : IniSectionValues(text, section)) all.emplace_back(section + QChar(0) + entry.first, entry.second);
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString file = WriteFuzzFile(QStringLiteral("file.ini"), bytes);
  const QString text = IniTextOf(bytes);
  const TIniFile ini(file);

  // Through the files only for the first few entries: each read goes to the
  // file, and that is the same text checked in memory for every entry.
  int fileReads = 8;
  for (const QString& section : SectionNames(text)) {
    FUZZ_CHECK(section.isEmpty() || IniSectionExists(text, section), section);
    const Entries values = IniSectionValues(text, section);
    if (fileReads > 0) {
      FUZZ_CHECK(section.isEmpty() || ini.SectionExists(section), section);
      FUZZ_CHECK(ini.ReadSectionValues(section) == values, section);
      FUZZ_CHECK(ini.ReadSection(section).size() == qsizetype(values.size()));
    }
    for (const auto& [key, value] : values) {
      FUZZ_CHECK(!key.isEmpty() && key == key.trimmed() && value == value.trimmed(), key);
      FUZZ_CHECK(FindIniValue(text, section, key) == value,
                 QStringLiteral("[%1] %2 lists %3, reads %4").arg(section, key, value,
                                                                  FindIniValue(text, section, key).value_or("(none)")));
      // Names match without regard to letter case (ASCII here: a full upper
      // case mapping may change a text's length, "ß" to "SS").
      if (IsAscii(section) && IsAscii(key))
        FUZZ_CHECK(FindIniValue(text, section.toUpper(), key.toLower()) == FindIniValue(text, section, key.toUpper()),
                 key);
      if (fileReads-- <= 0) continue;
      FUZZ_CHECK(ini.ValueExists(section, key), key);
      FUZZ_CHECK(ini.ReadString(section, key, QStringLiteral("\1")) == value, key);
      const std::optional<QString> host = skylance::IniReadValue(file, section, key);
      FUZZ_CHECK(host && *host == value, QStringLiteral("[%1] %2: the host reads another value").arg(section, key));
      ini.ReadInteger(section, key, -1);
      ini.ReadBool(section, key, true);
    }
  }
  ini.ReadString(QStringLiteral("plugin"), QStringLiteral("library"), QString());
  ini.ReadInteger(QStringLiteral("Info"), QStringLiteral("LangID"), 0);

  // The same file with other line ends, or with a byte-order mark, reads the same.
  if (!bytes.contains('\r')) {
    const Entries all = AllEntries(text);
    QByteArray crlf = bytes;
    crlf.replace("\n", "\r\n");
    FUZZ_CHECK(AllEntries(IniTextOf(crlf)) == all, QStringLiteral("CR LF line ends read differently"));
    QByteArray cr = bytes;
    cr.replace('\n', '\r');
    FUZZ_CHECK(AllEntries(IniTextOf(cr)) == all, QStringLiteral("CR line ends read differently"));
    FUZZ_CHECK(AllEntries(IniTextOf("\xEF\xBB\xBF" + bytes)) == all, QStringLiteral("a byte-order mark changes the file"));
  }
  return 0;
}
