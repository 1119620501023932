// The camera action dialog through its real controls, and the window's add
// and edit commands, double click and keys that open it, against the
// in-process host.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "HostedFormTest.h"
#include "ModalDriver.h"
#include "core/DataFile.h"
#include "core/Host.h"
#include "hostaccess/HostAccess.h"
#include "scenario/ActionListModel.h"
#include "scenario/CameraActionForms.h"
#include "scenario/PluginForm.h"
#include "model/ScenarioStorage.h"
#include "utils/LangManager.h"
#include "utils/SystemUtils.h"

namespace {

// Drives the camera action dialog and the window commands that open it through simulated keys and
// clicks, and checks what ends up in the edited action. A typical test fills an action, arms
// OnNextModal with a lambda, then calls Execute or triggers a command. That call blocks until the
// dialog closes, so the lambda must be armed first and must end by closing the dialog. Message
// boxes open inside yet another nested loop and are answered by a further OnNextModal or by a
// polling timer. Host state such as time format, camera and playing is shared through the fixture
// and set before the step that reads it.
QString Ru(const char* text) { return QString::fromUtf8(text); }

// The numbers are the dialog's object names: 1 caption, 2 start time, 3 duration, 4 to 6 the
// camera position, 7 to 9 its target. Coordinates run x, z, y, because the dialog shows the height
// last. A number with no such field gives null, which callers use without a check.
QLineEdit* Edit(QWidget* dialog, int number) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(number));
}
// Button 1 is OK, 2 is Cancel and 3 takes the host camera's current pose.
QPushButton* Button(QWidget* dialog, int number) {
  return dialog->findChild<QPushButton*>(QStringLiteral("Button%1").arg(number));
}
// The index of an item equals the numeric value of the motion it stands for, which the tests rely
// on when they cast between the two.
QComboBox* Motion(QWidget* dialog) { return dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1")); }

// Replaces a field's text the way a user does: select all, type.
void Type(QLineEdit* edit, const QString& text) {
  // Delete is a step of its own because an empty text types no keys at all: without it the cases
  // that test an empty field would leave the old text standing.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

std::unique_ptr<TCameraAction> MakeAction(const char* caption, int32_t time, float endX) {
  auto a = std::make_unique<TCameraAction>();
  a->Caption = Ru(caption);
  a->Time = time;
  a->Duration = 2000;
  a->Motion = cmLinear;
  a->Params.asSetPos = {{endX, 5, -50}, {endX, 1, 0}};
  return a;
}

// Compares bits, not numbers: a NaN equals itself here, while 0 and -0 differ. Tests that promise
// an untouched pose depend on both.
bool SamePose(const TCameraPos& a, const TCameraPos& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Answers every message box that opens while it lives, keeping its text.
class MessageCatcher {
 public:
  MessageCatcher() {
    // A message box runs its own event loop inside the click that raised it, so the test cannot
    // answer it in line. The timer keeps firing in that loop and finds the box as the active modal
    // widget. The cast gives null for the action dialog itself, which is therefore left open.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        titles << box->windowTitle();
        box->accept();
      }
    });
    timer_.start(5);
  }
  // Both lists grow together, so the same index in each belongs to the same box.
  QStringList texts, titles;

 private:
  // Declared after the lists, so it is destroyed before them and no tick can write to a list that
  // is gone. The end of a catcher's scope also ends its answering of boxes.
  QTimer timer_;
};

// Counts the pixels of a widget in one colour, as it paints now.
int PixelsOfColor(QWidget* widget, QRgb color) {
  // RGB32 gives each pixel as 0xffRRGGBB whatever format the grab had. The mask then drops the top
  // byte, so only red, green and blue are compared, and they must match exactly.
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
  return count;
}

// Gives each test a form over the in-process host and a camera pose to read. The base class must
// be set up first, since it provides the host that the pose is stored in.
class DialogTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    // The pose includes values that do not survive being shown: 1234.567 appears as 1234.60 and
    // -0.001 as 0.00. Tests can so tell the shown text from the stored number.
    skylance::CameraPose pose;
    pose.Position = {10.5f, 2.0f, -45.25f};
    pose.Target = {1234.567f, 1.5f, -0.001f};
    host->SetCamera(pose);
    CreateForm();
  }
  // The idle update follows the selection at once, so the form's commands see the chosen row
  // before a test triggers one of them.
  void SelectRow(int row) {
    form->List()->setCurrentIndex(form->ListModel()->index(row, 0));
    form->DoIdle();
  }
  // The rectangle is in the coordinates of the list's viewport, so clicks made with it must go to
  // the viewport and not to the list.
  QRect RowRect(int row) const { return form->List()->visualRect(form->ListModel()->index(row, 2)); }
  // Column 0 is the start time, 1 the duration and 2 the caption.
  QString Cell(int row, int column) const { return form->ListModel()->index(row, column).data().toString(); }
};

