// canvasdemo: a control canvas with a few hundred demo items to select, drag,
// rotate and scale with the selection frame, and pan with the right button.
//   canvasdemo [--screenshot FILE]
// With --screenshot the picture (a turned selection in its frame) is written
// to FILE and the program ends.

#include "DemoItems.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <memory>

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

  std::unique_ptr<TDemoCanvas> canvas(TItemsCanvas::Create<TDemoCanvas>(nullptr));
  canvas->setWindowTitle(QStringLiteral("canvasdemo"));
  canvas->resize(960, 600);
  canvas->SetZoomX(2);
  canvas->SetZoomY(2);
  canvas->SetBounds({-240, -150, 240, 150});
  const std::vector<TDemoItem*> items = AddDemoItems(canvas.get(), 300, 18);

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

  if (!screenshot.isEmpty()) {
    canvas->Paint();
    if (!canvas->Image().save(screenshot)) {
      std::fprintf(stderr, "canvasdemo: cannot write %s\n", qPrintable(screenshot));
      return 1;
    }
    return 0;
  }
  canvas->show();
  canvas->Paint();
  return app.exec();
}
