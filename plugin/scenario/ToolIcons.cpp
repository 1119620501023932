#include "scenario/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

void DrawGlyph(QPainter& p, int index, const QColor& color) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(color);
  switch (index) {
    case 0:  // add: a plus
      p.drawLine(QPointF(8, 3), QPointF(8, 13));
      p.drawLine(QPointF(3, 8), QPointF(13, 8));
      break;
    case 1:  // delete: a cross
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    case 2: {  // edit: a pencil
      p.drawLine(QPointF(4, 12), QPointF(12, 4));
      p.setPen(QPen(color, 1.0));
      p.drawPolygon(QPolygonF({QPointF(2.5, 13.5), QPointF(3.5, 10.5), QPointF(5.5, 12.5)}));
      break;
    }
    case 4: {  // fit all: the four corners of a frame
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      for (const QPointF& c : {QPointF(2.5, 2.5), QPointF(13.5, 2.5), QPointF(13.5, 13.5), QPointF(2.5, 13.5)}) {
        const double dx = c.x() < 8 ? 4 : -4, dy = c.y() < 8 ? 4 : -4;
        p.drawPolyline(QPolygonF({QPointF(c.x() + dx, c.y()), c, QPointF(c.x(), c.y() + dy)}));
      }
      p.drawRect(QRectF(6, 6, 4, 4));
      break;
    }
    case 5:  // previous: a triangle to a bar on the left
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(3, 3, 2, 10));
      p.drawPolygon(QPolygonF({QPointF(13, 3), QPointF(5.5, 8), QPointF(13, 13)}));
      break;
    case 6:  // next: a triangle to a bar on the right
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(11, 3, 2, 10));
      p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(10.5, 8), QPointF(3, 13)}));
      break;
    default: {  // run: a play triangle
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(13, 8), QPointF(4, 13)}));
      break;
    }
  }
}

QPixmap Glyph(int index, const QColor& color) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  DrawGlyph(p, index, color);
  return pixmap;
}

// A mid grey glyph made half transparent as a whole (strokes that cross do
// not add up): faint on a light tool bar and on a dark one alike, never
// brighter than the coloured glyphs of the enabled commands.
QPixmap Faded(const QPixmap& glyph) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setOpacity(0.4);
  p.drawPixmap(0, 0, glyph);
  return pixmap;
}

QColor GlyphColor(int index) {
  static const QColor colors[] = {QColor(0, 128, 0),   QColor(192, 0, 0),   QColor(0, 64, 160), QColor(0, 128, 128),
                                  QColor(64, 96, 128), QColor(96, 80, 160), QColor(96, 80, 160)};
  return colors[index >= 0 && index < 7 ? index : 3];
}

}  // namespace

QIcon ToolIcon(int index) {
  QIcon icon;
  icon.addPixmap(Glyph(index, GlyphColor(index)), QIcon::Normal);
  icon.addPixmap(Faded(Glyph(index, QColor(128, 128, 128))), QIcon::Disabled);
  return icon;
}
