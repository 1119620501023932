#include "CanvasTestSupport.h"
#include "DemoItems.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(CanvasDemo, ScreenshotShowsAFramedSelection) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("demo.png"));
  QProcess demo;
  demo.start(QStringLiteral(CANVASDEMO_PATH), {QStringLiteral("--screenshot"), file});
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
  Drag(at, at + QPoint(10, 5));
  EXPECT_TRUE(items[7]->Selected());
  EXPECT_EQ(items[7]->Bounds(), OffsetRect(before, {10, 5}));
  EXPECT_TRUE(canvas->SelectedRegionFramePainted());
}

}  // namespace
