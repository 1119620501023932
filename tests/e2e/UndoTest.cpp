// Undo and redo of the whole show in the host program's main window, with
// the real plug-in and the user's own mouse and keys: an action deleted, an
// action edited in its dialog, a camera mark and a shell dragged on the
// plug-in's plan, each undone and redone; the asterisk following the
// history; the bound of 200 steps; a failed load that leaves the history.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QScrollBar>
#include <QUndoView>
#include <QWheelEvent>
#include <QDockWidget>
#include <functional>
#include <cmath>
#include <memory>

#include "../window/ModalDriver.h"
#include "HostHarness.h"
#include "MainWindow.h"
#include "TimeLinePanel.h"
#include "UndoCommands.h"
#include "AppTexts.h"
#include "host/EventsConst.h"
#include "host/ShellInterfaces.h"

using skylance::app::MainWindow;

namespace {

QString Ru(const char* text) { return QString::fromUtf8(text); }

// Three moves and two shells; the first move ends at the plan's origin.
const char* const kShow = R"({"site": {"size": 200}, "models": [{"name": "Фонтан", "color": 255}],
  "shells": [{"model": 0, "x": 10, "y": -20, "tilt": 0.3, "rotation": 0.1},
             {"model": 0, "x": -30.125, "y": 20.5, "tilt": 0, "rotation": 0}],
  "data": {"CameraActions": {"Count": 3,
    "ActionCaption0": "A", "ActionTime0": 0, "ActionDuration0": 1000, "ActionMotion0": 0, "ActionKind0": 0,
    "ActionPX0": 0, "ActionPY0": 7, "ActionPZ0": 0, "ActionTX0": 0, "ActionTY0": 3, "ActionTZ0": 20,
    "ActionCaption1": "B", "ActionTime1": 2000, "ActionDuration1": 1000, "ActionMotion1": 1, "ActionKind1": 0,
    "ActionPX1": 60, "ActionPY1": 9, "ActionPZ1": 60, "ActionTX1": 60, "ActionTY1": 9, "ActionTZ1": 80,
    "ActionCaption2": "C", "ActionTime2": 4000, "ActionDuration2": 1000, "ActionMotion2": 2, "ActionKind2": 0,
    "ActionPX2": -60, "ActionPY2": 9, "ActionPZ2": -60, "ActionTX2": -60, "ActionTY2": 9, "ActionTZ2": -80}}})";

