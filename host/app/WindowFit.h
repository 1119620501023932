#pragma once
// Where the main window opens: within the screen's available area, whatever
// size it had at the last start or wants at the first one.

#include <QRect>
#include <QString>
#include <optional>

namespace skylance::app {

inline constexpr int DefaultWindowWidth = 1280;
inline constexpr int DefaultWindowHeight = 800;

// wanted made to fit available: no larger than it, and moved (not shrunk
// further) so that it lies wholly inside. An empty available area leaves
// wanted as it is; an empty wanted one becomes the default size, centred.
QRect FitWindowInto(const QRect& wanted, const QRect& available);

// The geometry as the settings file keeps it: "x,y,width,height".
QString GeometryText(const QRect& rect);
// Nothing for a text that is not four whole numbers with a positive size.
std::optional<QRect> ParseGeometryText(const QString& text);

}  // namespace skylance::app