// Two roundings follow each other: 1234.567 becomes 1234.6 at five digits and is then written
// 1234.60. Exponent form begins where the five digits no longer reach the units: 99999.4 rounds to
// 99999.00, but 99999.5 rounds up to 100000 and is shown as 1.0000E+05. A small negative such as
// -0.001 loses its minus sign along with its digits.
TEST(CoordinateText, FiveSignificantDigitsThenTwoDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0.00"},           {-90, "-90.00"},        {1234.567, "1234.60"},  {1.5, "1.50"},
      {12.345678, "12.35"},  {0.123456, "0.12"},     {-0.001, "0.00"},       {99999, "99999.00"},
      {99999.4, "99999.00"}, {99999.5, "1.0000E+05"}, {123456.7, "1.2346E+05"}, {-3.4028235e38, "-3.4028E+38"},
      {1e-30, "0.00"},       {2.0049, "2.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(CoordinateText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(DialogTest, LayoutSizesAndTabOrder) {
  std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
  EXPECT_EQ(dialog->size(), QSize(560, 260));
  EXPECT_EQ(dialog->windowTitle(), Ru("Действие"));
  EXPECT_EQ(Edit(dialog.get(), 1)->geometry(), QRect(124, 8, 429, 21));
  EXPECT_EQ(Edit(dialog.get(), 5)->geometry(), QRect(226, 152, 61, 21));
  EXPECT_EQ(Edit(dialog.get(), 9)->geometry(), QRect(328, 195, 61, 21));
  // Buttons keep their place, growing to the left where the font needs more room.
  const struct {
    int number;
    QRect place;
  } buttons[] = {{3, QRect(424, 150, 129, 25)}, {1, QRect(397, 232, 75, 25)}, {2, QRect(478, 232, 75, 25)}};
  // The right edge is the fixed point. Button 1 is designed as 75 wide from 397, so its right edge
  // is 471; if its text needed 90 pixels, it would start at 382 instead.
  for (const auto& b : buttons) {
    const QRect r = Button(dialog.get(), b.number)->geometry();
    EXPECT_EQ(r.right(), b.place.right());
    EXPECT_EQ(r.top(), b.place.top());
    EXPECT_EQ(r.height(), 25);
    EXPECT_EQ(r.width(), std::max(b.place.width(), Button(dialog.get(), b.number)->sizeHint().width()));
  }
  // Button 3 grows towards the coordinate fields on its left, so its growth is limited by the
  // right edge of field 6.
  EXPECT_GT(Button(dialog.get(), 3)->geometry().left(), Edit(dialog.get(), 6)->geometry().right());
  EXPECT_EQ(Button(dialog.get(), 1)->text(), Ru("ОК"));
  EXPECT_TRUE(Button(dialog.get(), 1)->isDefault());
  EXPECT_EQ(Motion(dialog.get())->count(), 5);
  EXPECT_EQ(Motion(dialog.get())->itemText(3), Ru("ускорение/замедление"));
  // Labels end before their fields, also when a text needs more room, and
  // stay so once shown.
  dialog->show();
  const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
  for (QLabel* label : labels) {
    EXPECT_GE(label->geometry().left(), 0) << label->objectName().toStdString();
    // A wrapping label can trade width for lines, so it is its height that must suffice for the
    // width it has. A label on one line needs its full hinted width.
    if (label->wordWrap())
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->objectName().toStdString();
    else
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
  }
  // 226 is the left edge of field 5, checked above.
  EXPECT_LE(dialog->findChild<QLabel*>("Label6")->geometry().right(), 226);
  dialog->hide();

  // The focus chain is a ring, so the walk may start at any widget. Starting at the OK button puts
  // Button3 last.
  const char* order[] = {"Button1", "Button2", "Edit1", "Edit2", "Edit3", "ComboBox1", "Edit4",
                         "Edit5",   "Edit6",   "Edit7", "Edit8", "Edit9", "Button3"};
  QWidget* w = dialog->findChild<QWidget*>(order[0]);
  for (size_t i = 1; i < std::size(order); ++i) {
    // The chain also holds labels and the inner widgets of composite controls. Those that take no
    // focus or are not direct children of the dialog are stepped over, leaving the stops named in
    // the list.
    do w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus || w->parentWidget() != dialog.get());
    EXPECT_EQ(w->objectName().toStdString(), order[i]);
  }
}

TEST_F(DialogTest, NewActionShowsItsDefaultsAndCancelAddsNothing) {
  // A new action starts at the editor's current time: 12340 ms is shown as 0:00:12.34 in
  // hundredths.
  host->editor().SetCurrentTime(12340);
  form->Actions().Add(MakeAction("A", 0, 1));
  form->RefreshData();
  form->DoIdle();
  ASSERT_TRUE(form->Action4()->isEnabled());
  // Set inside the lambda and checked after it. If no dialog opened, the checks in the lambda
  // would not run and the test would otherwise pass without them.
  bool shown = false;
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    shown = true;
    EXPECT_EQ(Edit(d, 1)->text(), Ru("Без названия"));
    EXPECT_EQ(Edit(d, 2)->text(), "0:00:12.34");
    EXPECT_EQ(Edit(d, 3)->text(), "0:00:05.00");
    EXPECT_EQ(Motion(d)->currentText(), Ru("плавно"));
    // Position x, z (second ground axis), y (height); then the target.
    EXPECT_EQ(Edit(d, 4)->text(), "10.50");
    EXPECT_EQ(Edit(d, 5)->text(), "-45.25");
    EXPECT_EQ(Edit(d, 6)->text(), "2.00");
    EXPECT_EQ(Edit(d, 7)->text(), "1234.60");
    EXPECT_EQ(Edit(d, 8)->text(), "0.00");
    EXPECT_EQ(Edit(d, 9)->text(), "1.50");
    QTest::mouseClick(Button(d, 2), Qt::LeftButton);
  });
  form->Action4()->trigger();
  EXPECT_TRUE(shown);
  ASSERT_EQ(form->Actions().Count(), 1);
  EXPECT_EQ(form->Actions()[0].Caption, "A");
  EXPECT_EQ(form->ListModel()->rowCount(), 1);
}

TEST_F(DialogTest, AddWithOkAppendsSortsAndSelectsTheNewAction) {
  form->Actions().Add(MakeAction("Late", 9000, 1));
  form->RefreshData();
  SelectRow(0);
  // 3000 lies before the existing action's 9000, so an action that was merely appended would stay
  // in the second row. Finding it at index 0 shows that the list was sorted after OK.
  host->editor().SetCurrentTime(3000);
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    Type(Edit(d, 1), "Early");
    Type(Edit(d, 5), "12");
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
  });
  form->Action4()->trigger();
  ASSERT_EQ(form->Actions().Count(), 2);
  EXPECT_EQ(form->Actions()[0].Caption, "Early");
  EXPECT_EQ(form->Actions()[0].Time, 3000);
  EXPECT_EQ(form->Actions()[0].Duration, 5000);
  EXPECT_EQ(form->Actions()[0].Motion, cmSmooth);
  EXPECT_EQ(form->Actions()[0].ActionKind, akSetPos);
  EXPECT_EQ(form->Actions()[0].Params.asSetPos.pxyz.z, 12.0f);
  // Field 6 was not typed into, so the height comes from the fixture's camera, while z comes from
  // the typed 12.
  EXPECT_EQ(form->Actions()[0].Params.asSetPos.pxyz.y, 2.0f);
  // The later action now starts where the new one ends.
  EXPECT_EQ(form->Actions()[1].StartPos.pxyz.z, 12.0f);
  EXPECT_EQ(Cell(0, 2), "Early");
  EXPECT_EQ(Cell(1, 2), "Late");
  // The new action is the one to work on next, in the list and on the plan.
  EXPECT_EQ(form->SelectedAction(), &form->Actions()[0]);
  // The row selected before the command must be dropped: the selection holds the new action alone.
  EXPECT_EQ(form->SelectedActions(), std::vector<TCameraAction*>{&form->Actions()[0]});
}