class UndoInHost : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    HarnessOptions options;
    options.language = GetParam();
    harness_ = std::make_unique<HostHarness>(options);
    window_ = std::make_unique<MainWindow>(host(), GetParam());
    harness_->Start();
    show_ = dir_.filePath(QStringLiteral("show.skyshow"));
    QFile file(show_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kShow);
    file.close();
    QString error;
    ASSERT_TRUE(window_->OpenProject(show_, &error)) << error.toStdString();
    window_->resize(1400, 900);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    Settle();
    form_ = harness_->pluginForm();
    ASSERT_NE(form_, nullptr);
    auto* products = form_->findChild<QAction*>(QStringLiteral("Action3"));
    ASSERT_NE(products, nullptr);
    if (!products->isChecked()) products->trigger();
    list_ = form_->findChild<QTreeView*>(QStringLiteral("List"));
    ASSERT_NE(list_, nullptr);
    canvas_ = PlanCanvas();
    ASSERT_NE(canvas_, nullptr);
    // The show opens fitted, centred on its symmetric site; the zoom bar at
    // its minimum gives one pixel a metre about that centre.
    auto* zoom = form_->findChild<QSlider*>(QStringLiteral("ZoomScroller"));
    ASSERT_NE(zoom, nullptr);
    zoom->setValue(zoom->minimum());
    Settle();
  }
  void TearDown() override {
    window_.reset();
    harness_.reset();
  }

  skylance::Host& host() { return harness_->host(); }
  bool English() const { return GetParam() == 1033; }
  QAction* UndoAction() const { return window_->Undo()->UndoAction(); }
  QAction* RedoAction() const { return window_->Undo()->RedoAction(); }
  int Actions() const { return list_->model()->rowCount(); }
  QString Caption(int row) const { return list_->model()->index(row, 2).data().toString(); }

  // Control back in the event loop, as after every gesture of a user.
  static void Settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
  }
  void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The offscreen platform gives the activation back to no window after a dialog.
    if (!window_->isActiveWindow()) {
      window_->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    QTest::keyClick(window_.get(), key, modifiers);
    Settle();
  }
  void PressUndo() { Keys(Qt::Key_Z, Qt::ControlModifier); }

  QWidget* PlanCanvas() const {
    auto* view = form_->findChild<QWidget*>(QStringLiteral("PlaceView"));
    if (!view) return nullptr;
    for (QObject* child : view->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w && !qobject_cast<QFrame*>(w)) return w;
    }
    return nullptr;
  }
  // The plan as SetUp leaves it: centred on the origin, one pixel a metre.
  QPoint Pixel(double x, double y) const {
    return {canvas_->width() / 2 + int(std::lround(x)), canvas_->height() / 2 - int(std::lround(y))};
  }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 8; ++i) {
      QTest::mouseMove(canvas_, from + (to - from) * i / 8);
      Settle();  // the plan raises project-changed at every step
    }
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, to);
    Settle();
  }
  void ClickToolButton(const char* command) {
    auto* bar = form_->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(form_->findChild<QAction*>(command));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
  }
  void DeleteAction(int row) {
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, list_->visualRect(list_->model()->index(row, 2)).center());
    bool asked = false;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      asked = true;
      QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    ClickToolButton("Action9");
    ASSERT_TRUE(asked);
  }
  // What a save writes, editor state included: equal bytes are the same show
  // (as text, so that a failure shows the lines that differ).
  std::string Saved(const QString& name) {
    const QString file = dir_.filePath(name);
    QString error;
    EXPECT_TRUE(host().SaveProject(file, &error)) << error.toStdString();
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
  }
  bool TitleHasAsterisk() const { return window_->windowTitle().contains(QLatin1Char('*')); }
  // Opens the action of `row` by a double click, as a user does, and lets
  // `answer` close its dialog. The double click's release never reaches the
  // list: the dialog takes it, as with a real mouse.
  void EditByDoubleClick(int row, std::function<void(QDialog*)> answer) {
    bool shown = false;
    OnNextModal<QDialog>([&](QDialog* d) {
      shown = true;
      answer(d);
    });
    const QPoint at = list_->visualRect(list_->model()->index(row, 2)).center();
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, at);
    Settle();
    EXPECT_TRUE(shown);
  }
  static void TypeCaption(QDialog* d, const char* text) {
    auto* caption = d->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    caption->setFocus();
    QTest::keyClick(caption, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(caption, text);
  }
  // The key where the keyboard is now (the list, after the dialog), the
  // window active again as a window manager makes it.
  void KeysToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (!window_->isActiveWindow()) {
      window_->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window_.get(), key, modifiers);
    Settle();
  }
  std::vector<QString> StepNames() {
    std::vector<QString> names;
    for (int i = 0; i < host().History().Stack().count(); ++i) names.push_back(host().History().Stack().text(i));
    return names;
  }
  QString Named(const char* russian, const char* english) const {
    return English() ? QString::fromUtf8(english) : QString::fromUtf8(russian);
  }
  QImage PlanPicture() const { return canvas_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  QTemporaryDir dir_;
  QString show_;
  std::unique_ptr<HostHarness> harness_;
  std::unique_ptr<MainWindow> window_;
  QWidget* form_ = nullptr;
  QTreeView* list_ = nullptr;
  QWidget* canvas_ = nullptr;
};

