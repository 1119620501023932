// The window, the action dialog and the delete question in English, from the
// language file that ships with the plug-in: no Russian text is left apart
// from the user's own data. With LUMIVEX_SCREENSHOT_DIR set, the dialog is
// also saved as a picture in each language.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>

#include "HostedFormTest.h"
#include "ModalDriver.h"
#include "core/Host.h"
#include "hostaccess/HostAccess.h"
#include "scenario/ActionListModel.h"
#include "scenario/CameraActionForms.h"
#include "scenario/PluginForm.h"
#include "utils/LangManager.h"

namespace {

// Every text a user can meet on a form: captions, hints, items, column headers.
QStringList FormTexts(QWidget* form) {
  // The form's own texts come first because findChildren does not return the form itself. Empty
  // and repeated strings stay in the list. What is typed in a line edit is not collected, so a
  // test that needs it adds it.
  QStringList texts{form->windowTitle(), form->toolTip()};
  const QList<QObject*> objects = form->findChildren<QObject*>();
  // The casts are not exclusive: a button gives its tooltip as a widget and its caption as a
  // button. Actions and models are no widgets, which is why the search is for QObject.
  for (QObject* o : objects) {
    if (auto* a = qobject_cast<QAction*>(o)) texts << a->text() << a->toolTip();
    if (auto* w = qobject_cast<QWidget*>(o)) texts << w->toolTip();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) texts << b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) texts << l->text();
    if (auto* m = qobject_cast<QMenu*>(o)) texts << m->title();
    if (auto* c = qobject_cast<QComboBox*>(o))
      for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    if (auto* model = qobject_cast<QAbstractItemModel*>(o))
      for (int i = 0; i < model->columnCount(); ++i) texts << model->headerData(i, Qt::Horizontal).toString();
  }
  return texts;
}

// Returns the offending strings themselves, so a test compares the result with an empty list.
QStringList Cyrillic(const QStringList& texts) {
  static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  QStringList found;
  for (const QString& t : texts)
    if (t.contains(cyrillic)) found << t;
  return found;
}

void SaveScreenshot(QWidget* widget, const QString& name) {
  const QString dir = qEnvironmentVariable("LUMIVEX_SCREENSHOT_DIR");
  // Without the variable nothing is written, and an ordinary run leaves no pictures behind.
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  EXPECT_TRUE(widget->grab().save(QDir(dir).filePath(name)));
}

// The form is created before a test picks its language. A later SetLanguageID therefore has to
// change the texts of a living window, while the dialogs and questions are opened after the
// switch.
class LanguageTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    host->editor().StoreCurrentTime(12340);
    LangManager().Reset();
    LangManager().SetDefaultLanguageID(LANG_RUSSIAN);
    ASSERT_EQ(LangManager().ScanForLangFiles(LUMIVEX_SOURCE_DIR "/plugin/resources", "lumivex*.lng", false), 1);
    CreateForm();
  }
  void TearDown() override {
    // The form goes before the language manager is reset, so the reset meets no open window. The
    // base resets the same pointer again, which does nothing on an empty one.
    form.reset();
    LangManager().Reset();
    HostedFormTest::TearDown();
  }
};

TEST_F(LanguageTest, EnglishWindowHasNoRussianText) {
  LangManager().SetLanguageID(LANG_ENGLISH);
  EXPECT_EQ(Cyrillic(FormTexts(form.get())), QStringList());
  // Blank captions would pass the search for Cyrillic letters too, so two known texts are compared
  // as well.
  EXPECT_EQ(form->Action4()->text(), "Add action");
  EXPECT_EQ(form->ListModel()->headerData(1, Qt::Horizontal).toString(), "Duration");

  // The way back is checked on the same window: the Russian caption has to return after English
  // was shown.
  LangManager().SetLanguageID(LANG_RUSSIAN);
  EXPECT_EQ(form->Action4()->text(), QString::fromUtf8("Добавить действие"));
}

TEST_F(LanguageTest, EnglishDialogOfANewActionHasNoRussianText) {
  LangManager().SetLanguageID(LANG_ENGLISH);
  QStringList texts;
  // The handler is set before the trigger because the dialog is modal: it has to be read and
  // closed from inside its own run. The captured locals are still alive then.
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    texts = FormTexts(d);
    texts << d->findChild<QLineEdit*>("Edit1")->text();
    SaveScreenshot(d, "dialog-en.png");
    d->reject();
  });
  form->Action4()->trigger();
  // FormTexts gives at least the title and the tooltip, so an empty list means the handler never
  // ran.
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(Cyrillic(texts), QStringList());
  // QStringList::contains compares whole strings, so each of these must be a complete text of the
  // dialog, not a part of one.
  EXPECT_TRUE(texts.contains("Untitled"));
  EXPECT_TRUE(texts.contains("Current position"));
  EXPECT_TRUE(texts.contains("acceleration/deceleration"));
  EXPECT_TRUE(texts.contains("Cancel"));
}

