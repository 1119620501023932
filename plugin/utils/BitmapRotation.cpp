/*
 * Draws a picture, turned about its centre, into a square as wide as the picture's diagonal, so no
 * corner is cut off at any angle.
 */
#include "utils/BitmapRotation.h"

#include <QPainter>

#include <cmath>
#include <numbers>

#include "utils/SystemUtils.h"
#include "utils/VisualStyles.h"

QImage RotateBitmap(const QImage& source, TColor backColor, double angle) {
  if (source.isNull() || !std::isfinite(angle)) return QImage();
  const double w = source.width();
  const double h = source.height();
  // A 300 by 400 picture gives sqrt(90000 + 160000) = 500, hence a 500 by 500 square.
  const int32_t side = RoundToInt(std::sqrt(w * w + h * h));
  if (side < 1 || side > RotateBitmapMaxSide) return QImage();
  QImage result(side, side, QImage::Format_RGB32);
  if (result.isNull()) return result;
  const TColor back = ColorToRGB(backColor);
  result.fill(QColor(RedOf(back), GreenOf(back), BlueOf(back)));
  QPainter painter(&result);
  if (angle != 0) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the square's centre first makes the rotation turn about that point.
    painter.translate(side / 2.0, side / 2.0);
    painter.rotate(angle * 180 / std::numbers::pi);
    painter.drawImage(QPointF(-w / 2, -h / 2), source);
    painter.resetTransform();
  } else {
    painter.drawImage(QPoint(RoundToInt(side / 2.0 - w / 2), RoundToInt(side / 2.0 - h / 2)), source);
  }
  return result;
}
