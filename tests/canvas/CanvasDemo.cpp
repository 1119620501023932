// canvasdemo: a control canvas with a few hundred demo items to select, drag,
// rotate and scale with the selection frame, and pan with the right button,
// over a turned, semi-transparent background picture with the labelled grid
// and a marker line, in a scroll canvas with its scroll and zoom bars.
//   canvasdemo [--screenshot FILE]
// With --screenshot the picture (a turned selection in its frame) is written
// to FILE and the program ends.

#include "DemoItems.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <memory>

namespace {

class TDemoScrollCanvas : public TScrollCanvas {
 public:
  explicit TDemoScrollCanvas(QWidget* owner) : TScrollCanvas(owner) {}
  TExtControlCanvasClass GetCanvasClass() override { return TExtControlCanvas::ClassOf<TDemoCanvas>(); }
};

// A site plan to lay under the items: fields, a path and a pond.
QImage DemoPicture() {
  QImage image(1200, 750, QImage::Format_RGB32);
  image.fill(QColor(196, 222, 170));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(226, 208, 150));
  painter.drawRect(60, 60, 480, 280);
  painter.setBrush(QColor(150, 196, 120));
  painter.drawRect(660, 420, 460, 260);
  painter.setBrush(QColor(120, 170, 220));
  painter.drawEllipse(QPointF(880, 200), 170, 110);
  painter.setPen(QPen(QColor(160, 140, 110), 28));
  painter.drawLine(0, 380, 1200, 380);
  painter.drawLine(600, 0, 600, 750);
  painter.setPen(QPen(QColor(90, 90, 90), 6));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(3, 3, 1194, 744);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QString screenshot;
  for (int i = 1; i < argc; ++i) {
    if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--screenshot") && i + 1 < argc) {
      screenshot = QString::fromLocal8Bit(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: canvasdemo [--screenshot FILE]\n");
      return 2;
    }
  }
  if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  std::unique_ptr<TScrollCanvas> view(TScrollCanvas::Create<TDemoScrollCanvas>(nullptr));
  view->setWindowTitle(QStringLiteral("canvasdemo"));
  view->resize(960, 600);
  auto* canvas = static_cast<TDemoCanvas*>(view->Canvas());
  canvas->SetZoomX(2);
  canvas->SetZoomY(2);
  canvas->SetBounds({-240, -150, 240, 150});

  // The site plan, turned 30 degrees and half see-through, under a grid
  // (made first, so that the items are drawn over it).
  canvas->Bitmap() = DemoPicture();
  canvas->ChangeBitmap();
  canvas->SetBitmapVisible(true);
  canvas->SetBitmapSizes({400, 250});
  canvas->SetBitmapRotate(0.5236f);
  canvas->SetBitmapTransparent(150);
  TExtControlGrid* grid = canvas->AddGrid();
  grid->SetStep(10);
  grid->SetStepPixels(50);
  grid->SetHorizontalColor(RGBColor(205, 205, 205));
  grid->SetVerticalColor(RGBColor(205, 205, 205));
  grid->SetAxisXColor(RGBColor(220, 40, 40));
  grid->SetAxisYColor(RGBColor(40, 160, 40));
  const std::vector<TDemoItem*> items = AddDemoItems(canvas, 300, 18);

  // A turned group of selected items, framed.
  std::vector<TControlCanvasItem*> group;
  for (TDemoItem* item : items) {
    const TRectF b = item->Bounds();
    const float x = (b.Left + b.Right) / 2;
    const float y = (b.Top + b.Bottom) / 2;
    if (x > -40 && x < 40 && y > -30 && y < 10) group.push_back(item);
  }
  for (TControlCanvasItem* item : group) item->SetRotateAngle(0.5f);
  canvas->SelectItems(group);
  canvas->AddMarkerLine()->SetPosition(130);

  view->show();
  canvas->Paint();
  if (!screenshot.isEmpty()) {
    if (!view->grab().save(screenshot)) {
      std::fprintf(stderr, "canvasdemo: cannot write %s\n", qPrintable(screenshot));
      return 1;
    }
    return 0;
  }
  return app.exec();
}
