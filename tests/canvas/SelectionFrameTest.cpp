#include "CanvasTestSupport.h"

#include "canvas/CanvasMath.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A 300 x 300 control canvas with the selection frame, centred on the origin
// at zoom 1: world = pixel - 150 (or, with upward Y, Y = 150 - pixel).
class SelectionFrameTest : public testing::Test, public CanvasFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas<TControlCanvas>(300, 300);
    canvas->SetOptions(canvas->Options() | ccoSelectionFrame);
    canvas->SetSelectionColor(RGBColor(0, 0, 255));
    canvas->SetColor(RGBColor(255, 255, 255));
  }
  TBoxItem* Box(TRectF b) {
    TBoxItem* item = canvas->CreateItem<TBoxItem>(b, QColor(Qt::gray));
    item->SetOptions(TControlCanvasItemOptions(cioCanSelected) | cioSelectionFrame);
    return item;
  }
  // Selects by a rubber band, as a user does (this decides whether the frame is simple).
  void SelectByRegion(QPoint a, QPoint b) { Drag(a, b); }
  QPoint Corner(TSelectionFrameOper oper) const {
    const TRect f = canvas->SelectedRegionFrame();
    switch (oper) {
      case sfoMove: return {f.Left, f.Top};
      case sfoRotate: return {f.Right, f.Bottom};
      case sfoSizeRT: return {f.Right, f.Top};
      default: return {f.Left, f.Bottom};
    }
  }
  bool IsSelectionBlue(QPoint p) const { return PixelAt(p) == QColor(0, 0, 255); }
  TControlCanvas* canvas = nullptr;
};

TEST_F(SelectionFrameTest, FrameAroundTheSelectionWithFourHandles) {
  Box({-40, -30, -20, -10});
  Box({20, 10, 40, 30});
  SelectByRegion({100, 100}, {200, 200});
  ASSERT_TRUE(canvas->SelectedRegionFramePainted());
  EXPECT_FALSE(canvas->SelectedRegionSimple());
  // Pixel box (110, 120)-(190, 180) inflated by 16.
  EXPECT_EQ(canvas->SelectedRegionFrame(), (TRect{94, 104, 206, 196}));
  for (TSelectionFrameOper oper : {sfoMove, sfoRotate, sfoSizeRT, sfoSizeLB}) {
    EXPECT_TRUE(IsSelectionBlue(Corner(oper))) << int(oper);
    EXPECT_EQ(canvas->GetFrameOperAt(ToTPoint(Corner(oper))), oper);
  }
  EXPECT_TRUE(IsSelectionBlue({150, 104}));  // the dashed outline starts with a dash
}

TEST_F(SelectionFrameTest, SingleItemShowsOnlyMoveAndRotateHandles) {
  TBoxItem* item = Box({-20, -20, 20, 20});
  SelectByRegion({100, 100}, {160, 160});
  ASSERT_TRUE(canvas->SelectedRegionFramePainted());
  EXPECT_TRUE(canvas->SelectedRegionSimple());
  EXPECT_TRUE(IsSelectionBlue(Corner(sfoMove)));
  EXPECT_TRUE(IsSelectionBlue(Corner(sfoRotate)));
  // Inside the handle squares, off the dashed outline.
  EXPECT_TRUE(IsSelectionBlue(Corner(sfoMove) + QPoint(-3, -3)));
  EXPECT_FALSE(IsSelectionBlue(Corner(sfoSizeRT) + QPoint(2, -2)));
  EXPECT_FALSE(IsSelectionBlue(Corner(sfoSizeLB) + QPoint(-2, 2)));
  // The hidden scale handle is still hit, but shows no hint and does nothing.
  MoveTo(Corner(sfoSizeRT));
  EXPECT_EQ(canvas->ManualHint(), nullptr);
  Drag(Corner(sfoSizeRT), Corner(sfoSizeRT) + QPoint(40, -40));
  EXPECT_EQ(item->Bounds(), (TRectF{-20, -20, 20, 20}));
  EXPECT_EQ(item->Movings, 0);
}

TEST_F(SelectionFrameTest, NoFrameWithoutTheOptions) {
  TBoxItem* item = Box({-20, -20, 20, 20});
  canvas->SelectItems({item});
  canvas->SetOptions(ccoMoveByRightMouseButton);
  canvas->Paint();
  EXPECT_FALSE(canvas->SelectedRegionFramePainted());
  canvas->SetOptions(canvas->Options() | ccoSelectionFrame);
  item->SetOptions(cioCanSelected);
  canvas->Paint();
  EXPECT_FALSE(canvas->SelectedRegionFramePainted());
  EXPECT_EQ(canvas->GetFrameOperAt(ToTPoint(Corner(sfoMove))), sfoNone);
}

