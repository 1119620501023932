// The host settings file, read and written: after any value is set in any
// file, the next read gives that value (line breaks as blanks), and every
// other entry reads as before. A name that the file
// cannot hold is refused and the file stays as it was.
//
// Input: a section name, a key and a value, one a line, then the file.

#include <QFile>
#include <map>

#include "FuzzSupport.h"
#include "core/IniSettings.h"
#include "utils/IniText.h"

namespace {

// Every entry the reader gives, by folded section and key.
std::map<std::pair<QString, QString>, QString> Readable(const QString& text) {
  std::map<std::pair<QString, QString>, QString> entries;
  QStringList sections{QString()};
  for (const QStringView line : SplitIniLines(text)) {
    const TIniLine l = ClassifyIniLine(line);
    if (l.Kind == TIniLineKind::Section) sections << l.Name.toString();
  }
  for (const QString& section : sections)
    for (const auto& [key, value] : IniSectionValues(text, section))
      entries.emplace(std::pair(section.toCaseFolded(), key.toCaseFolded()), value);
  return entries;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader input(data, size);
  const QString section = QString::fromUtf8(input.Line());
  const QString key = QString::fromUtf8(input.Line());
  const QString value = QString::fromUtf8(input.Line());
  const QByteArray before = input.Rest();
  const QString file = WriteFuzzFile(QStringLiteral("settings.ini"), before);
  const auto old = Readable(IniTextOf(before));

  QString error;
  if (!skylance::IniWriteValue(file, section, key, value, &error)) {
    FUZZ_CHECK(!error.isEmpty());
    FUZZ_CHECK(FileBytes(file) == before, QStringLiteral("a refused write changed the file"));
    return 0;
  }
  QString expected = value;
  expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const std::optional<QString> read = skylance::IniReadValue(file, section, key);
  FUZZ_CHECK(read && *read == expected,
             QStringLiteral("[%1] %2 set to \"%3\" reads as \"%4\"").arg(section, key, value, read.value_or("(none)")));

  auto now = Readable(IniTextOf(FileBytes(file)));
  now.erase(std::pair(section.toCaseFolded(), key.toCaseFolded()));
  auto others = old;
  others.erase(std::pair(section.toCaseFolded(), key.toCaseFolded()));
  FUZZ_CHECK(now == others, QStringLiteral("setting [%1] %2 changed other entries").arg(section, key));
  return 0;
}
