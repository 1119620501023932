/*
 * Turns style sheet files into StyleFile records, using ReadStyleFileContent for the parsing.
 * FindStyles reads one folder without descending into subfolders and skips files that yield no
 * style.
 */
#include "StyleCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "utils/StyleFiles.h"

namespace skylance::app {

std::optional<StyleFile> ReadStyleFile(const QString& fileName) {
  const std::optional<TStyleFileContent> content = ReadStyleFileContent(fileName);
  if (!content) return std::nullopt;
  StyleFile style;
  style.Name = content->Name;
  style.FileName = QFileInfo(fileName).absoluteFilePath();
  style.Sheet = content->Sheet;
  // Only the RGB part is taken, so each colour comes out opaque.
  for (auto it = content->Colors.cbegin(); it != content->Colors.cend(); ++it)
    style.Colors.insert(it.key(), QColor::fromRgb(QRgb(it.value())));
  return style;
}

std::vector<StyleFile> FindStyles(const QString& folder) {
  std::vector<StyleFile> styles;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name))
    if (auto style = ReadStyleFile(dir.filePath(name))) styles.push_back(*style);
  // Names compare without regard to case; the stable sort keeps styles of equal name in file name
  // order.
  std::stable_sort(styles.begin(), styles.end(),
                   [](const StyleFile& a, const StyleFile& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
  return styles;
}

}  // namespace skylance::app
