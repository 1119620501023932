// The view option "Пути и конусы": with "only of the selected" the plan
// draws the path, view direction and cone of the selected action alone,
// every mark and caption still; the option comes back in a new window.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTreeView>

#include "HostedFormTest.h"
#include "scenario/ActionListModel.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveMath.h"
#include "scenario/CameraMoveView.h"
#include "scenario/PluginForm.h"

namespace {

class PlanPathsOptionTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    skylance::CameraPose pose;  // the host camera far off the plan's view
    pose.Position = {-400, 10, -400};
    pose.Target = {-400, 10, -390};
    host->SetCamera(pose);
    Open();
  }
  // A window as at a start: two actions, the second selected. Each looks
  // up the plan; the second starts where the first ends, 40 m to the left.
  void Open() {
    form.reset();
    CreateForm();
    Add("first", 0, {-20, 5, 0});
    Add("second", 5000, {20, 5, 0});
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->RefreshData();
    form->RefreshPlaceView();
    form->PlaceView()->Canvas()->SetZoomX(5);
    form->PlaceView()->Canvas()->SetZoomY(5);
    form->PlaceView()->Canvas()->SetCenter({0, 0});
    form->List()->setCurrentIndex(form->ListModel()->index(1, 0));
    form->DoIdle();
    Canvas()->Paint();
  }
  void Add(const char* caption, int32_t time, TD3DVectorCamera end) {
    auto action = std::make_unique<TCameraAction>();
    action->Caption = QString::fromLatin1(caption);
    action->Time = time;
    action->Duration = 4000;
    action->Params.asSetPos = {end, {end.x, end.y, end.z + 10}};
    form->Actions().Add(std::move(action));
  }
  TCameraMoveCanvas* Canvas() const { return form->PlaceView()->CameraMoveCanvas(); }
  QPoint Pixel(TPointF p) const {
    const TPoint t = Canvas()->PointToPixel(p);
    return {t.X, t.Y};
  }
  int Inked(QPoint from, QPoint to, const QColor& color) const {
    int count = 0;
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 0; i <= steps; ++i) {
      const QPoint p = from + (to - from) * i / std::max(steps, 1);
      count += Canvas()->Image().pixelColor(p) == color;
    }
    return count;
  }
  // Pixels of the first action's colour along its view direction (straight
  // up from its mark, beyond the ring of the action playing at 0 s) and of
  // the second's along its path (left of its mark).
  int FirstViewPixels() const {
    const QPoint m = Pixel({-20, 0});
    return Inked(m + QPoint(0, -16), m + QPoint(0, -120), ToQColor(CameraMoveColor(false, Canvas()->Color())));
  }
  int SecondPathPixels() const {
    const QPoint m = Pixel({20, 0});
    return Inked(m + QPoint(-12, 0), Pixel({-20, 0}) + QPoint(12, 0), ToQColor(CameraMoveColor(true, Canvas()->Color())));
  }
  int FirstMarkPixels() const {
    const QPoint m = Pixel({-20, 0});
    return Inked(m + QPoint(-7, 0), m + QPoint(1, 0), ToQColor(CameraMoveColor(false, Canvas()->Color())));
  }
};

TEST_F(PlanPathsOptionTest, OnlyTheSelectedActionKeepsItsPathAndConeAndTheChoiceIsRemembered) {
  ASSERT_TRUE(form->Action28()->isChecked());
  ASSERT_TRUE(Canvas()->ItemsOfClass<TCameraMove>()[1]->GetSelected());
  EXPECT_GT(FirstViewPixels(), 20);
  EXPECT_GT(SecondPathPixels(), 80);
  EXPECT_GE(FirstMarkPixels(), 8);

  form->Action29()->trigger();
  EXPECT_TRUE(form->Action29()->isChecked());
  EXPECT_FALSE(form->Action28()->isChecked());
  EXPECT_EQ(FirstViewPixels(), 0);
  EXPECT_GT(SecondPathPixels(), 80);
  EXPECT_GE(FirstMarkPixels(), 8);  // the mark stays
  EXPECT_EQ(Canvas()->RenderWholeImage(), Canvas()->Image());

  // The next start shows the plan as it was left.
  Open();
  EXPECT_TRUE(form->Action29()->isChecked());
  EXPECT_EQ(FirstViewPixels(), 0);
  EXPECT_GT(SecondPathPixels(), 80);

  form->Action28()->trigger();
  EXPECT_GT(FirstViewPixels(), 20);
  EXPECT_EQ(Canvas()->RenderWholeImage(), Canvas()->Image());
}

}  // namespace