// The row of the point the camera looks at is named as the host's preview
// names it ("Camera … → target …"), not as a direction.
TEST_F(LanguageTest, EnglishDialogNamesTheRowsCameraPositionAndTarget) {
  LangManager().SetLanguageID(LANG_ENGLISH);
  QString position, target;
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    // The labels are looked up by object name, so Label11 and Label12 must keep their names in the
    // dialog.
    position = d->findChild<QLabel*>("Label11")->text();
    target = d->findChild<QLabel*>("Label12")->text();
    d->reject();
  });
  form->Action4()->trigger();
  EXPECT_EQ(position, "Camera position");
  EXPECT_EQ(target, "Target");
}

// No language is chosen here: the dialog opens with the Russian default set by the fixture.
TEST_F(LanguageTest, RussianDialogKeepsItsBuiltInTexts) {
  QStringList texts;
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    texts = FormTexts(d);
    texts << d->findChild<QLineEdit*>("Edit1")->text();
    // Every button text fits its button.
    const QList<QPushButton*> buttons = d->findChildren<QPushButton*>();
    // Eight pixels of the width are kept free for the button's edges: a button 80 pixels wide may
    // hold a text of up to 72.
    for (QPushButton* b : buttons)
      EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 8) << b->text().toStdString();
    SaveScreenshot(d, "dialog-ru.png");
    d->reject();
  });
  form->Action4()->trigger();
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Без названия")));
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Текущее положение")));
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Действие")));
}

TEST_F(LanguageTest, DeleteQuestionInEachLanguage) {
  auto action = std::make_unique<TCameraAction>();
  action->Caption = QString::fromUtf8("Пролёт над полем");  // data stays as typed
  form->Actions().Add(std::move(action));
  const struct {
    int32_t language;
    const char* title;
    const char* text;
    const char* yes;
    const char* no;
  } cases[] = {
      {LANG_ENGLISH, "Confirmation", "Do you really want to delete the selected action?", "&Yes", "&No"},
      {LANG_RUSSIAN, "Подтверждение", "Действительно удалить выбранное действие?", "&Да", "&Нет"},
  };
  // The answer is No in both rounds, so the one action added above serves them both.
  for (const auto& c : cases) {
    LangManager().SetLanguageID(c.language);
    form->RefreshData();
    form->List()->setCurrentIndex(form->ListModel()->index(0, 0));
    form->DoIdle();
    bool asked = false;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      // The checks on the box run inside the handler; if no box came they would be skipped
      // silently. The flag turns that into a failure.
      asked = true;
      EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.title));
      EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
      // The ampersand belongs to the button's text and marks its shortcut letter, so the
      // comparison covers the letter too.
      EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QString::fromUtf8(c.yes));
      EXPECT_EQ(box->button(QMessageBox::No)->text(), QString::fromUtf8(c.no));
      EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No)) << "Enter keeps the action";
      box->button(QMessageBox::No)->click();
    });
    form->Action9()->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(form->Actions().Count(), 1);
  }
}

// The letter of an answer takes it, as in the platform's own boxes, in
// either language; Enter takes the safe one.
TEST_F(LanguageTest, TheLetterOfAnAnswerTakesItAndEnterKeepsTheAction) {
  // Qt has no named constants for Cyrillic keys; a key code is then the Unicode value of the
  // capital letter, 0x041D for Н and 0x0414 for Д. The text field holds the small letter as typed.
  const struct {
    int32_t language;
    int key;
    const char* text;
    int left;  // actions after the answer
  } cases[] = {
      {LANG_ENGLISH, Qt::Key_N, "n", 1}, {LANG_ENGLISH, Qt::Key_Return, "\r", 1}, {LANG_ENGLISH, Qt::Key_Y, "y", 0},
      {LANG_RUSSIAN, 0x041D, "н", 1},    {LANG_RUSSIAN, Qt::Key_Return, "\r", 1}, {LANG_RUSSIAN, 0x0414, "д", 0},
  };
  for (const auto& c : cases) {
    // A round answered with Yes removes the action and one answered with No keeps it, so each
    // starts again from exactly one.
    form->Actions().Clear();
    form->Actions().Add(std::make_unique<TCameraAction>());
    LangManager().SetLanguageID(c.language);
    form->RefreshData();
    form->List()->setCurrentIndex(form->ListModel()->index(0, 0));
    form->DoIdle();
    bool asked = false;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      asked = true;
      // The press carries no modifier: the bare letter has to work without Alt. It goes straight
      // to the box, so the keyboard focus plays no part in its delivery.
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromUtf8(c.text));
      QApplication::sendEvent(box, &press);
      // A letter clicks its button a moment later; close what is left open.
      QTimer::singleShot(1000, box, [box] { box->done(QMessageBox::Cancel); });
    });
    form->Action9()->trigger();
    EXPECT_TRUE(asked);
    // The language and the typed text are added to a failure because all six rounds share this
    // line.
    EXPECT_EQ(form->Actions().Count(), c.left) << c.language << " " << c.text;
  }
}

}  // namespace
