// The action dialog of the real plug-in inside the host program's main
// window: an action added and another edited with mouse and keyboard, the
// show saved and loaded again. In English no Russian text is left apart from
// the user's data. With LUMIVEX_SCREENSHOT_DIR set, the dialog is saved as a
// picture in each language.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <memory>

#include "../window/ModalDriver.h"
#include "HostHarness.h"
#include "MainWindow.h"

namespace {

QString Ru(const char* text) { return QString::fromUtf8(text); }

// A stored action at 10 s: the one the test edits.
const char* const kOneMove = R"({"Count": 1,
  "ActionCaption0": "Облёт", "ActionTime0": 10000, "ActionDuration0": 1000, "ActionMotion0": 0, "ActionKind0": 0,
  "ActionPX0": 10, "ActionPY0": 20, "ActionPZ0": 30, "ActionTX0": 1, "ActionTY0": 2, "ActionTZ0": 3})";

QLineEdit* Edit(QWidget* d, int n) { return d->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n)); }
QPushButton* Button(QWidget* d, int n) { return d->findChild<QPushButton*>(QStringLiteral("Button%1").arg(n)); }

void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  // QTest spells out ASCII only; other letters arrive as the text of a key.
  for (const QChar c : text) {
    if (c.unicode() < 128)
      QTest::keyClick(edit, char(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// The plug-in's dialog: its class lives in the plug-in, so it is known by name.
void OnActionDialog(std::function<void(QDialog*)> answer) {
  OnNextModal<QDialog>([answer](QDialog* d) {
    EXPECT_EQ(d->objectName(), "CameraActionForm");
    answer(d);
  });
}

QJsonObject SavedActions(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(f.readAll()).object().value("data").toObject().value("CameraActions").toObject();
}

QStringList Cyrillic(QWidget* root) {
  static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  QStringList texts{root->windowTitle()};
  const QList<QObject*> objects = root->findChildren<QObject*>();
  for (QObject* o : objects) {
    if (auto* a = qobject_cast<QAction*>(o)) texts << a->text() << a->toolTip();
    if (auto* w = qobject_cast<QWidget*>(o)) texts << w->toolTip();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) texts << b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) texts << l->text();
    if (auto* c = qobject_cast<QComboBox*>(o))
      for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    if (auto* v = qobject_cast<QTreeView*>(o))
      for (int i = 0; i < v->model()->columnCount(); ++i) texts << v->model()->headerData(i, Qt::Horizontal).toString();
  }
  QStringList found;
  for (const QString& t : texts)
    if (t.contains(cyrillic)) found << t;
  return found;
}

class ActionDialogInHost : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    HarnessOptions o;
    o.language = GetParam();
    harness = std::make_unique<HostHarness>(o);
    window = std::make_unique<skylance::app::MainWindow>(host(), GetParam());
    harness->Start();
    QString error;
    ASSERT_TRUE(host().LoadProject(WriteShow(dir.path(), "show.skyshow", kOneMove), &error)) << error.toStdString();
    window->SetTimeFormat(2);  // the show's own editor state is loaded with it
    window->resize(1280, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    form = harness->pluginForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    list = form->findChild<QTreeView*>("List");
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override {
    window.reset();
    harness.reset();
  }
  skylance::Host& host() { return harness->host(); }
  QAction* Command(const char* name) { return form->findChild<QAction*>(name); }
  QString Cell(int row, int column) { return list->model()->index(row, column).data().toString(); }
  void ClickToolButton(const char* command) {
    auto* bar = form->findChild<QToolBar*>("ToolBar2");
    QWidget* button = bar->widgetForAction(Command(command));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void SaveScreenshot(QWidget* widget, const QString& name) {
    const QString to = qEnvironmentVariable("LUMIVEX_SCREENSHOT_DIR");
    if (to.isEmpty()) return;
    QDir().mkpath(to);
    EXPECT_TRUE(widget->grab().save(QDir(to).filePath(name)));
  }

  QTemporaryDir dir;
  std::unique_ptr<HostHarness> harness;
  std::unique_ptr<skylance::app::MainWindow> window;
  QWidget* form = nullptr;
  QTreeView* list = nullptr;
};

TEST_P(ActionDialogInHost, AddedAndEditedActionsAreSavedAndLoadedExactly) {
  const bool english = GetParam() == 1033;
  skylance::CameraPose pose;
  pose.Position = {12.25f, 3.5f, -40.75f};
  pose.Target = {1.0f, 2.0f, 3.0f};
  host().SetCamera(pose);
  host().SetCurrentTime(4560);
  window->CheckModified();

  // Add: the defaults, a new caption, the duration and the position's height.
  bool added = false;
  OnActionDialog([&](QDialog* d) {
    added = true;
    EXPECT_EQ(Edit(d, 1)->text(), english ? QString("Untitled") : Ru("Без названия"));
    EXPECT_EQ(Edit(d, 2)->text(), "0:00:04.56");
    EXPECT_EQ(Edit(d, 4)->text(), "12.25");
    EXPECT_EQ(Edit(d, 5)->text(), "-40.75");
    EXPECT_EQ(Edit(d, 6)->text(), "3.50");
    if (english) {
      EXPECT_EQ(Cyrillic(d), QStringList());
    }
    SaveScreenshot(d, english ? "host-dialog-en.png" : "host-dialog-ru.png");
    Type(Edit(d, 1), Ru("Подлёт к центру"));
    Type(Edit(d, 3), "2.5");
    Type(Edit(d, 6), "7,125");
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
  });
  ClickToolButton("Action4");
  ASSERT_TRUE(added);
  ASSERT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(Cell(0, 2), Ru("Подлёт к центру"));
  EXPECT_EQ(Cell(1, 2), Ru("Облёт"));

  // Edit the stored action, opened by a double click on its row.
  bool edited = false;
  OnActionDialog([&](QDialog* d) {
    edited = true;
    EXPECT_EQ(Edit(d, 1)->text(), Ru("Облёт"));
    EXPECT_EQ(Edit(d, 5)->text(), "30.00");  // z of the position
    Type(Edit(d, 1), "Finale");
    Type(Edit(d, 2), "0:00:01.5");
    Type(Edit(d, 8), "-1.5e2");
    QTest::mouseClick(Button(d, 3), Qt::LeftButton);  // the host camera first...
    Type(Edit(d, 9), "0.1");                           // ...then one change of it
    auto* motion = d->findChild<QComboBox*>("ComboBox1");
    motion->setFocus();
    QTest::keyClick(motion, Qt::Key_End);
    QTest::keyClick(Edit(d, 1), Qt::Key_Return);  // the default button
  });
  const QPoint row = list->visualRect(list->model()->index(1, 2)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
  ASSERT_TRUE(edited);
  EXPECT_EQ(Cell(0, 2), "Finale");  // 1.5 s now comes first
  if (english) {
    EXPECT_EQ(Cyrillic(form), QStringList());
  }
  SaveScreenshot(window.get(), english ? "host-window-en.png" : "host-window-ru.png");

  const QString first = dir.path() + "/first.skyshow";
  QString error;
  ASSERT_TRUE(window->SaveProject(first, &error)) << error.toStdString();
  const QJsonObject saved = SavedActions(first);
  EXPECT_EQ(saved.value("Count").toInt(), 2);
  EXPECT_EQ(saved.value("ActionCaption0").toString(), "Finale");
  EXPECT_EQ(saved.value("ActionTime0").toInt(), 1500);
  EXPECT_EQ(saved.value("ActionDuration0").toInt(), 1000);
  EXPECT_EQ(saved.value("ActionMotion0").toInt(), 4);  // smooth, the default of a new action
  EXPECT_EQ(saved.value("ActionPX0").toDouble(), 12.25);
  EXPECT_EQ(saved.value("ActionPY0").toDouble(), 3.5);
  EXPECT_EQ(saved.value("ActionPZ0").toDouble(), -40.75);
  EXPECT_EQ(saved.value("ActionTX0").toDouble(), 1.0);
  EXPECT_EQ(saved.value("ActionTY0").toDouble(), 0.1);  // 0.1f as the shortest text of the float
  EXPECT_EQ(saved.value("ActionTZ0").toDouble(), 3.0);  // the host camera replaced -150
  EXPECT_EQ(saved.value("ActionCaption1").toString(), Ru("Подлёт к центру"));
  EXPECT_EQ(saved.value("ActionTime1").toInt(), 4560);
  EXPECT_EQ(saved.value("ActionDuration1").toInt(), 2500);
  EXPECT_EQ(saved.value("ActionMotion1").toInt(), 4);
  EXPECT_EQ(saved.value("ActionKind1").toInt(), 0);
  EXPECT_EQ(saved.value("ActionPX1").toDouble(), 12.25);
  EXPECT_EQ(saved.value("ActionPY1").toDouble(), 7.125);
  EXPECT_EQ(saved.value("ActionPZ1").toDouble(), -40.75);

  // Loaded again: the same list, and saved again the very same values.
  ASSERT_TRUE(window->OpenProject(first, &error)) << error.toStdString();
  ASSERT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(Cell(0, 0), "0:00:01.50");
  EXPECT_EQ(Cell(0, 2), "Finale");
  EXPECT_EQ(Cell(1, 1), "0:00:02.50");
  EXPECT_EQ(Cell(1, 2), Ru("Подлёт к центру"));
  const QString second = dir.path() + "/second.skyshow";
  ASSERT_TRUE(window->SaveProject(second, &error)) << error.toStdString();
  EXPECT_EQ(SavedActions(second), saved);
}

INSTANTIATE_TEST_SUITE_P(Languages, ActionDialogInHost, ::testing::Values(1049, 1033),
                         [](const auto& info) { return info.param == 1033 ? "English" : "Russian"; });

}  // namespace