TEST_F(DialogTest, EditWritesBackOnOkOnlyAndTheEditedActionStaysSelected) {
  form->Actions().Add(MakeAction("A", 1000, 1));
  form->Actions().Add(MakeAction("B", 2000, 2));
  form->RefreshData();
  SelectRow(0);
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    EXPECT_EQ(Edit(d, 1)->text(), "A");
    // Moves A from 1000 past B at 2000 to 5000, so writing the value back also changes the order
    // of the rows. The selection must follow the action and not its old row number.
    Type(Edit(d, 2), "0:00:05.00");
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
  });
  form->Action10()->trigger();
  EXPECT_EQ(form->Actions()[0].Caption, "B");
  EXPECT_EQ(form->Actions()[1].Caption, "A");
  EXPECT_EQ(form->Actions()[1].Time, 5000);
  EXPECT_EQ(Cell(1, 0), "0:00:05.00");
  // Sorted to the second row, and still the selected one.
  EXPECT_EQ(form->SelectedAction(), &form->Actions()[1]);
  EXPECT_EQ(form->SelectedActions().size(), 1u);
}

TEST_F(DialogTest, ScenarioClearedWhileTheEditDialogIsOpenIsLeftAlone) {
  form->Actions().Add(MakeAction("A", 1000, 1));
  form->RefreshData();
  SelectRow(0);
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    // The list owns its actions, so the one being edited goes away while the dialog is still open.
    // After OK the command must neither write to it nor put it back.
    form->Actions().Clear();  // as when the host loads another show meanwhile
    Type(Edit(d, 1), "changed");
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
  });
  form->Action10()->trigger();
  EXPECT_EQ(form->Actions().Count(), 0);
  EXPECT_EQ(form->ListModel()->rowCount(), 0);
}

TEST_F(DialogTest, CurrentPositionThenCancelLeavesTheActionUnchanged) {
  form->Actions().Add(MakeAction("A", 1000, 1));
  form->RefreshData();
  SelectRow(0);
  // A copy, since the dialog works on the action in the list and a reference would change along
  // with it.
  const TCameraPos before = form->Actions()[0].Params.asSetPos;
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    EXPECT_EQ(Edit(d, 4)->text(), "1.00");
    // Fills the six coordinate fields from the fixture's camera pose. Cancel afterwards must drop
    // all of them.
    QTest::mouseClick(Button(d, 3), Qt::LeftButton);
    EXPECT_EQ(Edit(d, 4)->text(), "10.50");
    EXPECT_EQ(Edit(d, 5)->text(), "-45.25");
    EXPECT_EQ(Edit(d, 6)->text(), "2.00");
    EXPECT_EQ(Edit(d, 9)->text(), "1.50");
    QTest::mouseClick(Button(d, 2), Qt::LeftButton);
  });
  form->Action10()->trigger();
  EXPECT_TRUE(SamePose(form->Actions()[0].Params.asSetPos, before));
  EXPECT_EQ(form->Actions()[0].Caption, "A");
  // Refreshed, and the action stays selected.
  EXPECT_EQ(form->SelectedAction(), &form->Actions()[0]);
}

