/*
 * Tests the demo from outside and inside. One test runs the demo program as its own process and
 * looks for the selection colour in the picture it saves. The others build a TDemoCanvas through
 * the fixture, fill it with AddDemoItems, and check dragging with the mouse and that copied
 * sprites match painter drawing.
 */
#include "CanvasTestSupport.h"
#include "DemoItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(CanvasDemo, ScreenshotShowsAFramedSelection) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("demo.png"));
  QProcess demo;
  demo.start(QStringLiteral(CANVASDEMO_PATH), {QStringLiteral("--screenshot"), file});
  // False on a timeout and also when the program could not be started; in both cases there is no
  // picture to look at.
  ASSERT_TRUE(demo.waitForFinished(60000));
  EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
  const QImage image(file);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(960, 600));
  int selectionPixels = 0;
  for (int y = 0; y < image.height(); y += 1)
    for (int x = 0; x < image.width(); x += 1)
      if (image.pixelColor(x, y) == QColor(0, 120, 215)) ++selectionPixels;
  EXPECT_GT(selectionPixels, 100);  // the frame and its handles
}

class DemoCanvasTest : public testing::Test, public CanvasFixture {};

TEST_F(DemoCanvasTest, DemoItemsAreSelectedAndDragged) {
  auto* canvas = MakeCanvas<TDemoCanvas>(400, 300);
  const std::vector<TDemoItem*> items = AddDemoItems(canvas, 20, 40);
  const TRectF before = items[7]->Bounds();
  const QPoint at = At({(before.Left + before.Right) / 2, (before.Top + before.Bottom) / 2});
  // The press lands on the item's centre, so one gesture both selects and moves it. The expected
  // offset equals the drag in pixels because the view is at one pixel per world unit.
  Drag(at, at + QPoint(10, 5));
  EXPECT_TRUE(items[7]->Selected());
  EXPECT_EQ(items[7]->Bounds(), OffsetRect(before, {10, 5}));
  EXPECT_TRUE(canvas->SelectedRegionFramePainted());
}

// Shapes and labels are copied from pictures painted once: the frame must look
// as when the painter draws every item (a clip keeps the painter drawing).
TEST_F(DemoCanvasTest, CopiedShapesAndLabelsLookAsDrawnByThePainter) {
  auto* canvas = MakeCanvas<TDemoCanvas>(420, 300);
  const std::vector<TDemoItem*> items = AddDemoItems(canvas, 60, 23);
  // Gives the items different angles, so a shape copied with the wrong angle would show up as
  // differing pixels.
  for (size_t i = 0; i < items.size(); ++i) items[i]->SetRotateAngle(float(i) * 0.37f);
  canvas->SelectItems({items[3], items[17], items[40]});
  struct View {
    float zoom;
    TPointF center;
    double rotate;
  } views[] = {{1, {0, 0}, 0}, {1.37f, {3.3f, -1.7f}, 0}, {0.8f, {10, 4}, 0.5}, {2.5f, {-20, 9}, 0}};
  // The radius is 23 * 0.3 = 6.9 units, at most 17.25 pixels at zoom 2.5, well under the sprite
  // limit of 64, so each view uses the copying path.
  for (const View& v : views) {
    canvas->SetZoomX(v.zoom);
    canvas->SetZoomY(v.zoom);
    canvas->SetCenter(v.center);
    canvas->SetRotate(v.rotate);
    // Emptied for each view, so the size check below proves that this very paint went through the
    // sprites.
    canvas->Shapes().Clear();
    canvas->Paint();
    EXPECT_GT(canvas->Shapes().Size(), 0u);
    EXPECT_GT(canvas->LabelsPainted(), 0);
    // The counter runs on over all four views: zooming or turning must not paint a label again.
    EXPECT_LE(canvas->LabelsPainted(), int64_t(items.size())) << "each label is painted once";
    const QImage copied = canvas->Image().copy();
    QImage drawn(copied.size(), QImage::Format_RGB32);
    {
      QPainter painter(&drawn);
      // The clip covers the whole image and cuts nothing off; its presence alone switches the
      // items to the painter.
      painter.setClipRect(drawn.rect());
      canvas->PaintCanvas(painter);
      // The selection frame, which the live part draws over the still image.
      canvas->PaintOverlay(painter);
    }
    int differing = 0, worst = 0, ink = 0;
    for (int y = 0; y < copied.height(); ++y)
      for (int x = 0; x < copied.width(); ++x) {
        const QRgb a = copied.pixel(x, y), b = drawn.pixel(x, y);
        // Takes the corner pixel as background. Without a minimum of ink, two blank images would
        // pass as equal.
        if (b != drawn.pixel(0, 0)) ++ink;
        if (a == b) continue;
        ++differing;
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_GT(ink, 2000) << "zoom " << v.zoom;
    // Allows each colour channel a difference of 2 for rounding when sprites are blended.
    EXPECT_LE(worst, 2) << "zoom " << v.zoom << ", " << differing << " pixels differ";
  }
}

}  // namespace
