// The main window as a show designer uses it, with the real plug-in from the
// staged layout: unsaved changes made through the plug-in, the question
// before they are lost, and files that cannot be read or written.

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

#include "MainWindow.h"
#include "TestSupport.h"
#include "TimeLinePanel.h"
#include "UndoCommands.h"
#include "core/ProjectFile.h"

using namespace skylance;
using namespace skylance::app;

namespace {

const QString Stage = QStringLiteral(LUMIVEX_STAGE_DIR "/");

// Answers the next modal question with the button and keeps its text.
class Answer {
 public:
  explicit Answer(QMessageBox::StandardButton button) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      timer_.stop();
      asked = true;
      text = box->text();
      if (QAbstractButton* b = box->button(button)) b->click();
    });
    timer_.start();
  }
  bool asked = false;
  QString text;

 private:
  QTimer timer_;
};

class EditorSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hostapp_test::App(); }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    show_ = dir_.filePath(QStringLiteral("show.skyshow"));
    ASSERT_TRUE(QFile::copy(Stage + QStringLiteral("examples/demo.skyshow"), show_));
    QFile::copy(Stage + QStringLiteral("examples/site.png"), dir_.filePath(QStringLiteral("site.png")));
    QFile::setPermissions(show_, QFile::ReadOwner | QFile::WriteOwner);
    QFile::copy(Stage + QStringLiteral("skylance.ini"), dir_.filePath(QStringLiteral("skylance.ini")));
    QFile::setPermissions(dir_.filePath(QStringLiteral("skylance.ini")), QFile::ReadOwner | QFile::WriteOwner);
    HostOptions options;
    options.LanguageId = LanguageRussian;
    options.RootFolder = Stage;
    options.SettingsFile = dir_.filePath(QStringLiteral("skylance.ini"));
    host_ = std::make_unique<Host>(options);
    window_ = std::make_unique<MainWindow>(*host_, LanguageRussian);
    ASSERT_TRUE(host_->LoadPlugins().isEmpty());
    QString error;
    ASSERT_TRUE(window_->OpenProject(show_, &error)) << error.toStdString();
    host_->SystemInitialized();
    window_->MarkUnmodified();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    host_.reset();
  }

  QTreeView* ActionList() const {
    QDockWidget* dock = window_->DockFor(QStringLiteral("lumivex"));
    return dock ? dock->findChild<QTreeView*>(QStringLiteral("List")) : nullptr;
  }
  int ActionCount() const { return ActionList()->model()->rowCount(); }

  // The plug-in's own command: select the first action, delete it, confirm.
  // The plug-in tells the host nothing about it.
  void DeleteFirstAction() {
    QTreeView* list = ActionList();
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(list->model()->index(0, 0));
    auto* remove = window_->DockFor(QStringLiteral("lumivex"))->findChild<QAction*>(QStringLiteral("Action9"));
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    Answer yes(QMessageBox::Yes);
    remove->trigger();
    ASSERT_TRUE(yes.asked);
  }

  int StoredCount(const QString& file) {
    ShowDocument doc;
    QString error;
    EXPECT_TRUE(ReadShowFile(file, doc, &error)) << error.toStdString();
    return doc.Data.value("CameraActions", nlohmann::json::object()).value("Count", -1);
  }

  QTemporaryDir dir_;
  QString show_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<MainWindow> window_;
};

// Saving clears the asterisk at once, not at the next periodic check.
TEST_F(EditorSessionTest, TheTitleLosesItsAsteriskTheMomentTheShowIsSaved) {
  DeleteFirstAction();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->windowTitle().contains(QLatin1Char('*')); }, 3000));
  QString error;
  ASSERT_TRUE(window_->SaveProject(show_, &error)) << error.toStdString();
  EXPECT_FALSE(window_->windowTitle().contains(QLatin1Char('*'))) << window_->windowTitle().toStdString();
  window_->CheckModified();
  EXPECT_FALSE(window_->windowTitle().contains(QLatin1Char('*'))) << window_->windowTitle().toStdString();
}