TEST_P(UndoInHost, TheEditMenuOffersUndoAndRedoOnlyWhenThereIsSomethingToDo) {
  const QList<QAction*> items = window_->EditMenu()->actions();
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(items[0], UndoAction());
  EXPECT_EQ(items[1], RedoAction());
  EXPECT_EQ(UndoAction()->text().remove('&'), English() ? QString("Undo") : Ru("Отменить"));
  EXPECT_EQ(RedoAction()->text().remove('&'), English() ? QString("Redo") : Ru("Вернуть"));
  EXPECT_TRUE(UndoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
  EXPECT_TRUE(RedoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
  EXPECT_TRUE(RedoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
  EXPECT_FALSE(UndoAction()->isEnabled());
  EXPECT_FALSE(RedoAction()->isEnabled());
  // The keys do nothing on an unchanged show.
  PressUndo();
  EXPECT_EQ(Actions(), 3);
  EXPECT_FALSE(host().History().CanUndo());

  // Scrubbing, playing and the time format are no steps.
  QSlider* slider = window_->TimeLine()->Slider();
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 3, slider->height() / 2));
  QTest::mouseMove(slider, QPoint(slider->width() / 2, slider->height() / 2));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
  Settle();
  window_->TogglePlay();
  QTest::qWait(300);
  window_->TogglePlay();
  window_->SetTimeFormat(3);
  Settle();
  EXPECT_GT(host().editor().CurrentTime(), 0);
  EXPECT_FALSE(UndoAction()->isEnabled());
  EXPECT_EQ(host().History().Steps(), 0u);
}

TEST_P(UndoInHost, ADeletedActionComesBackWithUndoAndGoesAgainWithRedo) {
  DeleteAction(1);
  ASSERT_EQ(Actions(), 2);
  EXPECT_TRUE(UndoAction()->isEnabled()) << "the deletion is a step as soon as it is done";
  EXPECT_FALSE(RedoAction()->isEnabled());

  PressUndo();
  ASSERT_EQ(Actions(), 3);
  EXPECT_EQ(Caption(1), "B");
  EXPECT_EQ(window_->StatusText(), English() ? QString("Undone: Delete action \"B\"") : Ru("Отменено: Удалить действие «B»"));
  EXPECT_FALSE(UndoAction()->isEnabled());
  EXPECT_TRUE(RedoAction()->isEnabled());

  Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(Actions(), 2);
  EXPECT_EQ(Caption(1), "C");
  EXPECT_EQ(window_->StatusText(),
            English() ? QString("Redone: Delete action \"B\"") : Ru("Возвращено: Удалить действие «B»"));
  PressUndo();
  Keys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Actions(), 2);

  // A new edit after an undo drops what could be redone.
  PressUndo();
  DeleteAction(0);
  EXPECT_EQ(Actions(), 2);
  EXPECT_FALSE(RedoAction()->isEnabled());
  PressUndo();
  EXPECT_EQ(Actions(), 3);
  EXPECT_EQ(Caption(0), "A");
}

TEST_P(UndoInHost, ADragOnThePlanIsOneStepAndItsUndoPutsEverythingBackBitForBit) {
  const std::string opened = Saved("opened.skyshow");
  const size_t stepsBefore = host().History().Steps();

  // A shell: eight moves of one drag, one step.
  Drag(Pixel(10, -20), Pixel(22, -11));
  skylance::Shell* shell = host().project().ShellAt(0);
  ASSERT_NEAR(shell->X(), 22, 0.3);
  EXPECT_EQ(host().History().Steps(), stepsBefore + 1);
  // A camera mark: again one step.
  Drag(Pixel(0, 0), Pixel(-15, 10));
  EXPECT_EQ(host().History().Steps(), stepsBefore + 2);
  EXPECT_NE(Saved("dragged.skyshow"), opened);

  PressUndo();  // the mark
  PressUndo();  // the shell
  EXPECT_EQ(window_->StatusText(), English() ? QString("Undone: Move a product") : Ru("Отменено: Переместить изделие"));
  EXPECT_EQ(shell->X(), 10.0);
  EXPECT_EQ(shell->Y(), -20.0);
  EXPECT_EQ(Saved("undone.skyshow"), opened);
  EXPECT_FALSE(UndoAction()->isEnabled());

  Keys(Qt::Key_Y, Qt::ControlModifier);
  Keys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_NEAR(shell->X(), 22, 0.3);
  PressUndo();
  PressUndo();
  EXPECT_EQ(Saved("again.skyshow"), opened);
}

