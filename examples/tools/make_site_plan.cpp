// Draws the demo show's site plan (site.png): a 200 m square site seen from
// above, north up, 512 x 512 pixels: a lake, field roads with trees, the
// safety zone around the hatched firing area, the audience area in the south,
// a north arrow and a 50 m scale bar. Not part of the build; to redraw it:
//   g++ -std=c++20 -fPIC make_site_plan.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_site_plan
//   QT_QPA_PLATFORM=offscreen /tmp/make_site_plan ../site.png

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int Pixels = 512;
constexpr double Metres = 200;

// Site metres (x east, y north, origin in the centre) to image pixels.
QPointF At(double x, double y) { return {(x / Metres + 0.5) * Pixels, (0.5 - y / Metres) * Pixels}; }
double Len(double metres) { return metres / Metres * Pixels; }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_site_plan OUT.png\n");
    return 2;
  }
  QImage image(Pixels, Pixels, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(image.rect(), QColor(206, 222, 178));

  // A lake in the north-west and the river leaving it.
  QPainterPath lake;
  lake.moveTo(At(-100, 62));
  lake.cubicTo(At(-70, 80), At(-45, 98), At(-30, 100));
  lake.lineTo(At(-100, 100));
  lake.closeSubpath();
  p.setPen(QPen(QColor(120, 160, 190), 2));
  p.setBrush(QColor(164, 198, 224));
  p.drawPath(lake);

  // Field roads.
  p.setPen(QPen(QColor(226, 214, 182), Len(5), Qt::SolidLine, Qt::FlatCap));
  p.drawLine(At(-100, -62), At(100, -62));
  p.drawLine(At(62, -100), At(62, 100));
  p.setPen(QPen(QColor(196, 184, 150), 1));
  p.drawLine(At(-100, -59.5), At(100, -59.5));
  p.drawLine(At(-100, -64.5), At(100, -64.5));

  // Trees along the east road.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 160, 100));
  for (int y = -90; y <= 90; y += 12) p.drawEllipse(At(72, y), Len(3.5), Len(3.5));

  // Safety zone around the firing area.
  p.setBrush(QColor(255, 230, 200, 90));
  p.setPen(QPen(QColor(200, 60, 40), 2, Qt::DashLine));
  p.drawEllipse(At(0, 5), Len(55), Len(55));

  // Firing area with its hatching.
  const QRectF firing(At(-40, 30), At(40, -20));
  p.setPen(QPen(QColor(120, 70, 40), 2));
  p.setBrush(QBrush(QColor(190, 150, 110), Qt::BDiagPattern));
  p.drawRect(firing);
  p.setBrush(Qt::NoBrush);

  // Audience area in the south.
  const QRectF audience(At(-70, -72), At(50, -92));
  p.setPen(QPen(QColor(60, 90, 150), 2));
  p.setBrush(QColor(190, 205, 235));
  p.drawRect(audience);

  // No words on the picture: the same site serves a show in any language.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);

  // North arrow and scale bar.
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(QColor(40, 40, 40));
  const QPointF n = At(88, 88);
  p.drawPolygon(QPolygonF{n + QPointF(0, -14), n + QPointF(-6, 6), n + QPointF(6, 6)});
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.drawLine(At(-92, -96), At(-42, -96));
  for (double x : {-92.0, -67.0, -42.0}) p.drawLine(At(x, -96) + QPointF(0, -4), At(x, -96) + QPointF(0, 1));
  p.setFont(font);
  p.drawText(At(-41, -97) + QPointF(4, 4), QStringLiteral("50"));
  p.end();
  return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