// Opening the dialog of every action and pressing OK without typing changes
// nothing: no asterisk, and the show saves to the same bytes.
TEST_F(EditorSessionTest, OkInTheDialogOfEveryActionWithoutTypingChangesNothing) {
  QString error;
  const QString before = dir_.filePath(QStringLiteral("before.skyshow"));
  const QString after = dir_.filePath(QStringLiteral("after.skyshow"));
  ASSERT_TRUE(window_->SaveProject(before, &error)) << error.toStdString();
  QTreeView* list = ActionList();
  ASSERT_NE(list, nullptr);
  auto* edit = window_->DockFor(QStringLiteral("lumivex"))->findChild<QAction*>(QStringLiteral("Action10"));
  ASSERT_NE(edit, nullptr);
  const int count = ActionCount();
  ASSERT_GT(count, 1);
  for (int row = 0; row < count; ++row) {
    SCOPED_TRACE(row);
    list->setCurrentIndex(list->model()->index(row, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isEnabled(); }, 3000));
    bool shown = false;
    QTimer ok;
    QObject::connect(&ok, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || dialog->objectName() != QStringLiteral("CameraActionForm")) return;
      ok.stop();
      shown = true;
      if (auto* button = dialog->findChild<QAbstractButton*>(QStringLiteral("Button1"))) button->click();
    });
    ok.start(10);
    edit->trigger();
    EXPECT_TRUE(shown);
    window_->CheckModified();
    EXPECT_FALSE(window_->windowTitle().contains(QLatin1Char('*'))) << window_->windowTitle().toStdString();
  }
  ASSERT_TRUE(window_->SaveProject(after, &error)) << error.toStdString();
  QFile a(before), b(after);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll().toStdString(), b.readAll().toStdString());
}

TEST_F(EditorSessionTest, AChangeThroughThePluginIsNotLostWithoutAQuestion) {
  const int before = ActionCount();
  ASSERT_GT(before, 1);
  EXPECT_FALSE(window_->windowTitle().contains(QLatin1Char('*')));
  DeleteFirstAction();
  EXPECT_EQ(ActionCount(), before - 1);
  // Found by comparing what a save would write, within the next idle checks.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->windowTitle().contains(QStringLiteral("show.skyshow*")); }, 3000))
      << window_->windowTitle().toStdString();
  EXPECT_EQ(window_->StatusText(), QStringLiteral("В шоу есть несохранённые изменения"));

  // Closing asks; cancel keeps the window and the change.
  {
    Answer cancel(QMessageBox::Cancel);
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(cancel.asked);
    EXPECT_TRUE(cancel.text.contains(QStringLiteral("show.skyshow")));
  }
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(ActionCount(), before - 1);
  EXPECT_EQ(StoredCount(show_), before);  // the file is as it was

  // New asks as well; cancel again keeps the show.
  {
    Answer cancel(QMessageBox::Cancel);
    window_->CommandNew();
    EXPECT_TRUE(cancel.asked);
  }
  EXPECT_EQ(host_->ProjectFileName(), QFileInfo(show_).absoluteFilePath());
  EXPECT_EQ(ActionCount(), before - 1);

  // Save from the question writes the file and closes.
  {
    Answer save(QMessageBox::Save);
    EXPECT_TRUE(window_->close());
    EXPECT_TRUE(save.asked);
  }
  EXPECT_EQ(StoredCount(show_), before - 1);

  // Reopened: the change is there and nothing is unsaved.
  QString error;
  ASSERT_TRUE(window_->OpenProject(show_, &error)) << error.toStdString();
  EXPECT_EQ(ActionCount(), before - 1);
  window_->CheckModified();
  EXPECT_FALSE(window_->IsModified());
}

TEST_F(EditorSessionTest, DiscardDropsTheChangeAndAnUnchangedShowClosesWithoutAQuestion) {
  const int before = ActionCount();
  // Moving the time line and the time format are a view, not a change.
  host_->SetCurrentTime(7000);
  window_->SetTimeFormat(3);
  window_->CheckModified();
  EXPECT_FALSE(window_->IsModified());

  DeleteFirstAction();
  {
    Answer discard(QMessageBox::Discard);
    window_->CommandNew();
    EXPECT_TRUE(discard.asked);
  }
  EXPECT_TRUE(host_->ProjectFileName().isEmpty());
  EXPECT_EQ(ActionCount(), 0);
  EXPECT_EQ(window_->StatusText(), QStringLiteral("Создано новое шоу"));
  EXPECT_EQ(StoredCount(show_), before);
  {
    Answer none(QMessageBox::Cancel);
    EXPECT_TRUE(window_->close());
    EXPECT_FALSE(none.asked);
  }
}

