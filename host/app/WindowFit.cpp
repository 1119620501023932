/*
 * Fits a window rectangle into a screen area and turns rectangles into text and back. The
 * functions keep no state.
 */
#include "WindowFit.h"

#include <QStringList>
#include <algorithm>

namespace skylance::app {

QRect FitWindowInto(const QRect& wanted, const QRect& available) {
  QRect rect = wanted;
  if (rect.width() <= 0 || rect.height() <= 0) {
    rect = QRect(0, 0, DefaultWindowWidth, DefaultWindowHeight);
    if (!available.isEmpty()) rect.moveCenter(available.center());
  }
  if (available.isEmpty()) return rect;
  // The size is cut first; only then can the moves below bring all four edges inside.
  rect.setSize(rect.size().boundedTo(available.size()));
  // Moved back in from the right and bottom first, then from the left and
  // top, which win: the title bar stays reachable.
  if (rect.right() > available.right()) rect.moveRight(available.right());
  // QRect's bottom is top + height - 1: 600 high at top 700 in an area 0 to 1079 ends at 1299 and
  // moves up to top 480.
  if (rect.bottom() > available.bottom()) rect.moveBottom(available.bottom());
  if (rect.left() < available.left()) rect.moveLeft(available.left());
  if (rect.top() < available.top()) rect.moveTop(available.top());
  return rect;
}

QString GeometryText(const QRect& rect) {
  return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

std::optional<QRect> ParseGeometryText(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 4) return std::nullopt;
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  // Negative positions pass, as a screen may lie left of or above the origin.
  if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
  return QRect(values[0], values[1], values[2], values[3]);
}

}  // namespace skylance::app