TEST_P(UndoInHost, AnEditInTheActionDialogIsUndone) {
  bool edited = false;
  OnNextModal<QDialog>([&](QDialog* d) {
    edited = true;
    auto* caption = d->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    caption->setFocus();
    QTest::keyClick(caption, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(caption, "Finale");
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  });
  const QPoint row = list_->visualRect(list_->model()->index(2, 2)).center();
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, row);
  Settle();
  ASSERT_TRUE(edited);
  ASSERT_EQ(Caption(2), "Finale");
  EXPECT_EQ(host().History().Steps(), 1u) << "typing in the dialog makes no steps of its own";
  PressUndo();
  EXPECT_EQ(Caption(2), "C");
  Keys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Caption(2), "Finale");
}

TEST_P(UndoInHost, TheAsteriskFollowsTheHistoryAcrossASave) {
  EXPECT_FALSE(TitleHasAsterisk());
  DeleteAction(0);
  window_->CheckModified();
  EXPECT_TRUE(TitleHasAsterisk());
  PressUndo();
  EXPECT_FALSE(TitleHasAsterisk()) << "back at the saved show";
  EXPECT_FALSE(window_->IsModified());
  Keys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(TitleHasAsterisk());

  QString error;
  ASSERT_TRUE(window_->SaveProject(show_, &error)) << error.toStdString();
  EXPECT_FALSE(TitleHasAsterisk());
  PressUndo();
  EXPECT_TRUE(TitleHasAsterisk()) << "undone past the save";
  EXPECT_TRUE(window_->IsModified());
  Keys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_FALSE(TitleHasAsterisk());
}

// A plug-in may write any value of a shell's record, each on its own: every
// one of them alone is an edit of the show, with its step and the asterisk.
TEST_P(UndoInHost, OneValueOfAShellWrittenThroughItsRecordIsAStepAndSetsTheAsterisk) {
  const struct {
    const char* name;
    size_t offset;
  } values[] = {{"x", ShellRecord::OffsetX},
                {"y", ShellRecord::OffsetY},
                {"tilt", ShellRecord::OffsetTilt},
                {"rotation", ShellRecord::OffsetRotation}};
  // The shell as a plug-in reaches it: through the project's list.
  ComPtr<IShellList> shells;
  host().project().GetShells(shells.Receive());
  ASSERT_TRUE(shells);
  ComPtr<IShell> shell;
  shells->Get(0, shell.Receive());
  ASSERT_TRUE(shell);
  for (const auto& value : values) {
    SCOPED_TRACE(value.name);
    ASSERT_FALSE(UndoAction()->isEnabled());
    ASSERT_FALSE(TitleHasAsterisk());
    void* record = shell->GetData();
    const double before = ShellRecord::ReadDouble(record, value.offset);
    ShellRecord::WriteDouble(record, value.offset, before + 0.125);
    host().ProjectChanged();
    Settle();
    window_->CheckModified();
    EXPECT_TRUE(UndoAction()->isEnabled()) << "a step was made";
    EXPECT_TRUE(TitleHasAsterisk());
    PressUndo();
    EXPECT_EQ(ShellRecord::ReadDouble(shell->GetData(), value.offset), before);
    EXPECT_FALSE(TitleHasAsterisk()) << "back at the opened show";
  }
}

TEST_P(UndoInHost, TheTwoHundredAndFirstStepDropsTheFirst) {
  skylance::Shell* shell = host().project().ShellAt(1);
  for (int i = 1; i <= 201; ++i) {
    shell->SetX(i);
    host().ProjectChanged();
    Settle();
  }
  EXPECT_EQ(host().History().Steps(), 200u);
  int undone = 0;
  while (UndoAction()->isEnabled() && undone < 300) {
    UndoAction()->trigger();
    ++undone;
  }
  EXPECT_EQ(undone, 200);
  EXPECT_EQ(shell->X(), 1.0) << "the first step is gone: its show is the oldest left";
  EXPECT_TRUE(TitleHasAsterisk()) << "the opened show is out of reach";
}

