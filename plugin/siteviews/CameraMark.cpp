/*
 * Computes the mark's body and lens around a pixel and paints both in one colour.
 */
#include "siteviews/CameraMark.h"

#include <QPainter>

// QRect takes its second corner as inclusive, hence the - 1: p.X = 100 fills columns 92 to 101,
// and the lens starts at 103.
QRect CameraMarkBody(TPoint p) { return QRect(QPoint(p.X - 8, p.Y - 3), QPoint(p.X + 2 - 1, p.Y + 3 - 1)); }

TCameraMarkShape CameraMarkShape(TPoint p) {
  TCameraMarkShape shape;
  shape.Body = CameraMarkBody(p);
  shape.Lens << QPoint(p.X + 3, p.Y) << QPoint(p.X + 7, p.Y - 3) << QPoint(p.X + 7, p.Y + 3);
  return shape;
}

void DrawCameraMark(QPainter& painter, TPoint p, const QColor& color) {
  const TCameraMarkShape shape = CameraMarkShape(p);
  painter.fillRect(shape.Body, color);
  painter.setPen(QPen(color, 1, Qt::SolidLine));
  painter.setBrush(QBrush(color, Qt::SolidPattern));
  painter.drawPolygon(shape.Lens);
}