// Deleted actions leave nothing behind in the saved file: the scenario's
// section holds the keys of the actions that are left, and only those.
TEST_F(EditorSessionTest, ASavedShowHoldsOnlyTheActionsLeft) {
  const int before = ActionCount();
  ASSERT_GE(before, 2);
  const auto keysOf = [](const QString& file) {
    ShowDocument doc;
    QString error;
    EXPECT_TRUE(ReadShowFile(file, doc, &error)) << error.toStdString();
    const nlohmann::json section = doc.Data.value("CameraActions", nlohmann::json::object());
    std::set<std::string> keys;
    for (const auto& [key, value] : section.items()) keys.insert(key);
    return keys;
  };
  const std::set<std::string> full = keysOf(show_);
  DeleteFirstAction();
  DeleteFirstAction();
  const QString saved = dir_.filePath(QStringLiteral("saved.skyshow"));
  QString error;
  ASSERT_TRUE(window_->SaveProject(saved, &error)) << error.toStdString();
  EXPECT_EQ(StoredCount(saved), before - 2);
  // The keys of the actions left are those the first actions had before.
  std::set<std::string> expected;
  for (const std::string& key : full) {
    const size_t digits = key.find_last_not_of("0123456789") + 1;
    if (digits == key.size() || std::stoi(key.substr(digits)) < before - 2) expected.insert(key);
  }
  EXPECT_EQ(keysOf(saved), expected);
}

// The question's buttons take their letters: "н" answers "Не сохранять".
TEST_F(EditorSessionTest, TheLetterOfAnAnswerTakesIt) {
  DeleteFirstAction();
  bool asked = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll.stop();
    asked = true;
    EXPECT_EQ(box->button(QMessageBox::Save)->text(), QStringLiteral("&Сохранить"));
    EXPECT_EQ(box->button(QMessageBox::Discard)->text(), QStringLiteral("&Не сохранять"));
    EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), QStringLiteral("&Отмена"));
    QKeyEvent press(QEvent::KeyPress, 0x041D, Qt::NoModifier, QStringLiteral("н"));
    QApplication::sendEvent(box, &press);
  });
  poll.start();
  window_->CommandNew();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(host_->ProjectFileName().isEmpty()) << "the show was dropped without saving";
}

TEST_F(EditorSessionTest, ADamagedFileIsRefusedAndTheOpenShowStays) {
  const int before = ActionCount();
  DeleteFirstAction();
  QByteArray text;
  {
    QFile f(show_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    text = f.readAll();
  }
  const QString truncated = dir_.filePath(QStringLiteral("truncated.skyshow"));
  {
    QFile f(truncated);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.left(text.size() / 2));
  }
  QString error;
  EXPECT_FALSE(window_->OpenProject(truncated, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("truncated.skyshow"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("строка"))) << error.toStdString();
  EXPECT_EQ(ActionCount(), before - 1);
  EXPECT_EQ(host_->ProjectFileName(), QFileInfo(show_).absoluteFilePath());
  QFile f(truncated);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), text.left(text.size() / 2));
}

TEST_F(EditorSessionTest, ASaveThatFailsSaysSoAndKeepsThePreviousFile) {
  DeleteFirstAction();
  QByteArray original;
  {
    QFile f(show_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    original = f.readAll();
  }
  // A folder where the file should go, and a parent that is a file: refused
  // also for a user that ignores permissions.
  for (const QString& target : {dir_.filePath(QStringLiteral("folder.skyshow")), show_ + QStringLiteral("/x.skyshow")}) {
    QDir().mkpath(dir_.filePath(QStringLiteral("folder.skyshow")));
    QString error;
    EXPECT_FALSE(window_->SaveProject(target, &error)) << target.toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(window_->StatusText().isEmpty() || !window_->StatusText().startsWith(QStringLiteral("Сохранено")));
  }
  window_->CheckModified();
  EXPECT_TRUE(window_->IsModified());
  QFile f(show_);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), original);
}

