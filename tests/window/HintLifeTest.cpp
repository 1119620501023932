// A mark's hint lives only while the pointer rests on the mark: it goes when
// the pointer leaves the plan, when a dialog opens, and when the mark's
// action is deleted.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <memory>

#include "HostedFormTest.h"
#include "canvas/ManualHint.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"

namespace {

class HintLifeTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    CreateForm();
    for (float x : {-20.0f, 20.0f}) {
      auto action = std::make_unique<TCameraAction>();
      action->Caption = QStringLiteral("Mark %1").arg(x);
      action->Time = x < 0 ? 0 : 5000;
      action->Duration = 1000;
      action->Params.asSetPos = {{x, 5, 0}, {x, 5, 20}};
      form->Actions().Add(std::move(action));
    }
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->RefreshData();
    form->RefreshPlaceView();
    form->PlaceView()->FitAll();
  }
  TExtControlCanvas* Canvas() const { return form->PlaceView()->Canvas(); }
  // Rests the pointer on the mark of action `index`: its hint shows.
  void HoverMark(int index) {
    const TPoint p = Canvas()->PointToPixel(Canvas()->ItemsOfClass<TCameraMove>()[size_t(index)]->Position());
    QTest::mouseMove(Canvas(), QPoint(p.X + 1, p.Y));
    QTest::mouseMove(Canvas(), QPoint(p.X, p.Y));
  }
  bool HintShows() const { return Canvas()->ManualHint() && Canvas()->ManualHint()->isVisible(); }
};

TEST_F(HintLifeTest, HintGoesWithItsDeletedAction) {
  HoverMark(0);
  ASSERT_TRUE(HintShows());
  EXPECT_TRUE(Canvas()->ManualHint()->text().contains("Mark -20"));
  // Deleted from the list (the plan's mark 0 now shows the other action).
  form->Actions().Remove(form->Actions().Items(0));
  form->RefreshData();
  form->RefreshPlaceView();
  EXPECT_FALSE(HintShows());

  // The last mark deleted with its action.
  HoverMark(0);
  ASSERT_TRUE(HintShows());
  form->Actions().Clear();
  form->ActionsReplaced();
  form->RefreshData();
  form->RefreshPlaceView();
  EXPECT_FALSE(HintShows());
}

TEST_F(HintLifeTest, HintStaysForAnotherActionsEditButGoesWhenThePointerLeaves) {
  HoverMark(1);
  ASSERT_TRUE(HintShows());
  form->Actions().Items(0)->Caption = "renamed";
  form->RefreshData();
  form->RefreshPlaceView();
  EXPECT_TRUE(HintShows()) << "its own action is still there";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Canvas(), &leave);
  EXPECT_FALSE(HintShows());
}

TEST_F(HintLifeTest, HintGoesWhenADialogOpens) {
  HoverMark(0);
  ASSERT_TRUE(HintShows());
  QDialog dialog(form.get());
  bool hiddenWhileOpen = false;
  QTimer::singleShot(0, &dialog, [&] {
    hiddenWhileOpen = !HintShows();
    dialog.reject();
  });
  dialog.exec();
  EXPECT_TRUE(hiddenWhileOpen);
}

}  // namespace