// What typing one text into one field stores.
TEST_F(DialogTest, TypedTextsAreConvertedTolerantly) {
  // The values are the numbers in the fields' object names and also index the stored array below.
  // Z comes before Y in the numbering because the dialog labels the ground axis z as Y and the
  // height y as Z.
  enum Field { kTime = 2, kDuration = 3, kPX = 4, kPZ = 5, kPY = 6, kTX = 7, kTZ = 8, kTY = 9 };
  const struct {
    const char* name;
    // In these cases 0 stands for whole seconds, 1 for tenths, 2 for hundredths, 3 for
    // milliseconds and 4 for frames. The format decides how finely a text is read: 12.5 with
    // format 0 becomes 12000 ms, rounding the half to the even second. With format 4 the 12 frames
    // of 0:00:12:12 count as 500 ms, so a second has 24.
    uint8_t timeFormat;
    int field;
    const char* text;
    double expected;
  } cases[] = {
      {"comma decimal point", 2, kPX, "1,5", 1.5},
      {"dot decimal point", 2, kPX, "1.5", 1.5},
      {"largest coordinate", 2, kPX, "1000000", 1000000},
      {"smallest coordinate", 2, kTX, "-1e6", -1000000},
      {"zero in exponent form", 2, kPX, "0e5", 0},
      {"Y is the ground axis z", 2, kPZ, "12", 12},
      {"Z is the height y", 2, kPY, "7", 7},
      {"target x", 2, kTX, "-3.25", -3.25},
      {"target Y is z", 2, kTZ, "4", 4},
      {"target Z is y", 2, kTY, "5", 5},
      {"zero time", 2, kTime, "0", 0},
      {"time in hundredths", 2, kTime, "1:30.5", 90500},
      {"whole seconds round halves to even", 0, kDuration, "7.6", 8000},
      {"whole seconds, 12.5", 0, kDuration, "12.5", 12000},
      {"frames", 4, kTime, "0:00:12:12", 12500},
      {"shortest duration in hundredths", 2, kDuration, "0.01", 10},
      {"comma in a time", 2, kTime, "1:30,5", 90500},
      {"comma in seconds", 2, kTime, "12,25", 12250},
      {"comma in a duration", 2, kDuration, "0,01", 10},
      {"comma in tenths", 1, kDuration, "2,5", 2500},
      {"comma in milliseconds", 3, kTime, "0:00:01,234", 1234},
      {"comma in whole seconds", 0, kDuration, "7,6", 8000},
      {"minus zero is the show's start", 2, kTime, "-0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host->editor().SetTimeFormat(c.timeFormat);
    // Copied out of the temporary pointer, so the test owns the action that Execute writes into.
    TCameraAction action = *MakeAction("A", 1000, 1);
    const TCameraAction before = action;
    std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
    OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
      Type(Edit(d, c.field), QString::fromUtf8(c.text));
      QTest::mouseClick(Button(d, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(dialog->Execute(action));
    const TCameraPos& p = action.Params.asSetPos;
    // Laid out by field number, so the typed field can be looked up directly. The two leading
    // zeros fill the places of the unused 0 and the caption's 1, and z stands before y as in the
    // dialog.
    const double stored[] = {0, 0, double(action.Time), double(action.Duration), p.pxyz.x, p.pxyz.z, p.pxyz.y,
                             p.txyz.x, p.txyz.z, p.txyz.y};
    EXPECT_EQ(stored[c.field], c.expected);
    // Every other field reads back what it showed.
    if (c.field != kPZ) {
      EXPECT_EQ(p.pxyz.z, before.Params.asSetPos.pxyz.z);
    }
    if (c.field != kPY) {
      EXPECT_EQ(p.pxyz.y, before.Params.asSetPos.pxyz.y);
    }
    EXPECT_EQ(action.Caption, "A");
    EXPECT_EQ(action.Motion, cmLinear);
  }
}

// Coordinates are shown with the user's decimal sign, as the plan's grid
// shows numbers, and read with either sign; untouched they keep their bits.
TEST_F(DialogTest, CoordinatesShowTheUsersDecimalSignAndReadEither) {
  // Holds the default locale at the start. The default is shared by the whole process, and it is
  // put back at the end because other tests expect texts with a dot.
  const QLocale before;
  const struct {
    QLocale locale;
    const char* shownX;
    const char* shownZ;
  } cases[] = {
      {QLocale(QLocale::Russian, QLocale::Russia), "1,00", "-50,00"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "1.00", "-50.00"},
  };
  for (const auto& c : cases) {
    QLocale::setDefault(c.locale);
    // 1.005 is shown as 1.00, so reading the text back would lose the last digits. The exact
    // comparison after OK therefore shows that the field was not read again.
    TCameraAction action = *MakeAction("A", 1000, 1.005f);
    const TCameraAction stored = action;
    std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
    OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
      EXPECT_EQ(Edit(d, 4)->text(), QString::fromUtf8(c.shownX));
      EXPECT_EQ(Edit(d, 5)->text(), QString::fromUtf8(c.shownZ));
      // One field gets a comma and the other a dot, so under each locale one of the two signs is
      // not the user's own.
      Type(Edit(d, 6), "3,25");
      Type(Edit(d, 9), "-0.5");
      QTest::mouseClick(Button(d, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(dialog->Execute(action));
    const TCameraPos& p = action.Params.asSetPos;
    EXPECT_EQ(p.pxyz.y, 3.25f);
    EXPECT_EQ(p.txyz.y, -0.5f);
    EXPECT_EQ(p.pxyz.x, stored.Params.asSetPos.pxyz.x) << "shown rounded, kept to the bit";
    EXPECT_EQ(p.pxyz.z, stored.Params.asSetPos.pxyz.z);
  }
  QLocale::setDefault(before);
}

// A changed field that cannot be taken keeps the dialog open: the field is
// marked in the error colour, a message names it, and nothing is stored.
TEST_F(DialogTest, RefusedTextsMarkTheirFieldAndNameItInAMessage) {
  enum Field { kTime = 2, kDuration = 3, kPX = 4, kPZ = 5, kPY = 6, kTX = 7, kTZ = 8, kTY = 9 };
  // In these patterns %1 is the label of the field and %2 the text as typed. Patterns without %2
  // do not quote the text.
  const char* const notATime = "Поле «%1»: текст «%2» не читается как время; время пишется так: «0:00:12.50».";
  const char* const beforeShow = "Поле «%1»: начало не может быть раньше начала шоу.";
  const char* const notANumber = "Поле «%1»: текст «%2» не читается как число.";
  const char* const notPositive = "Поле «%1»: действие должно длиться дольше нуля.";
  const char* const tooFar = "Поле «%1»: координата должна лежать в пределах ±1 000 000 м.";
  // The limits are tried from just outside: 2147484 s is 2147484000 ms, a little over the 32-bit
  // maximum of 2147483647. 1e400 does not fit a double and so counts as no number, while 1e40 fits
  // a double and is refused for its distance. In hundredths -0,01 is -10 ms and lies before the
  // show.
  const struct {
    const char* name;
    int field;
    const char* text;
    const char* message;
    const char* fieldName;
  } cases[] = {
      {"letters as a duration", kDuration, "abc", notATime, "Длительность"},
      {"zero duration", kDuration, "0", notPositive, "Длительность"},
      {"zero duration as the format shows it", kDuration, "0:00:00.00", notPositive, "Длительность"},
      {"negative duration", kDuration, "-5", notPositive, "Длительность"},
      {"empty duration", kDuration, "", notATime, "Длительность"},
      {"letters as a time", kTime, "abc", notATime, "Время"},
      {"not a time of day", kTime, "25:00:00", notATime, "Время"},
      {"letters in the fraction", kTime, "12.5x", notATime, "Время"},
      {"seconds beyond 32 bits of ms", kTime, "99999999999", notATime, "Время"},
      {"seconds just beyond 32 bits of ms", kTime, "2147484", notATime, "Время"},
      {"two commas", kTime, "1,5,5", notATime, "Время"},
      {"a start before the show", kTime, "-1", beforeShow, "Время"},
      {"a start just before the show", kTime, "-0,01", beforeShow, "Время"},
      {"letters as a coordinate", kPX, "abc", notANumber, "Положение камеры: X, м"},
      {"empty coordinate", kPZ, "", notANumber, "Положение камеры: Y, м"},
      {"nan", kPY, "nan", notANumber, "Положение камеры: Z, м"},
      {"inf", kTX, "inf", notANumber, "Направление камеры: X, м"},
      {"beyond the double range", kTZ, "1e400", notANumber, "Направление камеры: Y, м"},
      {"beyond the float range", kTY, "1e40", tooFar, "Направление камеры: Z, м"},
      {"just beyond a million", kPX, "1000000.01", tooFar, "Положение камеры: X, м"},
      {"eleven digits", kTX, "99999999999", tooFar, "Направление камеры: X, м"},
      {"minus ten million", kTZ, "-1e7", tooFar, "Направление камеры: Y, м"},
  };
  const QRgb error = qRgb(0xE0, 0x40, 0x40);  // the system look's error colour
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCameraAction action = *MakeAction("A", 1000, 1);
    const TCameraAction before = action;
    std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
    QStringList messages;
    OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
      // A valid change made beside the refused one. The caption must still be A at the end, which
      // shows that a refusal stores no part of the dialog.
      Type(Edit(d, 1), "renamed");
      Type(Edit(d, c.field), QString::fromUtf8(c.text));
      // The mark for these texts comes with OK and not with typing, so no pixel may have the error
      // colour yet.
      EXPECT_EQ(PixelsOfColor(Edit(d, c.field), error), 0);
      {
        MessageCatcher catcher;
        QTest::mouseClick(Button(d, 1), Qt::LeftButton);
        // Copied because the catcher ends with this block, while the texts are compared after the
        // dialog has closed.
        messages = catcher.texts;
        // Guards the index below when no box came; the number of messages is checked after
        // Execute.
        if (!catcher.titles.isEmpty()) {
          EXPECT_EQ(catcher.titles[0], Ru("Действие"));
        }
      }
      EXPECT_TRUE(d->isVisible());
      for (int field = 1; field <= 9; ++field) EXPECT_EQ(d->IsFieldMarked(field), field == c.field) << field;
      // Asks for more than a few stray pixels, so the mark has to be visible on the field and not
      // just recorded by the dialog.
      EXPECT_GT(PixelsOfColor(Edit(d, c.field), error), 20);
      // Typing again takes the mark away; Enter is OK again and refused again.
      QTest::keyClicks(Edit(d, c.field), "x");
      EXPECT_FALSE(d->IsFieldMarked(c.field));
      EXPECT_EQ(PixelsOfColor(Edit(d, c.field), error), 0);
      {
        MessageCatcher catcher;
        QTest::keyClick(Edit(d, c.field), Qt::Key_Return);
        EXPECT_EQ(catcher.texts.size(), 1);
      }
      EXPECT_TRUE(d->IsFieldMarked(c.field));
      // The dialog is still open after two refusals. Without Cancel its loop would go on and
      // Execute would not return.
      QTest::mouseClick(Button(d, 2), Qt::LeftButton);
    });
    EXPECT_FALSE(dialog->Execute(action));
    ASSERT_EQ(messages.size(), 1);
    // The form of arg with two arguments replaces both places in one pass, so the inserted field
    // name is not searched for further places.
    EXPECT_EQ(messages[0], Ru(c.message).arg(Ru(c.fieldName), QString::fromUtf8(c.text)));
    EXPECT_EQ(action.Caption, "A");
    EXPECT_EQ(action.Time, before.Time);
    EXPECT_EQ(action.Duration, before.Duration);
    EXPECT_TRUE(SamePose(action.Params.asSetPos, before.Params.asSetPos));
  }
}

TEST_F(DialogTest, ACorrectedFieldIsTakenAndTheFirstRefusedOneIsNamed) {
  TCameraAction action = *MakeAction("A", 1000, 1);
  std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    // Two fields are wrong at once. Both get marked, but there is one message and it names the
    // lower numbered field, the duration.
    Type(Edit(d, 3), "0");
    Type(Edit(d, 8), "abc");
    {
      MessageCatcher catcher;
      QTest::mouseClick(Button(d, 1), Qt::LeftButton);
      ASSERT_EQ(catcher.texts.size(), 1);
      EXPECT_TRUE(catcher.texts[0].contains(Ru("«Длительность»"))) << catcher.texts[0].toStdString();
    }
    EXPECT_TRUE(d->IsFieldMarked(3));
    EXPECT_TRUE(d->IsFieldMarked(8));
    // With the duration corrected, the next OK clears its mark and moves the message on to field
    // 8.
    Type(Edit(d, 3), "2.5");
    {
      MessageCatcher catcher;
      QTest::mouseClick(Button(d, 1), Qt::LeftButton);
      ASSERT_EQ(catcher.texts.size(), 1);
      EXPECT_TRUE(catcher.texts[0].contains(Ru("«Направление камеры: Y, м»"))) << catcher.texts[0].toStdString();
    }
    EXPECT_FALSE(d->IsFieldMarked(3));
    Type(Edit(d, 8), "-7,25");
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
  });
  ASSERT_TRUE(dialog->Execute(action));
  EXPECT_EQ(action.Duration, 2500);
  EXPECT_EQ(action.Params.asSetPos.txyz.z, -7.25f);
}

