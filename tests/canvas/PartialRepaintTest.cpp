// A canvas that paints only what changed: items drawn through the painter
// (shapes turned with their item, texts, a selection frame, a rubber band) and
// copied from pictures, every frame checked against the frame painted whole.

#include "CanvasTestSupport.h"
#include "DemoItems.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace {

class PartialRepaintTest : public testing::Test, public CanvasFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas<TDemoCanvas>(900, 640);
    items = AddDemoItems(canvas, 60, 23);
    for (size_t i = 0; i < items.size(); ++i) items[i]->SetRotateAngle(float(i) * 0.37f);
    // Items far enough apart that one item's change does not reach them all.
    canvas->SetZoomX(3);
    canvas->SetZoomY(3);
    canvas->SetPartialRepaint(true);
    canvas->SetOnPaintCanvasAfter([this](TItemsCanvas*) {
      ++paints;
      const QRect part = canvas->RepaintedRect();
      if (!part.isEmpty() && part != canvas->Image().rect()) ++partial;
      const QImage whole = canvas->RenderWholeImage();
      if (whole != canvas->Image() && wrong.empty()) wrong = step;
    });
    canvas->Paint();
  }

  TDemoCanvas* canvas = nullptr;
  std::vector<TDemoItem*> items;
  std::string step = "start", wrong;
  int paints = 0, partial = 0;
};

TEST_F(PartialRepaintTest, EveryFrameIsTheFramePaintedWhole) {
  step = "an item dragged";
  const TRectF b = items[7]->Bounds();
  const QPoint at = At({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  Drag(at, at + QPoint(30, 12), Qt::LeftButton, Qt::NoModifier, 6);
  step = "a rubber band";
  Drag(QPoint(5, 5), QPoint(150, 110), Qt::LeftButton, Qt::NoModifier, 5);
  step = "the selection dragged";
  TDemoItem* selected = items[0];
  for (TDemoItem* item : items)
    if (item->Selected()) selected = item;
  const TRectF c = selected->Bounds();
  const QPoint on = At({(c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2});
  Drag(on, on + QPoint(-8, 20), Qt::LeftButton, Qt::NoModifier, 4);
  step = "an item turned";
  items[30]->SetRotateAngle(2.0f);
  canvas->Paint();
  step = "nothing changed";
  canvas->Paint();
  EXPECT_TRUE(canvas->RepaintedRect().isEmpty());
  step = "zoomed";
  canvas->SetZoomX(2.3f);
  canvas->SetZoomY(2.3f);
  canvas->Paint();
  EXPECT_EQ(wrong, "") << "after " << paints << " paints";
  EXPECT_GT(partial, 5);
}

}  // namespace
