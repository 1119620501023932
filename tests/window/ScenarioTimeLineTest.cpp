// The scenario on the host's time line: "Воспроизвести действие" plays the
// selected action through the host, the host hears where the scenario ends,
// and the list marks what plays past the show's end.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <memory>
#include <utility>
#include <vector>

#include "HostedFormTest.h"
#include "scenario/ActionListModel.h"

namespace {

class ScenarioTimeLineTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    CreateForm();
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Add(5000, 4000);    // ends at 9 s
    Add(500, 2000);     // within the lead-in: plays from 0
    Add(58000, 7000);   // ends at 65 s, past a minute
    form->RefreshData();
  }
  void Add(int32_t time, int32_t duration) {
    auto action = std::make_unique<TCameraAction>();
    action->Time = time;
    action->Duration = duration;
    action->Params.asSetPos = {{0, 10, 0}, {0, 2, 20}};
    form->Actions().Add(std::move(action));
  }
  void SelectRow(int row) {
    form->List()->setCurrentIndex(form->ListModel()->index(row, 0));
    form->DoIdle();
  }
  void Player() {
    host->SetPlayRangeHandler([this](int32_t from, int32_t to) { played.emplace_back(from, to); });
    form->DoIdle();
  }

  std::vector<std::pair<int32_t, int32_t>> played;
};

TEST_F(ScenarioTimeLineTest, PlayActionAsksTheHostForASecondBeforeItToItsEnd) {
  SelectRow(1);  // sorted: 0.5 s, 5 s, 58 s
  EXPECT_FALSE(form->Action18()->isEnabled()) << "a host without a player cannot play a stretch";
  Player();
  ASSERT_TRUE(form->Action18()->isEnabled());
  form->Action18()->trigger();
  SelectRow(0);
  form->Action18()->trigger();
  EXPECT_EQ(played, (std::vector<std::pair<int32_t, int32_t>>{{4000, 9000}, {0, 2500}}));
  // "Выполнить действие" still jumps to the end pose at once.
  EXPECT_EQ(form->Action11()->text(), QString::fromUtf8("Выполнить действие"));
  form->Action11()->trigger();
  EXPECT_EQ(played.size(), 2u);

  // Shift+Enter in the list; plain Enter still edits.
  SelectRow(2);
  form->List()->setFocus();
  QTest::keyClick(form->List(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(played.back(), (std::pair<int32_t, int32_t>{57000, 65000}));

  // In the tool bar and the list's menu.
  auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->actions().contains(form->Action18()));
  auto* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenu3"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().contains(form->Action18()));

  // Not while the show plays, nor without a selection.
  host->editor().SetPlaying(true);
  form->DoIdle();
  EXPECT_FALSE(form->Action18()->isEnabled());
  host->editor().SetPlaying(false);
  form->List()->clearSelection();
  form->DoIdle();
  EXPECT_FALSE(form->Action18()->isEnabled());
}

TEST_F(ScenarioTimeLineTest, HostHearsTheScenarioEndAndTheListMarksWhatEndsPastTheShow) {
  EXPECT_EQ(host->ShowLength(), 65000) << "the time line spans the scenario";
  TActionListModel* model = form->ListModel();
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(model->IsPastShowRow(row)) << row;

  host->SetShowLength(60000);
  form->RefreshData();
  EXPECT_FALSE(model->IsPastShowRow(0));
  EXPECT_FALSE(model->IsPastShowRow(1));
  ASSERT_TRUE(model->IsPastShowRow(2));
  EXPECT_TRUE(model->data(model->index(2, 2), Qt::ForegroundRole).value<QColor>().isValid());
  EXPECT_FALSE(model->data(model->index(1, 2), Qt::ForegroundRole).isValid());
  const QString tip = model->data(model->index(2, 2), Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.contains(QString::fromUtf8("после конца показа"))) << tip.toStdString();

  // Shortened in the scenario: the mark goes at once.
  form->Actions().Items(2)->Duration = 2000;
  form->RefreshData();
  EXPECT_FALSE(model->IsPastShowRow(2));
}

// An action that starts while another still plays: the camera is taken over
// mid-move there, so its row carries a warning sign and names the other.
TEST_F(ScenarioTimeLineTest, AnActionStartingWhileAnotherPlaysIsMarkedAndNamesIt) {
  TActionListModel* model = form->ListModel();
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(model->OverlappingRow(row), -1) << row;
    EXPECT_FALSE(model->data(model->index(row, 0), Qt::DecorationRole).isValid()) << row;
  }
  form->Actions().Items(1)->Caption = QString::fromUtf8("Облёт");
  Add(6000, 1000);  // 5 s + 4 s still plays at 6 s
  form->Actions().Items(3)->Caption = QString::fromUtf8("Вставка");
  form->Actions().SortByTime();
  form->RefreshData();
  ASSERT_EQ(model->rowCount(), 4);
  ASSERT_EQ(form->Actions().Items(2)->Caption, QString::fromUtf8("Вставка"));
  EXPECT_EQ(model->OverlappingRow(2), 1);
  EXPECT_TRUE(model->data(model->index(2, 0), Qt::DecorationRole).isValid());
  EXPECT_FALSE(model->data(model->index(2, 1), Qt::DecorationRole).isValid()) << "one sign, in the first column";
  const QString tip = model->data(model->index(2, 2), Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.contains(QString::fromUtf8("пока ещё идёт действие «Облёт»"))) << tip.toStdString();
  EXPECT_FALSE(model->data(model->index(1, 2), Qt::ToolTipRole).toString().contains(QString::fromUtf8("пока")));

  // Moved clear of the other one: the sign goes with the next refresh.
  form->Actions().Items(2)->Time = 9000;
  form->RefreshData();
  EXPECT_EQ(model->OverlappingRow(2), -1);
  EXPECT_FALSE(model->data(model->index(2, 0), Qt::DecorationRole).isValid());
}

}  // namespace
