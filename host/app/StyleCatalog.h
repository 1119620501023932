#pragma once
// The visual styles shipped in <root>/styles/*.qss: a Qt style sheet with a
// leading comment block that names the style ("Style: Dark") and its named
// colours ("Grid: #303030").

#include <QColor>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace skylance::app {

struct StyleFile {
  QString Name;
  QString FileName;  // absolute
  QString Sheet;
  QHash<QString, QColor> Colors;  // by lower-case name
};

// Nothing when the file cannot be read or names no style.
std::optional<StyleFile> ReadStyleFile(const QString& fileName);
// Every valid style of folder, ordered by name.
std::vector<StyleFile> FindStyles(const QString& folder);

}  // namespace skylance::app