TEST_P(UndoInHost, AFailedLoadLeavesTheHistoryAsItWasAndASuccessfulOneStartsAnEmptyOne) {
  DeleteAction(2);
  ASSERT_TRUE(UndoAction()->isEnabled());
  const QString bad = dir_.filePath(QStringLiteral("bad.skyshow"));
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"shells\": [");
  file.close();
  QString error;
  EXPECT_FALSE(window_->OpenProject(bad, &error));
  EXPECT_TRUE(UndoAction()->isEnabled());
  PressUndo();
  EXPECT_EQ(Actions(), 3);

  Keys(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_TRUE(window_->OpenProject(show_, &error)) << error.toStdString();
  EXPECT_FALSE(UndoAction()->isEnabled());
  EXPECT_FALSE(RedoAction()->isEnabled());
  window_->NewProject();
  EXPECT_FALSE(UndoAction()->isEnabled());
}

TEST_P(UndoInHost, EachKindOfEditIsAStepNamedInTheUsersLanguage) {
  DeleteAction(1);
  EditByDoubleClick(1, [](QDialog* d) {
    TypeCaption(d, "Finale");
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  });
  // OK on a dialog left as it was edits nothing.
  EditByDoubleClick(1, [](QDialog* d) {
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  });
  OnNextModal<QDialog>([](QDialog* d) {
    TypeCaption(d, "New");
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  });
  ClickToolButton("Action4");
  Drag(Pixel(10, -20), Pixel(22, -11));  // a product
  Drag(Pixel(0, 0), Pixel(-15, 10));     // the mark of "A"
  form_->findChild<QAction*>(QStringLiteral("Action16"))->trigger();  // the start pose, from the list's menu
  Settle();
  const std::vector<QString> expected = {
      Named("Удалить действие «B»", "Delete action \"B\""),
      Named("Изменить действие «Finale»", "Edit action \"Finale\""),
      Named("Добавить действие «New»", "Add action \"New\""),
      Named("Переместить изделие", "Move a product"),
      Named("Переместить действие «A»", "Move action \"A\""),
      Named("Изменить начальное положение камеры", "Change the camera's start pose"),
  };
  EXPECT_EQ(StepNames(), expected);
  PressUndo();  // the start pose
  EXPECT_EQ(UndoAction()->text(), Named("&Отменить: Переместить действие «A»", "&Undo Move action \"A\""));
  PressUndo();
  EXPECT_EQ(RedoAction()->text(), Named("&Вернуть: Переместить действие «A»", "&Redo Move action \"A\""));
  EXPECT_EQ(UndoAction()->text(), Named("&Отменить: Переместить изделие", "&Undo Move a product"));

  // The History window lists the opened show and every step; a click on a
  // step goes there.
  QAction* toggle = window_->HistoryDock()->toggleViewAction();
  EXPECT_EQ(toggle->text(), Named("История", "History"));
  EXPECT_TRUE(window_->ViewMenu()->actions().contains(toggle));
  toggle->trigger();
  Settle();
  auto* view = window_->HistoryDock()->findChild<QUndoView*>(QStringLiteral("historyView"));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isVisible());
  ASSERT_EQ(view->model()->rowCount(), 7);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), Named("Открытое шоу", "The show as opened"));
  EXPECT_EQ(view->model()->index(1, 0).data().toString(), expected[0]);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
  Settle();
  EXPECT_EQ(Actions(), 3);
  EXPECT_EQ(Caption(1), "B");
  EXPECT_FALSE(TitleHasAsterisk());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(3, 0)).center());
  Settle();
  EXPECT_EQ(Actions(), 3);
  bool added = false;
  for (int row = 0; row < Actions(); ++row) added = added || Caption(row) == "New";
  EXPECT_TRUE(added) << "three steps in: the action added";
}

