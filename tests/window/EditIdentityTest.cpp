// The edit command holds on to its action across the modal dialog, while the
// host may clear or load the scenario: the edit goes back only to the same
// action, found by identity, and is otherwise dropped with a word in the
// host's status line.

#include <gtest/gtest.h>

#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>

#include "HostedFormTest.h"
#include "ModalDriver.h"
#include "scenario/ActionListModel.h"
#include "scenario/CameraActionForms.h"
#include "scenario/PluginForm.h"

namespace {

QString Ru(const char* text) { return QString::fromUtf8(text); }

QLineEdit* Edit(QWidget* dialog, int number) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(number));
}
QPushButton* OkButton(QWidget* dialog) { return dialog->findChild<QPushButton*>(QStringLiteral("Button1")); }

void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

std::unique_ptr<TCameraAction> MakeAction(const char* caption, int32_t time) {
  auto a = std::make_unique<TCameraAction>();
  a->Caption = Ru(caption);
  a->Time = time;
  a->Duration = 2000;
  a->Params.asSetPos = {{1, 5, -50}, {1, 1, 0}};
  return a;
}

// The status tips the form sends up to its (here absent) main window.
class StatusTips : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::StatusTip) texts << static_cast<QStatusTipEvent*>(event)->tip();
    return false;
  }
  QStringList texts;
};

class EditIdentityTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    CreateForm();
    form->installEventFilter(&tips);
  }
  void SelectRow(int row) {
    form->List()->setCurrentIndex(form->ListModel()->index(row, 0));
    form->DoIdle();
  }
  // Opens the edit dialog on row 0, runs `meanwhile` as the host would while
  // it is open, then renames the action and presses OK.
  void EditFirst(const std::function<void()>& meanwhile) {
    SelectRow(0);
    bool shown = false;
    OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
      shown = true;
      meanwhile();
      Type(Edit(d, 1), "renamed");
      QTest::mouseClick(OkButton(d), Qt::LeftButton);
    });
    form->Action10()->trigger();
    EXPECT_TRUE(shown);
  }
  const QString dropped = Ru("Действие удалено, пока был открыт диалог: изменения не внесены");
  StatusTips tips;
};

TEST_F(EditIdentityTest, AnotherActionAtTheFreedOnesAddressIsNotWrittenTo) {
  form->Actions().Add(MakeAction("A", 1000));
  form->RefreshData();
  TCameraAction* address = &form->Actions()[0];
  EditFirst([&] {
    // The show is loaded again meanwhile, and its new action happens to get
    // the memory of the old one.
    std::unique_ptr<TCameraAction> slot = form->Actions().Extract(address);
    *slot = *MakeAction("loaded", 7000);
    form->Actions().Add(std::move(slot));
  });
  ASSERT_EQ(form->Actions().Count(), 1);
  EXPECT_EQ(&form->Actions()[0], address);
  EXPECT_EQ(form->Actions()[0].Caption, "loaded");
  EXPECT_EQ(form->Actions()[0].Time, 7000);
  EXPECT_EQ(tips.texts, QStringList{dropped});
}

TEST_F(EditIdentityTest, AClearedScenarioDropsTheEditAndSaysSo) {
  form->Actions().Add(MakeAction("A", 1000));
  form->RefreshData();
  EditFirst([&] { form->Actions().Clear(); });
  EXPECT_EQ(form->Actions().Count(), 0);
  EXPECT_EQ(tips.texts, QStringList{dropped});
}

TEST_F(EditIdentityTest, TheSameActionIsFoundWhereverTheListMovedIt) {
  form->Actions().Add(MakeAction("A", 5000));
  form->RefreshData();
  EditFirst([&] {
    form->Actions().Add(MakeAction("earlier", 1000));
    form->Actions().SortByTime();
  });
  ASSERT_EQ(form->Actions().Count(), 2);
  EXPECT_EQ(form->Actions()[0].Caption, "earlier");
  EXPECT_EQ(form->Actions()[1].Caption, "renamed");
  EXPECT_EQ(form->Actions()[1].Time, 5000);
  EXPECT_TRUE(tips.texts.isEmpty());
}

// The delete command's question is modal too: a "yes" deletes the action it
// asked about, found by identity, and never another that took its address.
TEST_F(EditIdentityTest, ADeleteAnsweredAfterALoadDeletesNothingElse) {
  form->Actions().Add(MakeAction("A", 1000));
  form->Actions().Add(MakeAction("B", 3000));
  form->RefreshData();
  TCameraAction* address = &form->Actions()[0];
  SelectRow(0);
  bool asked = false;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    asked = true;
    std::unique_ptr<TCameraAction> slot = form->Actions().Extract(address);
    *slot = *MakeAction("loaded", 7000);
    form->Actions().Add(std::move(slot));
    box->button(QMessageBox::Yes)->click();
  });
  form->Action9()->trigger();
  ASSERT_TRUE(asked);
  ASSERT_EQ(form->Actions().Count(), 2);
  QStringList captions;
  for (int i = 0; i < form->Actions().Count(); ++i) captions << form->Actions()[i].Caption;
  captions.sort();
  EXPECT_EQ(captions, (QStringList{"B", "loaded"}));
  EXPECT_EQ(tips.texts, QStringList{Ru("Действие уже удалено, пока был открыт вопрос: ничего не удалено")});

  // Answered with the action still there, it goes.
  SelectRow(0);
  const QString first = form->Actions()[0].Caption;
  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  form->Action9()->trigger();
  ASSERT_EQ(form->Actions().Count(), 1);
  EXPECT_NE(form->Actions()[0].Caption, first);
}

}  // namespace
