#include "StyleCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace skylance::app {

std::optional<StyleFile> ReadStyleFile(const QString& fileName) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QString text = QString::fromUtf8(file.readAll());
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith(QLatin1String("/*"))) return std::nullopt;
  const qsizetype end = trimmed.indexOf(QLatin1String("*/"));
  if (end < 0) return std::nullopt;
  StyleFile style;
  for (const QString& line : trimmed.mid(2, end - 2).split(QLatin1Char('\n'))) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0) continue;
    const QString key = line.left(colon).trimmed();
    const QString value = line.mid(colon + 1).trimmed();
    if (key.compare(QLatin1String("Style"), Qt::CaseInsensitive) == 0) {
      style.Name = value;
    } else {
      const QColor color = QColor::fromString(value);
      if (value.startsWith(QLatin1Char('#')) && color.isValid()) style.Colors.insert(key.toLower(), color);
    }
  }
  if (style.Name.isEmpty()) return std::nullopt;
  style.FileName = QFileInfo(fileName).absoluteFilePath();
  style.Sheet = text;
  return style;
}

std::vector<StyleFile> FindStyles(const QString& folder) {
  std::vector<StyleFile> styles;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name))
    if (auto style = ReadStyleFile(dir.filePath(name))) styles.push_back(*style);
  std::stable_sort(styles.begin(), styles.end(),
                   [](const StyleFile& a, const StyleFile& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
  return styles;
}

}  // namespace skylance::app