TEST_P(UndoInHost, SelectingAndClickingOnThePlanRaiseNoEventAndMakeNoStep) {
  int changed = 0;
  const auto id = host().events().SubscribeHost(evProjectChanged, [&](const TGUID&, void*) { ++changed; });
  const int64_t images = host().ImagesTaken();
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, Pixel(-80, 80));   // nothing there
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, Pixel(10, -20));   // a product
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, Pixel(0, 0));      // a camera mark
  Drag(Pixel(-90, -90), Pixel(90, 90));                              // a rubber band over all
  Settle();
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, list_->visualRect(list_->model()->index(2, 2)).center());
  Settle();
  EXPECT_GE(host().editor().Selection()->Size(), 1) << "the rubber band selected";
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(host().ImagesTaken(), images);
  EXPECT_EQ(host().History().Steps(), 0u);
  EXPECT_FALSE(TitleHasAsterisk());
  host().events().Unsubscribe(id);
}

TEST_P(UndoInHost, OneImagePerStepAndNoneForUndoOrRedo) {
  const int64_t start = host().ImagesTaken();
  Drag(Pixel(10, -20), Pixel(22, -11));
  EXPECT_EQ(host().ImagesTaken(), start + 1) << "eight moves of one drag: one image";
  DeleteAction(0);
  EXPECT_EQ(host().ImagesTaken(), start + 2);
  PressUndo();
  PressUndo();
  Keys(Qt::Key_Y, Qt::ControlModifier);
  Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(host().ImagesTaken(), start + 2);
  // The asterisk: edit, undo to the saved show, redo, save, edit after undo.
  EXPECT_TRUE(TitleHasAsterisk());
  PressUndo();
  EXPECT_TRUE(TitleHasAsterisk());
  PressUndo();
  EXPECT_FALSE(TitleHasAsterisk()) << "undone to the saved show";
  Keys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(TitleHasAsterisk());
  Keys(Qt::Key_Y, Qt::ControlModifier);
  QString error;
  ASSERT_TRUE(window_->SaveProject(show_, &error)) << error.toStdString();
  EXPECT_FALSE(TitleHasAsterisk());
  PressUndo();
  EXPECT_TRUE(TitleHasAsterisk());
  DeleteAction(2);
  EXPECT_TRUE(TitleHasAsterisk());
  EXPECT_FALSE(RedoAction()->isEnabled()) << "the saved show was on the dropped branch";
  EXPECT_EQ(window_->StatusText(), Text(skylance::app::Txt::ShowModified, GetParam()))
      << "the edit took the place of what was undone";
}

TEST_P(UndoInHost, UndoKeepsThePlanZoomedTurnedAndScrolledAndTheSelection) {
  // Zoomed in about a corner (the wheel zooms about the mouse), turned by
  // the axis box, a product and an action selected.
  for (int notch = 0; notch < 3; ++notch) {
    QWheelEvent wheel(QPointF(Pixel(40, 40)), QPointF(canvas_->mapToGlobal(Pixel(40, 40))), {}, {0, 120},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas_, &wheel);
    Settle();
  }
  auto* axis = form_->findChild<QWidget*>(QStringLiteral("AxisBox"));
  ASSERT_NE(axis, nullptr);
  const QPoint c = axis->rect().center();
  QTest::mousePress(axis, Qt::LeftButton, {}, c + QPoint(0, -10));
  QTest::mouseMove(axis, c + QPoint(8, -6));
  QTest::mouseRelease(axis, Qt::LeftButton, {}, c + QPoint(8, -6));
  Settle();
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, list_->visualRect(list_->model()->index(1, 2)).center());
  Settle();
  const QImage opened = PlanPicture();
  const int listScroll = list_->verticalScrollBar()->value();

  // An edit in the dialog, closed with Enter; the selection back on "B".
  EditByDoubleClick(0, [](QDialog* d) {
    TypeCaption(d, "Moved");
    QTest::keyClick(d, Qt::Key_Return);
  });
  QTest::mouseRelease(list_->viewport(), Qt::LeftButton);  // what the dialog kept
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, list_->visualRect(list_->model()->index(1, 2)).center());
  Settle();
  ASSERT_EQ(host().History().Steps(), 1u);
  const QImage edited = PlanPicture();
  ASSERT_FALSE(edited == opened) << "the edit shows on the plan (the mark's caption)";

  PressUndo();
  EXPECT_EQ(Caption(0), "A");
  EXPECT_EQ(list_->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(list_->currentIndex().row(), 1) << "the selected action stays selected";
  EXPECT_EQ(list_->verticalScrollBar()->value(), listScroll);
  // The same show in the same view, the same selection: the same pixels.
  const QImage undone = PlanPicture();
  ASSERT_EQ(undone.size(), opened.size());
  EXPECT_TRUE(undone == opened) << "the plan kept its zoom, centre and turn";
  Keys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Caption(0), "Moved");
  EXPECT_EQ(list_->currentIndex().row(), 1);
  EXPECT_TRUE(PlanPicture() == edited);
}