TEST_F(SelectionFrameTest, MoveHandleDragsTheSelection) {
  TBoxItem* a = Box({-40, -30, -20, -10});
  TBoxItem* b = Box({20, 10, 40, 30});
  SelectByRegion({100, 100}, {200, 200});
  const QPoint handle = Corner(sfoMove);
  Press(handle);
  EXPECT_TRUE(canvas->IsFrameOperation());
  EXPECT_TRUE(canvas->IsMovingItems());
  MoveTo(handle + QPoint(10, 5));
  MoveTo(handle + QPoint(25, -5));
  EXPECT_EQ(b->BoundsOffset(), (TPointF{25, -5}));
  Release(handle + QPoint(25, -5));
  EXPECT_EQ(a->Bounds(), (TRectF{-15, -35, 5, -15}));
  EXPECT_EQ(b->Bounds(), (TRectF{45, 5, 65, 25}));
  EXPECT_FALSE(canvas->IsFrameOperation());
}

// Presses at `from` and moves a quarter turn counter-clockwise on screen about
// pixel `c` in six steps; returns the last point (the button is still down).
QPoint QuarterTurn(CanvasFixture& f, QPoint from, QPoint c) {
  const QPoint v = from - c;
  f.Press(from);
  const double r = std::hypot(v.x(), v.y());
  const double a0 = std::atan2(v.y(), v.x());
  for (int i = 1; i < 6; ++i) {
    const double a = a0 - M_PI / 2 * i / 6;
    f.MoveTo(c + QPoint(int(std::lround(r * std::cos(a))), int(std::lround(r * std::sin(a)))));
  }
  const QPoint last = c + QPoint(v.y(), -v.x());
  f.MoveTo(last);
  return last;
}

TEST_F(SelectionFrameTest, QuarterTurnInAWorldWithUpwardY) {
  canvas->SetVector({1, -1});
  canvas->SetBounds({-1000, 1000, 1000, -1000});  // upward Y: Top is the larger Y
  TBoxItem* a = Box({-40, 20, -20, 0});  // upward Y: Top is the larger Y
  TBoxItem* b = Box({20, 0, 40, -20});
  SelectByRegion({100, 100}, {200, 200});
  ASSERT_EQ(canvas->SelectedItems().size(), 2u);
  ASSERT_TRUE(canvas->SelectedRegionFramePainted());
  const TRect fixed = canvas->SelectedRegionFrame();
  // The selection box is centred on world (0, 0), pixel (150, 150).
  const QPoint last = QuarterTurn(*this, Corner(sfoRotate), {150, 150});
  ASSERT_EQ(canvas->FrameOper(), sfoRotate);
  const float turn = a->RotateAngleOffset();
  EXPECT_NEAR(turn, M_PI / 2, 1e-5);
  EXPECT_EQ(RotationLabel(turn), QStringLiteral("+90°"));  // the label the frame shows
  EXPECT_EQ(a->Bounds(), (TRectF{-40, 20, -20, 0}));        // only previews so far
  EXPECT_EQ(canvas->SelectedRegionFrame(), fixed);
  Release(last);
  EXPECT_NEAR(a->RotateAngle(), M_PI / 2, 1e-5);
  EXPECT_NEAR(b->RotateAngle(), M_PI / 2, 1e-5);
  EXPECT_EQ(a->RotateAngleOffset(), 0);
  EXPECT_EQ(a->BoundsOffset(), (TPointF{0, 0}));
  // Reference corners turned a quarter about the centre: (-40, 20) -> (-20, -40).
  EXPECT_NEAR(a->Bounds().Left, -20, 1e-4);
  EXPECT_NEAR(a->Bounds().Top, -40, 1e-4);
  EXPECT_NEAR(a->Bounds().Right - a->Bounds().Left, 20, 1e-4);
  EXPECT_GE(a->Rotatings, 1);
}