// A stored show keeps what the dialog would refuse until the field is changed.
TEST_F(DialogTest, StoredValuesTheDialogWouldRefuseAreKeptWhenNotEdited) {
  TCameraAction action = *MakeAction("A", 1000, 1);
  // Each of these three values would be refused if typed: a duration of zero, a coordinate beyond
  // 1000000 and a value that is not a number. Only the caption is edited, so OK must not examine
  // them.
  action.Duration = 0;
  action.Params.asSetPos.pxyz.x = 5e7f;
  action.Params.asSetPos.txyz.y = std::numeric_limits<float>::quiet_NaN();
  const TCameraAction before = action;
  std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    Type(Edit(d, 1), "renamed");
    // Records an unwanted message and also closes it, so a failure shows up as a failed check and
    // does not leave the test waiting.
    MessageCatcher catcher;
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
    EXPECT_TRUE(catcher.texts.isEmpty());
  });
  ASSERT_TRUE(dialog->Execute(action));
  EXPECT_EQ(action.Caption, "renamed");
  EXPECT_EQ(action.Duration, 0);
  EXPECT_TRUE(SamePose(action.Params.asSetPos, before.Params.asSetPos));
}

// OK writes a field back only when its text was changed: renaming, or nothing
// at all, leaves every other value to the bit, whatever its shown text rounds.
TEST_F(DialogTest, OkWithoutEditsKeepsEveryValueToTheBit) {
  // The fixed seed repeats the same values on each run, so the format and round named in a failure
  // can be reproduced.
  std::mt19937 random(20);
  // The range reaches past 99999.5, so some coordinates are shown in exponent form with only five
  // digits left.
  std::uniform_real_distribution<float> coordinate(-2e5f, 2e5f);
  // Up to 23:59:59.999, the last millisecond of a day.
  std::uniform_int_distribution<int32_t> ms(0, 86399999);
  for (uint8_t format = 0; format <= 6; ++format) {
    host->editor().SetTimeFormat(format);
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(testing::Message() << "format " << int(format) << " round " << round);
      TCameraAction action = *MakeAction("A", ms(random), 1);
      action.Duration = ms(random);
      action.Motion = static_cast<TCameraMotion>(round % 4);
      // Walks the pose as six floats in a row: position x, y, z, then target x, y, z. This relies
      // on the two points being adjacent without gaps, and index 1 is the camera height.
      float* pose = &action.Params.asSetPos.pxyz.x;
      for (int k = 0; k < 6; ++k) pose[k] = coordinate(random);
      // Plants one value per round that its text cannot carry. In odd rounds 12.345678 is shown as
      // 12.35; in even rounds 123456.7 is shown as 1.2346E+05, which would read back as 123460.
      pose[round % 6] = round % 2 ? 12.345678f : 123456.7f;
      const TCameraAction before = action;
      const bool rename = round % 2 == 0;
      std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
      // The random height is negative in some rounds, and then OK raises a question. The answer
      // has to be armed before the click on OK, because the click does not return until the box is
      // closed.
      const bool belowGround = action.Params.asSetPos.pxyz.y < 0;
      OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
        if (rename) Type(Edit(d, 1), "renamed");
        // A camera under the ground is asked about first, and kept so.
        if (belowGround)
          OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        QTest::mouseClick(Button(d, 1), Qt::LeftButton);
      });
      ASSERT_TRUE(dialog->Execute(action));
      EXPECT_EQ(action.Caption, rename ? QStringLiteral("renamed") : QStringLiteral("A"));
      EXPECT_EQ(action.Time, before.Time);
      EXPECT_EQ(action.Duration, before.Duration);
      EXPECT_EQ(action.Motion, before.Motion);
      EXPECT_TRUE(SamePose(action.Params.asSetPos, before.Params.asSetPos));
    }
  }
}