TEST_P(UndoInHost, ThePoseOfThePlayingActionIsSentAgainAfterAnEditAndItsUndo) {
  host().SetCurrentTime(2500);  // half way through "B", which starts where "A" ends
  Settle();
  const skylance::CameraPose playing = host().Camera();
  std::vector<skylance::CameraPose> sent;
  const auto id = host().events().SubscribeHost(evSetCamera, [&](const TGUID&, void*) { sent.push_back({}); });
  const auto same = [](const skylance::CameraPose& a, const skylance::CameraPose& b) {
    return a.Position.x == b.Position.x && a.Position.y == b.Position.y && a.Position.z == b.Position.z &&
           a.Target.x == b.Target.x && a.Target.y == b.Target.y && a.Target.z == b.Target.z;
  };

  DeleteAction(2);  // "C" does not play now
  EXPECT_TRUE(sent.empty()) << "the playing pose did not change";
  Drag(Pixel(60, 60), Pixel(45, 70));  // the end of "B"
  ASSERT_FALSE(sent.empty());
  EXPECT_FALSE(same(host().Camera(), playing)) << "the preview shows the edited flight";
  const size_t afterDrag = sent.size();
  PressUndo();
  EXPECT_EQ(sent.size(), afterDrag + 1);
  EXPECT_TRUE(same(host().Camera(), playing)) << "back at the pose before the edit";
  PressUndo();  // the deletion: "B" is as it was
  EXPECT_EQ(sent.size(), afterDrag + 1);
  host().events().Unsubscribe(id);
}

// Enter and Esc close the dialog a double click opened; the keys of the
// history work at once, from where the keyboard is.
TEST_P(UndoInHost, TheHistoryKeysWorkRightAfterADialogClosedByEnterOrEsc) {
  struct Case {
    const char* what;
    Qt::Key close;
  };
  const Case cases[] = {{"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape}};
  for (const Case& c : cases) {
    DeleteAction(2);
    ASSERT_EQ(Actions(), 2) << c.what;
    EditByDoubleClick(0, [&](QDialog* d) { QTest::keyClick(d, c.close); });
    KeysToFocus(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Actions(), 3) << c.what << ": Ctrl+Z undid the deletion";
    EditByDoubleClick(0, [&](QDialog* d) { QTest::keyClick(d, c.close); });
    KeysToFocus(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Actions(), 2) << c.what << ": Ctrl+Shift+Z redid it";
    EditByDoubleClick(0, [&](QDialog* d) { QTest::keyClick(d, c.close); });
    KeysToFocus(Qt::Key_Z, Qt::ControlModifier);
    EditByDoubleClick(0, [&](QDialog* d) { QTest::keyClick(d, c.close); });
    KeysToFocus(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Actions(), 2) << c.what << ": Ctrl+Y redid it";
    PressUndo();
    QTest::mouseRelease(list_->viewport(), Qt::LeftButton);
    ASSERT_EQ(Actions(), 3);
  }
  // A text field undoes its own text: the history stays.
  const size_t steps = host().History().Position();
  EditByDoubleClick(0, [&](QDialog* d) {
    TypeCaption(d, "xyz");
    auto* caption = d->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    QTest::keyClick(caption, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(host().History().Position(), steps);
    EXPECT_NE(caption->text(), "xyz") << "the field took the key";
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(host().History().Position(), steps);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, UndoInHost, ::testing::Values(1049, 1033));

}  // namespace
