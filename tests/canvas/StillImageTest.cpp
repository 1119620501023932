// A canvas paints a still image of what a gesture leaves alone and the live
// part over a copy of it: items drawn through the painter (shapes turned with
// their item, texts, a selection frame, a rubber band) and copied from
// pictures, every frame checked against the frame painted whole from nothing.

#include "CanvasTestSupport.h"
#include "DemoItems.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

#include <string>

namespace {

class StillImageTest : public testing::Test, public CanvasFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas<TDemoCanvas>(900, 640);
    items = AddDemoItems(canvas, 60, 23);
    for (size_t i = 0; i < items.size(); ++i) items[i]->SetRotateAngle(float(i) * 0.37f);
    canvas->SetZoomX(3);
    canvas->SetZoomY(3);
    canvas->SetOnPaintCanvasAfter([this](TItemsCanvas*) {
      ++paints;
      // The demo's shapes are copied from pictures made at whole pixels, a
      // little apart from the painter's own: the reference draws them so too.
      const QImage whole = canvas->RenderWholeImage(TItemsCanvas::TWholePaint::AsFrame);
      if (whole != canvas->Image() && wrong.empty()) wrong = step;
    });
    canvas->Paint();
  }

  // Still images drawn by the paints of `gesture`.
  int64_t StillPaintsOf(const std::function<void()>& gesture) {
    const int64_t before = canvas->StillPaints();
    gesture();
    return canvas->StillPaints() - before;
  }

  QPoint CentreOf(const TDemoItem* item) const {
    const TRectF b = item->Bounds();
    return At({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  }

  TDemoCanvas* canvas = nullptr;
  std::vector<TDemoItem*> items;
  std::string step = "start", wrong;
  int paints = 0;
};

TEST_F(StillImageTest, EveryFrameIsTheFramePaintedWhole) {
  step = "an item dragged";
  Drag(CentreOf(items[7]), CentreOf(items[7]) + QPoint(30, 12), Qt::LeftButton, Qt::NoModifier, 6);
  step = "a rubber band";
  Drag(QPoint(5, 5), QPoint(150, 110), Qt::LeftButton, Qt::NoModifier, 5);
  step = "the selection dragged";
  TDemoItem* selected = items[0];
  for (TDemoItem* item : items)
    if (item->Selected()) selected = item;
  Drag(CentreOf(selected), CentreOf(selected) + QPoint(-8, 20), Qt::LeftButton, Qt::NoModifier, 4);
  step = "an item turned outside a gesture";
  items[30]->SetRotateAngle(2.0f);
  canvas->Paint();
  step = "an item deleted";
  canvas->DeleteItem(items[31]);
  canvas->Paint();
  step = "zoomed";
  canvas->SetZoomX(2.3f);
  canvas->SetZoomY(2.3f);
  canvas->Paint();
  step = "turned";
  canvas->SetRotate(0.5);
  canvas->Paint();
  EXPECT_EQ(wrong, "") << "after " << paints << " paints";
}

TEST_F(StillImageTest, TheStillImageIsDrawnOnlyWhenSomethingInvalidatesIt) {
  // A drag: once when it starts (the dragged item leaves the still image)
  // and once when it ends (it comes back), never at a step.
  EXPECT_EQ(StillPaintsOf([&] {
              Drag(CentreOf(items[7]), CentreOf(items[7]) + QPoint(40, 12), Qt::LeftButton, Qt::NoModifier, 8);
            }),
            2);
  // Nothing changed: the copy is shown again.
  EXPECT_EQ(StillPaintsOf([&] { canvas->Paint(); }), 0);
  // A rubber band changes nothing until it selects, at the release.
  EXPECT_EQ(StillPaintsOf([&] { Drag(QPoint(5, 5), QPoint(300, 200), Qt::LeftButton, Qt::NoModifier, 6); }), 1);
  // The view: a pan step moves the still image and draws the strip that
  // comes into view; a new colour and a new size draw it whole.
  const int64_t movesBefore = canvas->StillMoves();
  EXPECT_EQ(StillPaintsOf([&] {
              canvas->MoveCenterBy({1, 0});
              canvas->Paint();
              canvas->SetColor(clBlack);
              canvas->Paint();
              canvas->resize(800, 600);
              canvas->Paint();
            }),
            2);
  EXPECT_EQ(canvas->StillMoves() - movesBefore, 1);
  // An item's setter outside a gesture reports the change itself; a value
  // set again changes nothing.
  EXPECT_EQ(StillPaintsOf([&] {
              items[3]->SetRotateAngle(items[3]->RotateAngle() + 0.5f);
              canvas->Paint();
              items[3]->SetRotateAngle(items[3]->RotateAngle());
              canvas->Paint();
            }),
            1);
  EXPECT_EQ(wrong, "");
}

TEST_F(StillImageTest, AChangeOutsideAGestureShowsAtTheNextPaint) {
  // Nobody tells the canvas: the item's setter does.
  const QImage before = canvas->Image();
  items[5]->SetRotateAngle(1.3f);
  step = "turned by its setter";
  canvas->Paint();
  EXPECT_NE(canvas->Image(), before);
  EXPECT_EQ(wrong, "");
}

}  // namespace