// A camera height below 0: the field is marked while it is, and OK asks
// "the camera would be under the ground" first; No keeps the dialog open.
TEST_F(DialogTest, CameraBelowTheGroundIsMarkedAndAskedAboutBeforeOk) {
  // One height and the expected course of events: marked is the state before OK, answer is the
  // button pressed in the question, and stored is what Execute returns. The last height is
  // compared only where stored is true, so the 0 in the refused case is not used.
  struct Case {
    float storedHeight;
    const char* typed;  // nullptr: not edited
    bool marked;
    const char* answer;  // "yes", "no", or nullptr: no question
    bool stored;
    float height;
  };
  const Case cases[] = {
      {-12.1f, nullptr, true, "no", false, 0},  // as the 3D view's orbit left it: asked, refused
      {-12.1f, nullptr, true, "yes", true, -12.1f},
      {5, "-0,5", true, "yes", true, -0.5f},
      {-3, "0", false, nullptr, true, 0},      // corrected: ground level is fine
      {5, nullptr, false, nullptr, true, 5},
      {5, "1e-3", false, nullptr, true, 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.storedHeight << " " << (c.typed ? c.typed : "-"));
    TCameraAction action = *MakeAction("A", 1000, 1);
    action.Params.asSetPos = {{1, c.storedHeight, 2}, {3, 0, 4}};
    std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
    bool markedShown = false, asked = false;
    QString question;
    OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
      if (c.typed) Type(Edit(d, 6), c.typed);
      // Read before OK is pressed, so it shows that the mark follows from the height alone and
      // does not wait for a refusal.
      markedShown = d->IsFieldMarked(6);
      if (c.answer) {
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
          asked = true;
          question = box->text();
          box->button(QString(c.answer) == "yes" ? QMessageBox::Yes : QMessageBox::No)->click();
        });
      }
      QTest::mouseClick(Button(d, 1), Qt::LeftButton);
      // Refused: still open, the height field to correct.
      if (d->isVisible()) {
        EXPECT_TRUE(d->IsFieldMarked(6));
        // After No the dialog remains open. Closing it here ends the loop and makes Execute return
        // false, as the case expects.
        d->reject();
      }
    });
    EXPECT_EQ(dialog->Execute(action), c.stored);
    EXPECT_EQ(markedShown, c.marked);
    // Catches both errors: a question that did not come, and one that came for a height at or
    // above the ground.
    EXPECT_EQ(asked, c.answer != nullptr);
    if (c.answer) {
      EXPECT_TRUE(question.contains(QString::fromUtf8("под землёй"))) << question.toStdString();
    }
    if (c.stored) {
      EXPECT_FLOAT_EQ(action.Params.asSetPos.pxyz.y, c.height);
    }
  }
}