// The status line says how the show is now: the unsaved-changes text comes
// and goes with the asterisk. The asterisk follows the undo history, so an
// action added and deleted again is two steps away from the saved show, and
// undoing both is back on it.
TEST_F(EditorSessionTest, TheUnsavedChangesTextGoesWithTheAsterisk) {
  const int before = ActionCount();
  QDockWidget* dock = window_->DockFor(QStringLiteral("lumivex"));
  ASSERT_NE(dock, nullptr);
  auto* add = dock->findChild<QAction*>(QStringLiteral("Action4"));
  ASSERT_NE(add, nullptr);
  {
    // The action dialog answered with OK.
    QTimer ok;
    ok.setInterval(10);
    QObject::connect(&ok, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* button = modal ? modal->findChild<QAbstractButton*>(QStringLiteral("Button1")) : nullptr) button->click();
    });
    ok.start();
    add->trigger();
  }
  ASSERT_EQ(ActionCount(), before + 1);
  window_->CheckModified();
  ASSERT_TRUE(window_->IsModified());
  EXPECT_TRUE(window_->windowTitle().contains(QLatin1Char('*')));
  EXPECT_EQ(window_->StatusText(), QStringLiteral("В шоу есть несохранённые изменения"));

  QTreeView* list = ActionList();
  int added = -1;
  for (int row = 0; row < ActionCount(); ++row)
    if (list->model()->index(row, 2).data().toString() == QStringLiteral("Без названия")) added = row;
  ASSERT_GE(added, 0);
  list->setCurrentIndex(list->model()->index(added, 0));
  {
    Answer yes(QMessageBox::Yes);
    dock->findChild<QAction*>(QStringLiteral("Action9"))->trigger();
    ASSERT_TRUE(yes.asked);
  }
  ASSERT_EQ(ActionCount(), before);
  window_->CheckModified();
  EXPECT_TRUE(window_->IsModified());
  EXPECT_TRUE(window_->windowTitle().contains(QLatin1Char('*')));
  EXPECT_EQ(window_->StatusText(), QStringLiteral("В шоу есть несохранённые изменения"));

  ASSERT_TRUE(window_->Undo()->Undo());  // the deletion
  EXPECT_EQ(ActionCount(), before + 1);
  EXPECT_TRUE(window_->windowTitle().contains(QLatin1Char('*')));
  ASSERT_TRUE(window_->Undo()->Undo());  // the addition
  EXPECT_EQ(ActionCount(), before);
  window_->CheckModified();
  EXPECT_FALSE(window_->IsModified());
  EXPECT_FALSE(window_->windowTitle().contains(QLatin1Char('*')));
  EXPECT_NE(window_->StatusText(), QStringLiteral("В шоу есть несохранённые изменения"));
}

// What a dialog has said does not stay behind in the status line once the
// dialog is closed: it still tells of the unsaved changes.
TEST_F(EditorSessionTest, AnErrorShownInADialogIsNotLeftInTheStatusLine) {
  DeleteFirstAction();
  window_->CheckModified();
  ASSERT_EQ(window_->StatusText(), QStringLiteral("В шоу есть несохранённые изменения"));
  // A folder in the show's place: the save fails.
  ASSERT_TRUE(QFile::remove(show_));
  ASSERT_TRUE(QDir().mkpath(show_));
  Answer ok(QMessageBox::Ok);
  EXPECT_FALSE(window_->CommandSave());
  ASSERT_TRUE(ok.asked);
  EXPECT_TRUE(ok.text.contains(QStringLiteral("show.skyshow"))) << ok.text.toStdString();
  EXPECT_FALSE(window_->StatusText().contains(QStringLiteral("show.skyshow"))) << window_->StatusText().toStdString();
  EXPECT_EQ(window_->StatusText(), QStringLiteral("В шоу есть несохранённые изменения"));
}

}  // namespace