TEST_F(SelectionFrameTest, ShiftTurnsOnlyAnglesAndAltOnlyPositions) {
  TBoxItem* a = Box({-40, -30, -20, -10});
  TBoxItem* b = Box({20, 10, 40, 30});
  SelectByRegion({100, 100}, {200, 200});
  QPoint last;
  {
    Press(Corner(sfoRotate), Qt::LeftButton, Qt::ShiftModifier);
    const QPoint v = Corner(sfoRotate) - QPoint(150, 150);
    last = QPoint(150, 150) + QPoint(v.y(), -v.x());
    MoveTo(last);
    Release(last, Qt::LeftButton, Qt::ShiftModifier);
  }
  EXPECT_NEAR(a->RotateAngle(), -M_PI / 2, 1e-5);  // downward Y: counter-clockwise is negative
  EXPECT_EQ(a->Bounds(), (TRectF{-40, -30, -20, -10}));
  EXPECT_EQ(b->Bounds(), (TRectF{20, 10, 40, 30}));
  EXPECT_EQ(a->Movings, 0);

  canvas->Paint();
  Press(Corner(sfoRotate), Qt::LeftButton, Qt::AltModifier);
  const QPoint v = Corner(sfoRotate) - QPoint(150, 150);
  last = QPoint(150, 150) + QPoint(v.y(), -v.x());
  MoveTo(last);
  Release(last, Qt::LeftButton, Qt::AltModifier);
  EXPECT_NEAR(a->RotateAngle(), -M_PI / 2, 1e-5);  // unchanged by the Alt turn
  // (-40, -30) turned -90 degrees about (0, 0) -> (-30, 40).
  EXPECT_NEAR(a->Bounds().Left, -30, 1e-4);
  EXPECT_NEAR(a->Bounds().Top, 40, 1e-4);
  EXPECT_GE(a->Movings, 1);
}

TEST_F(SelectionFrameTest, ScaleSpreadsPositionsAboutTheAnchorKeepingSizes) {
  TBoxItem* a = Box({-20, -15, -10, -5});
  TBoxItem* b = Box({10, 5, 20, 15});
  SelectByRegion({120, 120}, {180, 180});
  const QPoint handle = Corner(sfoSizeRT);
  ASSERT_EQ(handle, QPoint(186, 119));
  // Anchor: the box's (Left, Top) = world (-20, -15) = pixel (130, 135);
  // twice the handle's distance from it.
  const QPoint anchor(130, 135);
  Drag(handle, anchor + (handle - anchor) * 2);
  EXPECT_EQ(a->Bounds(), (TRectF{-20, -15, -10, -5}));
  EXPECT_EQ(b->Bounds(), (TRectF{40, 25, 50, 35}));
}

TEST_F(SelectionFrameTest, TheMoveLabelsBoxIsMeasuredOnTheImageItIsPaintedOn) {
  Box({-20, -20, 20, 20});
  SelectByRegion({100, 100}, {160, 160});
  Press({150, 150});
  MoveTo({180, 150});  // a drag of 30 to the right: the label shows
  for (const int dpi : {96, 192, 48}) {
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    canvas->PaintOverlay(painter);
    painter.end();
    font.setPointSize(16);
    const QFontMetrics metrics(font, &image);
    // The label's box: everything inked right of and above the frame's
    // right-top corner.
    const TRect f = canvas->SelectedRegionFrame();
    int right = -1, top = image.height();
    for (int y = 0; y < f.Top - 3; ++y)
      for (int x = f.Right + 1; x < image.width(); ++x)
        if (image.pixelColor(x, y) != QColor(Qt::white)) {
          right = std::max(right, x);
          top = std::min(top, y);
        }
    const int textWidth = metrics.horizontalAdvance(MoveLabel({30, 0}));
    EXPECT_NEAR(right, f.Right + textWidth + 2, 1) << dpi;
    EXPECT_NEAR(top, f.Top - metrics.height() - 2, 1) << dpi;
  }
  Release({180, 150});
}

TEST_F(SelectionFrameTest, HintFollowsTheMouseOverAHandle) {
  Box({-40, -30, -20, -10});
  Box({20, 10, 40, 30});
  SelectByRegion({100, 100}, {200, 200});
  const QPoint p = Corner(sfoRotate) - QPoint(2, 2);
  MoveTo(p);
  THintWindow* hint = canvas->ManualHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), QStringLiteral("Поворот (Shift - только углы, Alt - только координаты)"));
  EXPECT_EQ(hint->geometry().topLeft(), canvas->mapToGlobal(p) + QPoint(16, 16));
  EXPECT_LE(hint->width(), 320);
  EXPECT_GT(hint->height(), hint->fontMetrics().height());  // wrapped onto more lines
  EXPECT_EQ(canvas->Cursor(), crHandPoint);
  MoveTo(Corner(sfoSizeLB));
  ASSERT_NE(canvas->ManualHint(), nullptr);
  EXPECT_EQ(canvas->ManualHint()->text(), QStringLiteral("Масштабирование"));
  EXPECT_EQ(canvas->Cursor(), crSizeNESW);
  MoveTo({150, 150});
  EXPECT_EQ(canvas->ManualHint(), nullptr);
}

}  // namespace