// "Текущее положение" changes all six fields: OK takes the host camera's pose
// itself, not its two-decimal texts; a field typed afterwards takes the text.
TEST_F(DialogTest, CurrentPositionIsTakenExactlyAsTheCameraHasIt) {
  // These values change when shown: 10.123456 appears as 10.12 and 123456.7 as 1.2346E+05. The
  // exact comparisons below fail if OK reads the texts of the untouched fields.
  skylance::CameraPose pose;
  pose.Position = {10.123456f, 2.987654f, -45.00001f};
  pose.Target = {123456.7f, 1.5f, -0.001f};
  // Replaces the fixture's pose after the form was made, so the dialog must ask the host for the
  // camera and not use an earlier pose.
  host->SetCamera(pose);
  for (bool typeAfter : {false, true}) {
    SCOPED_TRACE(typeAfter);
    TCameraAction action = *MakeAction("A", 1000, 1);
    std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
    OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
      QTest::mouseClick(Button(d, 3), Qt::LeftButton);
      // Only field 5 is typed over. It must take 7.5 while the other five keep the camera's exact
      // values, so the two sources are told apart field by field.
      if (typeAfter) Type(Edit(d, 5), "7.5");
      QTest::mouseClick(Button(d, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(dialog->Execute(action));
    const TCameraPos& p = action.Params.asSetPos;
    EXPECT_EQ(p.pxyz.x, 10.123456f);
    EXPECT_EQ(p.pxyz.y, 2.987654f);
    EXPECT_EQ(p.pxyz.z, typeAfter ? 7.5f : -45.00001f);
    EXPECT_EQ(p.txyz.x, 123456.7f);
    EXPECT_EQ(p.txyz.y, 1.5f);
    EXPECT_EQ(p.txyz.z, -0.001f);
  }
}

// A time typed as any of the seven formats shows a time is read as that time.
TEST_F(DialogTest, ATimeInEachFormatIsTaken) {
  for (uint8_t format = 0; format <= 6; ++format) {
    SCOPED_TRACE(int(format));
    host->editor().SetTimeFormat(format);
    TCameraAction action = *MakeAction("A", 1000, 1);
    // Written in the format just set on the host, so the text differs from round to round. The sum
    // is 3600000 + 120000 + 3000 + 500 ms.
    const QString typed = TimeToText(3723500);  // 1:02:03.5
    std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
    OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
      Type(Edit(d, 2), typed);
      Type(Edit(d, 3), typed);
      QTest::mouseClick(Button(d, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(dialog->Execute(action));
    EXPECT_EQ(action.Time, TextToTime(typed));
    EXPECT_EQ(action.Duration, TextToTime(typed));
    // A format without fractions loses the half second, so the result may differ from 3723500 by
    // up to 500 ms. The two checks above compare with what the text itself says.
    EXPECT_NEAR(action.Time, 3723500, 500);
  }
}

// Whatever is typed into every field, OK either stores what the tolerant
// conversion reads, with coordinates finite and a duration above zero, or
// keeps the dialog open with a message and the action untouched.
TEST_F(DialogTest, OddTextsInEveryFieldAreStoredAsTheyConvertOrRefused) {
  const QString odd[] = {
      QStringLiteral("99999999999999999999"), QStringLiteral("-99999999999"), QStringLiteral("1e309"),
      QStringLiteral("-1e-309"), QStringLiteral("::::"), QStringLiteral("99:99:99:99:99"), QStringLiteral("1.2.3,4"),
      QString::fromUtf8("\u0663\u0664"),  // digits of another script
      QString::fromUtf8("\xF0\x9F\x8E\x86 12"), QString(5000, QLatin1Char('9')), QStringLiteral("nan"),
      QStringLiteral("-inf"), QStringLiteral(" "), QStringLiteral("0x10"), QStringLiteral("12"), QStringLiteral("7,5"),
  };
  for (uint8_t format : {uint8_t(0), uint8_t(3), uint8_t(6)}) {
    host->editor().SetTimeFormat(format);
    for (const QString& text : odd) {
      // Shortened because one of the texts is 5000 digits long.
      SCOPED_TRACE(testing::Message() << "format " << int(format) << " text " << text.left(20).toStdString());
      TCameraAction action = *MakeAction("A", 1000, 1);
      const TCameraAction before = action;
      std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
      bool refused = false;
      OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
        // The same text goes into all eight fields, so OK can succeed only if it reads both as a
        // time and as a coordinate. A text such as 12 passes as 12 s and 12 m.
        for (int field = 2; field <= 9; ++field) Edit(d, field)->setText(text);
        MessageCatcher messages;
        QTest::mouseClick(Button(d, 1), Qt::LeftButton);
        refused = !messages.texts.isEmpty();
        if (refused) {
          EXPECT_TRUE(d->isVisible());
          QTest::mouseClick(Button(d, 2), Qt::LeftButton);
        }
      });
      const bool stored = dialog->Execute(action);
      // The editor's own reading of the time, a comma taken as its point.
      const QString pointed = QString(text).replace(u',', u'.');
      // The duration sets the stricter rule for times, above zero, and the coordinates add the
      // limit on size. Each reading is tested before its value is taken, so the order of the terms
      // matters: a text that cannot be read ends the expression before it is dereferenced.
      const bool readable = ReadTime(pointed) && *ReadTime(pointed) > 0 && ReadFloatText(text) &&
                            std::fabs(*ReadFloatText(text)) <= MaxTypedCoordinate;
      EXPECT_EQ(stored, readable);
      // Ties the two outcomes together: a text is either stored without a message or refused with
      // one, with no silent refusal.
      EXPECT_EQ(refused, !readable);
      if (stored) {
        EXPECT_EQ(action.Time, TextToTime(pointed));
        EXPECT_EQ(action.Duration, TextToTime(pointed));
        EXPECT_EQ(action.Params.asSetPos.pxyz.x, float(StrToFloatZero(text)));
      } else {
        EXPECT_EQ(action.Time, before.Time);
        EXPECT_TRUE(SamePose(action.Params.asSetPos, before.Params.asSetPos));
      }
    }
  }
}

TEST_F(DialogTest, CloseBoxAndEscapeCancel) {
  // The first pass closes the dialog as its close box does, the second presses Escape in a field.
  // Both must drop the caption and the coordinate typed before.
  for (int way = 0; way < 2; ++way) {
    TCameraAction action = *MakeAction("A", 1000, 1);
    std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
    OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
      Type(Edit(d, 1), "changed");
      Type(Edit(d, 4), "99");
      if (way == 0)
        d->close();
      else
        QTest::keyClick(Edit(d, 4), Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog->Execute(action));
    EXPECT_EQ(action.Caption, "A");
    EXPECT_EQ(action.Params.asSetPos.pxyz.x, 1.0f);
  }
}

TEST_F(DialogTest, EnterInAFieldIsOkAndTheMotionIsTheChosenItem) {
  TCameraAction action = *MakeAction("A", 1000, 1);
  std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    // End moves the list to its last item, index 4, which is the smooth motion. Enter goes to the
    // caption field afterwards and works as OK because Button1 is the default button.
    Motion(d)->setFocus();
    QTest::keyClick(Motion(d), Qt::Key_End);
    QTest::keyClick(Edit(d, 1), Qt::Key_Return);
  });
  EXPECT_TRUE(dialog->Execute(action));
  EXPECT_EQ(action.Motion, cmSmooth);
}

// Choosing any of the five motions while editing an action of any of them
// stores the chosen one, the first item ("равномерный") included.
TEST_F(DialogTest, EveryMotionCanBeChosenFromEveryOther) {
  for (int from = 0; from < 5; ++from)
    for (int to = 0; to < 5; ++to) {
      SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
      TCameraAction action = *MakeAction("A", 1000, 1);
      action.Motion = static_cast<TCameraMotion>(from);
      std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
      OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
        // Checks the way in before the way out: the stored motion must first appear as the item of
        // the same index. Pairs with equal numbers also cover an OK that changes nothing.
        EXPECT_EQ(Motion(d)->currentIndex(), from);
        Motion(d)->setCurrentIndex(to);
        QTest::mouseClick(Button(d, 1), Qt::LeftButton);
      });
      ASSERT_TRUE(dialog->Execute(action));
      EXPECT_EQ(int(action.Motion), to);
    }
}

// Beside the motion list the dialog says when the chosen older law runs
// back or overshoots on a move of the typed length, and only then.
TEST_F(DialogTest, SaysWhenAnOlderLawRunsBackOnALongMove) {
  // The limits are tried from both sides: motion 1 is fine at 4 s and warns at 4.01, motion 3 is
  // fine at 8 s and warns at 8.02. Motions 0 and 4 stay without a warning even at 20 s.
  const struct {
    int motion;
    const char* duration;
    bool warns;
  } cases[] = {
      {0, "0:00:20", false}, {1, "0:00:04", false}, {1, "0:00:04.01", true}, {2, "0:00:10", true},
      {3, "0:00:08", false}, {3, "0:00:08.02", true}, {3, "0:00:20", true},  {4, "0:00:20", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.motion << " " << c.duration);
    TCameraAction action = *MakeAction("A", 1000, 1);
    std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
    OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
      auto* warning = d->findChild<QLabel*>(QStringLiteral("MotionWarning"));
      ASSERT_TRUE(warning);
      Motion(d)->setCurrentIndex(c.motion);
      // Selects the old text so that the keys replace it. The warning is checked straight after
      // the typing and before any button, so it has to follow the field as it changes.
      Edit(d, 3)->selectAll();
      QTest::keyClicks(Edit(d, 3), QString::fromLatin1(c.duration));
      EXPECT_EQ(warning->isVisible(), c.warns);
      if (c.warns) {
        EXPECT_EQ(warning->text(), Ru("На таком долгом ходе режим отходит назад или проскакивает"));
        // Nothing of the label is cut at the dialog's edge.
        EXPECT_LE(warning->fontMetrics().horizontalAdvance(warning->text()), warning->width());
      }
      QTest::mouseClick(Button(d, 2), Qt::LeftButton);
    });
    // The result is ignored: each case is cancelled and only the label matters here.
    dialog->Execute(action);
  }
}

