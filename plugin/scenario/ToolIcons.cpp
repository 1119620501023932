#include "scenario/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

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
    case 3: {  // go to end pose: an arrow into a ringed point
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(color, 1.6));
      p.drawEllipse(QPointF(10.5, 8), 3.5, 3.5);
      p.setBrush(color);
      p.drawEllipse(QPointF(10.5, 8), 1.2, 1.2);
      p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(1.5, 8), QPointF(5.5, 8));
      p.drawLine(QPointF(3.8, 5.8), QPointF(5.8, 8));
      p.drawLine(QPointF(3.8, 10.2), QPointF(5.8, 8));
      break;
    }
    default: {  // play: a play triangle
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

// The glyph colours, chosen for a light tool bar.
QColor LightColor(int index) {
  static const QColor colors[] = {QColor(0, 128, 0),    QColor(192, 0, 0),   QColor(0, 64, 160),
                                  QColor(0, 128, 128),  QColor(64, 96, 128), QColor(96, 80, 160),
                                  QColor(96, 80, 160),  QColor(0, 128, 64)};
  constexpr int count = int(sizeof colors / sizeof colors[0]);
  return colors[index >= 0 && index < count ? index : 3];
}

}  // namespace

bool IsDarkBackground(const QColor& background) { return background.lightness() < 128; }

QColor ToolGlyphColor(int index, const QColor& background) {
  const QColor light = LightColor(index);
  if (!IsDarkBackground(background)) return light;
  // The same hue, bright and a little less saturated: it reads on a dark bar.
  const QColor c = light.toHsl();
  return QColor::fromHsl(std::max(0, c.hslHue()), std::min(200, c.hslSaturation()), 178);
}

QColor DisabledGlyphColor(const QColor& background) {
  // Grey, near the background: plainly fainter than every enabled glyph.
  return IsDarkBackground(background) ? QColor(92, 96, 102) : QColor(178, 178, 178);
}

QIcon ToolIcon(int index, const QColor& background) {
  QIcon icon;
  icon.addPixmap(Glyph(index, ToolGlyphColor(index, background)), QIcon::Normal);
  icon.addPixmap(Glyph(index, DisabledGlyphColor(background)), QIcon::Disabled);
  return icon;
}
