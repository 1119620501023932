#pragma once
// Visual style files as the host and its plug-ins share them: a Qt style sheet
// whose leading comment block carries the style's name and named colours.
//
//   /* Style: Dark
//      Grid: #303030
//      DisabledText: #7f7f7f
//   */
//   QWidget { ... }
//
// A file without a "Style:" name is not a valid style file.

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <optional>

struct TStyleFileContent {
  QString Name;
  QString Sheet;                    // the whole file
  QHash<QString, uint32_t> Colors;  // 0xRRGGBB by lower-case colour name
};

inline std::optional<uint32_t> ParseStyleColor(const QString& text) {
  static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{6})$"));
  const auto m = hex.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toUInt(nullptr, 16);
}

// Nothing when the file cannot be read or names no style.
inline std::optional<TStyleFileContent> ReadStyleFileContent(const QString& fileName) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QString text = QString::fromUtf8(file.readAll());
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith(QLatin1String("/*"))) return std::nullopt;
  const qsizetype end = trimmed.indexOf(QLatin1String("*/"));
  if (end < 0) return std::nullopt;

  TStyleFileContent style;
  for (const QString& line : trimmed.mid(2, end - 2).split(QLatin1Char('\n'))) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0) continue;
    const QString key = line.left(colon).trimmed();
    const QString value = line.mid(colon + 1).trimmed();
    if (key.compare(QLatin1String("Style"), Qt::CaseInsensitive) == 0)
      style.Name = value;
    else if (const std::optional<uint32_t> rgb = ParseStyleColor(value))
      style.Colors.insert(key.toLower(), *rgb);
  }
  if (style.Name.isEmpty()) return std::nullopt;
  style.Sheet = text;
  return style;
}