TEST_F(DialogTest, AStoredMotionOutsideTheListIsKeptUnlessOneIsChosen) {
  TCameraAction action = *MakeAction("A", 1000, 1);
  // 200 has no item, so the list shows no selection at index -1. OK must take that as unchanged
  // and not store -1 or the first item.
  action.Motion = static_cast<TCameraMotion>(200);
  std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    EXPECT_EQ(Motion(d)->currentIndex(), -1);
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
  });
  EXPECT_TRUE(dialog->Execute(action));
  EXPECT_EQ(int(action.Motion), 200);
}

TEST_F(DialogTest, MegabyteCaptionIsStoredAndSavedWhole) {
  // 1 << 20 is 1048576 characters. A QLineEdit holds 32767 by default and cuts longer texts, so
  // the dialog must raise that limit.
  const QString caption(1 << 20, QLatin1Char('c'));
  TCameraAction action = *MakeAction("A", 1000, 1);
  // A distinct ending makes a cut text recognisable, as a shorter run of the same letter would
  // look alike.
  action.Caption = caption + QStringLiteral("end");
  std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(form.get()));
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    // Typed at the end of what is there.
    Edit(d, 1)->setFocus();
    QTest::keyClick(Edit(d, 1), Qt::Key_End);
    QTest::keyClicks(Edit(d, 1), "!");
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
  });
  ASSERT_TRUE(dialog->Execute(action));
  EXPECT_EQ(action.Caption, caption + QStringLiteral("end!"));

  // Sends the caption on through saving and loading, so a length limit in the stored form would
  // show as well. The list gets a copy, since it takes ownership of what is added.
  TCameraActionList list;
  list.Add(std::make_unique<TCameraAction>(action));
  skylance::DataFile file;
  SaveScenario(list, &file);
  TCameraActionList loaded;
  LoadScenario(loaded, &file);
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded[0].Caption, caption + QStringLiteral("end!"));
}

// Counts the modal dialogs that open and closes each at once.
class ModalCounter {
 public:
  ModalCounter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // Unlike the message catcher this takes any modal widget, both the action dialog and a
      // question box. Closing counts as cancelling, so the scenario stays as it was, and a closed
      // dialog is gone before the next tick could count it again.
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ++count;
        modal->close();
      }
    });
    timer_.start(5);
  }
  int count = 0;

 private:
  QTimer timer_;
};

TEST_F(DialogTest, DoubleClickEditsOnlyWhileTheCommandIsEnabled) {
  form->Actions().Add(MakeAction("A", 1000, 1));
  form->resize(900, 600);
  form->show();
  // Rows have a usable place on screen only once the window is shown, and the clicks below are
  // aimed at such a place.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  const struct {
    bool playing, editable;
    int dialogs;
  } cases[] = {{true, true, 0}, {false, false, 0}, {false, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "playing " << c.playing << " editable " << c.editable);
    // The selection and its idle update run under the host state left by the previous case. The
    // command's state is therefore out of date in both directions: enabled before the first case,
    // which must open nothing, and disabled before the last, which must open the dialog.
    form->RefreshData();
    SelectRow(0);
    // The host changes its state without an idle update in between.
    host->editor().SetPlaying(c.playing);
    host->project().SetEditable(c.editable);
    ModalCounter counter;
    const QPoint at = RowRect(0).center();
    QTest::mouseClick(form->List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->List()->viewport(), Qt::LeftButton, {}, at);
    // Runs the event loop for several of the counter's 5 ms ticks, so a dialog that opens late is
    // still counted.
    QTest::qWait(20);
    EXPECT_EQ(counter.count, c.dialogs);
  }
}

TEST_F(DialogTest, KeysOfTheListRunTheirCommandsOnlyWhileEnabled) {
  // The modal opened by Delete counts the same as the action dialog. F2 is included as a key that
  // must open nothing even while the commands are enabled.
  const struct {
    Qt::Key key;
    bool playing;
    int dialogs;
  } cases[] = {
      {Qt::Key_Insert, false, 1}, {Qt::Key_Return, false, 1}, {Qt::Key_Enter, false, 1}, {Qt::Key_Delete, false, 1},
      {Qt::Key_Insert, true, 0},  {Qt::Key_Return, true, 0},  {Qt::Key_Delete, true, 0},  {Qt::Key_F2, false, 0},
  };
  form->Actions().Add(MakeAction("A", 1000, 1));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " playing " << c.playing);
    // Undoes the playing state of the previous case before the row is selected, so each case
    // begins with enabled commands. Playing is switched on only after the idle update, and the key
    // must respect it all the same.
    host->editor().SetPlaying(false);
    form->RefreshData();
    SelectRow(0);
    host->editor().SetPlaying(c.playing);
    ModalCounter counter;
    QTest::keyClick(form->List(), c.key);
    QTest::qWait(20);
    EXPECT_EQ(counter.count, c.dialogs);
    EXPECT_EQ(form->Actions().Count(), 1);  // every dialog was cancelled
  }
}

TEST_F(DialogTest, TimeColumnsFitTheirHeaderAndAFullTimeText) {
  form->Actions().Add(MakeAction("A", 86399999, 1));
  // 86399999 ms is 23:59:59.999, so hours, minutes and seconds all have two digits and the text is
  // as wide as a time within one day gets.
  form->Actions()[0].Duration = 86399999;
  for (uint8_t format = 0; format <= 6; ++format) {
    SCOPED_TRACE(int(format));
    host->editor().SetTimeFormat(format);
    // The cells must be written anew after the format changes, since the widths are compared with
    // the texts of the current format.
    form->RefreshData();
    const QFontMetrics metrics = form->List()->fontMetrics();
    for (int column = 0; column < 2; ++column) {
      // The 8 pixels leave room for the cell's margins, without which a text that just fits would
      // be drawn shortened.
      EXPECT_GE(form->List()->columnWidth(column), metrics.horizontalAdvance(Cell(0, column)) + 8);
      EXPECT_GE(form->List()->columnWidth(column), form->List()->header()->sectionSizeHint(column));
    }
  }
}

}  // namespace
