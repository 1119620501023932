// The main window's parts, in-process under the offscreen platform, with a
// host of their own and no plug-ins.

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTimer>
#include <QFile>
#include <QDir>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>
#include <memory>

#include "MainWindow.h"
#include "PreviewView.h"
#include "SettingsDialog.h"
#include "TestSupport.h"
#include "TimeLinePanel.h"
#include "core/IniSettings.h"
#include "host/EventsConst.h"

using namespace skylance;
using namespace skylance::app;
using hostapp_test::EventCounter;

namespace {

// Drives a real MainWindow over a real Host, with a fresh pair for each test in a temporary root
// folder. A test acts through one side, such as a click, key, menu action or host call, and then
// checks the others: the widgets, the host's state, the settings file and the number of events
// raised. Counting events shows that a change made on one side reaches the other without echoing
// back. Modal dialogs run their own event loop inside the call that opens them, so a timer started
// beforehand has to answer them. The host is built before the window and outlives it.
class MainWindowTest : public ::testing::Test {
 protected:
  // Runs once, before the first test: Qt needs its application object before any widget can be
  // made.
  static void SetUpTestSuite() { hostapp_test::App(); }

  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs; resetting the pointers
    // that are still null does nothing.
    ASSERT_TRUE(dir_.isValid());
    root_ = hostapp_test::MakeRoot(dir_);
    HostOptions options;
    // The language is fixed because the tests compare captions literally, in Russian. The window
    // gets the same language as the host.
    options.LanguageId = LanguageRussian;
    options.RootFolder = root_;
    host_ = std::make_unique<Host>(options);
    window_ = std::make_unique<MainWindow>(*host_, LanguageRussian);
  }
  // The window goes first because it was built on *host_. A test that has already dropped the
  // window itself is fine, since a second reset does nothing.
  void TearDown() override {
    window_.reset();
    host_.reset();
  }

  // The ASSERT only leaves this helper when it fails; the calling test records the failure and
  // carries on.
  void ShowWindow() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // A red shell 20 m in front of the default camera.
  void AddShell(TColor color, double x, double y) {
    // Each call adds a model of its own, so two shells never share one. The colour has red in its
    // low byte: 0x000000FF is red, 0x0000FF00 green.
    ShellModel* model = host_->project().AddModel(QStringLiteral("Салют 30 мм"), color);
    host_->project().AddShell(model, x, y);
    // Announced only after both the model and the shell are in, so listeners see the finished
    // project.
    host_->ProjectChanged();
  }

  // Declared first and so destroyed last, which keeps the folder on disk for as long as the host
  // and the window exist.
  QTemporaryDir dir_;
  // Kept so that a test can start a second host over the same folder and settings file.
  QString root_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<MainWindow> window_;
};

// A plug-in window callback that counts its calls.
struct WindowCalls {
  // The handler is bound to this object's address, so the object must stay alive for as long as
  // the callback can come.
  int count = 0;
  void Handle(IPluginWindow*) { ++count; }
};

TEST_F(MainWindowTest, SliderMovesTheEditorTimeAndTheEditorMovesTheSlider) {
  EventCounter timeLine(host_->events(), evEditorTimeLineChanged);
  timeLine.recordInt = true;
  TimeLinePanel* panel = window_->TimeLine();
  // Format 3 shows milliseconds, which the label check below relies on: 12345 ms reads
  // 0:00:12.345.
  host_->editor().SetTimeFormat(3);

  panel->Slider()->setValue(12345);
  // Exactly one event: the editor's change comes back to the slider but must not go round again.
  EXPECT_EQ(timeLine.count, 1);
  EXPECT_EQ(timeLine.lastInt, 12345);
  EXPECT_EQ(host_->editor().GetCurrentTime(), 12345);
  EXPECT_TRUE(panel->TimeLabel()->text().startsWith(QStringLiteral("0:00:12.345 / ")))
      << panel->TimeLabel()->text().toStdString();

  // The editor moved by someone else: the slider follows without a second event.
  host_->SetCurrentTime(30000);
  EXPECT_EQ(timeLine.count, 2);
  EXPECT_EQ(panel->Slider()->value(), 30000);
  // Beyond the show's length the time line grows.
  host_->SetCurrentTime(90000);
  EXPECT_EQ(timeLine.count, 3);
  // A QSlider clamps its value to its maximum, so the maximum has to be raised before the value is
  // set, or the slider would stick at the old end.
  EXPECT_EQ(panel->Slider()->maximum(), 90000);
  EXPECT_EQ(panel->Slider()->value(), 90000);
}

TEST_F(MainWindowTest, PlayButtonStartsThePlayerAndTheTimerAdvancesTheTime) {
  EventCounter start(host_->events(), evPlayerStart);
  EventCounter timeLine(host_->events(), evEditorTimeLineChanged);
  TimeLinePanel* panel = window_->TimeLine();
  panel->Slider()->setValue(1000);
  // Moving the slider has already raised an event, so the frames are counted from here.
  const int before = timeLine.count;

  QTest::mouseClick(panel->PlayButton(), Qt::LeftButton);
  EXPECT_EQ(start.count, 1);
  // The start time in milliseconds travels in the data pointer itself; it is a number and must not
  // be dereferenced.
  EXPECT_EQ(reinterpret_cast<intptr_t>(start.lastData), 1000);
  EXPECT_TRUE(host_->editor().IsPlaying());
  EXPECT_TRUE(panel->IsPlaying());
  EXPECT_EQ(panel->PlayButton()->text(), QStringLiteral("Остановить"));

  // Three frame intervals and 40 ms of slack, while only two steps are asked for below, because
  // timers may fire late on a busy machine.
  QTest::qWait(3 * TimeLinePanel::FrameInterval + 40);
  EXPECT_GE(timeLine.count - before, 2);
  EXPECT_GT(host_->editor().GetCurrentTime(), 1000);

  QTest::mouseClick(panel->PlayButton(), Qt::LeftButton);
  EXPECT_FALSE(host_->editor().IsPlaying());
  EXPECT_FALSE(panel->IsPlaying());
  // Taken after the stop; two more intervals must then pass without a single time event.
  const int stopped = timeLine.count;
  QTest::qWait(2 * TimeLinePanel::FrameInterval + 20);
  EXPECT_EQ(timeLine.count, stopped);

  // Playing reaches the end of the show and stops there.
  panel->SetShowLength(2000);
  // Leaves 10 ms to play, so the end comes within the five intervals waited below.
  panel->Slider()->setValue(1990);
  panel->StartPlaying();
  QTest::qWait(5 * TimeLinePanel::FrameInterval);
  EXPECT_FALSE(panel->IsPlaying());
  // Exactly the show's length: the last step is cut off at the end and does not run past it.
  EXPECT_EQ(host_->editor().GetCurrentTime(), 2000);
}

TEST_F(MainWindowTest, SettingsDialogListsColoursAndRaisesSetupLeaveOnceEitherWay) {
  EventCounter leave(host_->events(), evSystemSetupLeave);
  // Registered before the dialog is created, so it shows up as the third row, after the two axis
  // colours.
  host_->styles().Register(QStringLiteral("План размещения"), QStringLiteral("DefaultGridColor"),
                           QStringLiteral("Цвет координатной сетки"), 0x00C0C0C0);
  {
    std::unique_ptr<SettingsDialog> dialog(window_->CreateSettingsDialog());
    // The unique_ptr owns the dialog here, so Qt must not delete it on closing as well.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_EQ(dialog->RowCount(), 3);
    EXPECT_EQ(dialog->RowCaption(0), QStringLiteral("Ось X"));
    EXPECT_EQ(dialog->RowCaption(2), QStringLiteral("Цвет координатной сетки"));
    EXPECT_EQ(dialog->List()->topLevelItem(2)->text(1), QStringLiteral("#c0c0c0"));
    // open() returns at once, unlike exec(), so the test can go on working the dialog.
    dialog->open();
    dialog->SetRowColor(2, QColor(255, 0, 0));
    // Changing a row does not yet leave the setup; only closing the dialog does.
    EXPECT_EQ(leave.count, 0);
    dialog->accept();
    EXPECT_EQ(leave.count, 1);
  }
  // The dialog has been destroyed by now, and its destructor must not report the leaving a second
  // time after accept() did.
  EXPECT_EQ(leave.count, 1);
  // Red is stored in the low byte, so QColor(255, 0, 0) becomes 0x000000FF, and the settings file
  // holds it as a dollar sign and eight hex digits. The grey registered above has three equal
  // bytes and would not show a swapped order.
  EXPECT_EQ(host_->styles().Color(QStringLiteral("План размещения"), QStringLiteral("DefaultGridColor")), 0x000000FFu);
  EXPECT_EQ(IniReadValue(host_->SettingsFileName(), QStringLiteral("План размещения"), QStringLiteral("DefaultGridColor"))
                .value_or(QString()),
            QStringLiteral("$000000FF"));

  // Cancelled: the setup is still left, nothing is written.
  {
    std::unique_ptr<SettingsDialog> dialog(window_->CreateSettingsDialog());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    dialog->SetRowColor(0, QColor(1, 2, 3));
    dialog->reject();
  }
  EXPECT_EQ(leave.count, 2);
  // QColor(1, 2, 3) would be stored as 0x00030201, with blue 3 on top and red 1 at the bottom;
  // finding that value would mean the cancelled edit had been kept.
  EXPECT_NE(host_->styles().Color(QStringLiteral("3D вид"), QStringLiteral("AxisX")), 0x00030201u);

  // Gone without being closed (its parent went first): the setup is left all the same.
  delete window_->CreateSettingsDialog();
  EXPECT_EQ(leave.count, 3);
}

TEST_F(MainWindowTest, PluginWindowsBecomeDocksThatReportVisibilityAndSize) {
  WindowCalls calls;
  EventCounter changed(host_->events(), evWindowsChanged);
  ComPtr<IPluginWindow> window = ComPtr<IPluginWindow>::Adopt(host_->windows().CreatePluginWindow(
      WideString(QStringLiteral("testwin")).Bstr(), nullptr, TWindowHandler::Bind<&WindowCalls::Handle>(&calls)));
  ASSERT_TRUE(window);
  // The dock is found by the name the window was created with, not by its caption, which is set
  // only afterwards.
  QDockWidget* dock = window_->DockFor(QStringLiteral("testwin"));
  ASSERT_NE(dock, nullptr);
  window->SetCaption(WideString(QStringLiteral("Управление камерой")).Bstr());
  EXPECT_EQ(dock->windowTitle(), QStringLiteral("Управление камерой"));
  // The handle the plug-in gets is that of the dock's inner widget, not of the dock with its title
  // bar.
  EXPECT_EQ(THandle(dock->widget()->winId()), window->GetHandle());

  ShowWindow();
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(changed.count, 1);
  // The number of calls during the first layout is not fixed, so later checks compare against this
  // count.
  const int resized = calls.count;
  EXPECT_GE(resized, 1);  // laid out into the dock

  window_->resizeDocks({dock}, {dock->width() + 60}, Qt::Horizontal);
  // The new dock width takes effect when the layout events are handled, so they are run before the
  // size is compared.
  QApplication::processEvents();
  EXPECT_GT(calls.count, resized);
  EXPECT_EQ(window->GetWidth(), dock->widget()->width());

  dock->hide();
  EXPECT_FALSE(window->IsVisible());
  // Hiding counts as one change of the windows, just as showing did.
  EXPECT_EQ(changed.count, 2);
  // The plug-in's show command brings the dock back.
  window->Show();
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(changed.count, 3);

  // Floating or docking again re-embeds. (The offscreen platform cannot move
  // native child windows between top levels, so only the dock's signal is sent.)
  const int beforeFloat = calls.count;
  emit dock->topLevelChanged(true);
  // The callback comes within the emit, so no events need to be processed before the count is
  // checked.
  EXPECT_EQ(calls.count, beforeFloat + 1);
}

struct CommandCalls {
  int count = 0;
  void Handle(IInterface*) { ++count; }
};

TEST_F(MainWindowTest, PluginsMenuOffersTheCommandsThePluginsAdded) {
  // The pointer is taken once and used throughout: adding a command refills this menu and does not
  // replace it.
  QMenu* menu = window_->PluginsMenu();
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());  // "(нет команд)"

  CommandCalls calls;
  host_->windows().AddCommand(QStringLiteral("Управление камерой"),
                              TCommandHandler::Bind<&CommandCalls::Handle>(&calls));
  // Still one entry: the first real command takes the place of the disabled placeholder and is not
  // listed beside it.
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* action = menu->actions()[0];
  EXPECT_EQ(action->text(), QStringLiteral("Управление камерой"));
  EXPECT_TRUE(action->isEnabled());
  action->trigger();
  EXPECT_EQ(calls.count, 1);
}

TEST_F(MainWindowTest, StylesFollowTheMenuAndTellTheCore) {
  EventCounter styleChanged(host_->events(), evStyleChanged);
  // The two style files in the root folder; the system style is no file and is not in this list,
  // though it is in the menu.
  ASSERT_EQ(window_->Styles().size(), 2u);
  // The menu: the system style and the two files.
  QStringList captions;
  for (QAction* a : window_->StylesMenu()->actions())
    if (!a->isSeparator()) captions << a->text();
  EXPECT_EQ(captions.size(), 3);
  EXPECT_EQ(captions[0], QStringLiteral("Системное"));

  // Chosen by its name, so the test does not depend on the order in which the files are listed.
  const StyleFile dark = window_->Styles()[0].Name.contains(QStringLiteral("Тёмное")) ? window_->Styles()[0]
                                                                                      : window_->Styles()[1];
  QAction* darkAction = nullptr;
  for (QAction* a : window_->StylesMenu()->actions())
    if (a->text() == dark.Name) darkAction = a;
  ASSERT_NE(darkAction, nullptr);
  darkAction->trigger();
  EXPECT_EQ(styleChanged.count, 1);
  EXPECT_EQ(host_->styles().StyleFileName(), dark.FileName);
  // The sheet is set on the window itself, and the core is told the file name, so both have to
  // agree with the chosen file.
  EXPECT_EQ(window_->styleSheet(), dark.Sheet);
  EXPECT_TRUE(darkAction->isChecked());
  // The settings hold the bare file name, without a folder.
  EXPECT_EQ(IniReadValue(host_->SettingsFileName(), "Skylance", "Style").value_or(QString()), "dark.qss");

  // A file that is no style changes nothing.
  QString error;
  EXPECT_FALSE(window_->ApplyStyle(root_ + "skylance.ini", &error));
  EXPECT_FALSE(error.isEmpty());
  // A refused file must leave everything alone: no event, and the dark style still in force.
  EXPECT_EQ(styleChanged.count, 1);
  EXPECT_EQ(host_->styles().StyleFileName(), dark.FileName);

  // An empty name selects the system style. That is a change like any other, so it raises the
  // event and clears the sheet.
  ASSERT_TRUE(window_->ApplyStyle(QString()));
  EXPECT_EQ(styleChanged.count, 2);
  EXPECT_TRUE(host_->styles().StyleFileName().isEmpty());
  EXPECT_TRUE(window_->styleSheet().isEmpty());

  // The remembered choice comes back in the next session.
  IniWriteValue(host_->SettingsFileName(), "Skylance", "Style", "dark.qss");
  // Reads the name just written to the settings and applies it, which takes the window from the
  // system style back to the dark one.
  window_->RestoreStyle();
  EXPECT_EQ(host_->styles().StyleFileName(), dark.FileName);
}

TEST_F(MainWindowTest, LanguageChoiceIsRememberedAndTakesEffectAtTheNextStart) {
  EXPECT_EQ(window_->PluginsMenu()->title(), QStringLiteral("&Модули"));
  QAction* english = nullptr;
  for (QAction* a : window_->LanguageMenu()->actions())
    if (a->text() == QStringLiteral("English")) english = a;
  ASSERT_NE(english, nullptr);
  english->trigger();
  // The language identifier is stored as a decimal number; 1033 is English (United States).
  EXPECT_EQ(IniReadValue(host_->SettingsFileName(), "Skylance", "Language").value_or(QString()), "1033");
  // Never half translated: the window, like the plug-ins, keeps its language
  // for this session and says so.
  EXPECT_EQ(window_->PluginsMenu()->title(), QStringLiteral("&Модули"));
  EXPECT_TRUE(english->isChecked());
  // The box is still there although trigger() has returned, so the notice is opened without
  // blocking and no timer is needed to close it.
  auto* notice = window_->findChild<QMessageBox*>(QStringLiteral("languageNotice"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->text().contains(QStringLiteral("при следующем запуске"))) << notice->text().toStdString();
  notice->close();
  // The notice is the dialog's; nothing of it stays behind in the status line.
  EXPECT_FALSE(window_->StatusText().contains(QStringLiteral("при следующем запуске")))
      << window_->StatusText().toStdString();

  // The next start in English: the host's own texts are all English.
  window_.reset();
  host_.reset();
  HostOptions options;
  // Passed in directly, so this part checks the English texts and not the reading of the stored
  // choice.
  options.LanguageId = LanguageEnglish;
  options.RootFolder = root_;
  host_ = std::make_unique<Host>(options);
  window_ = std::make_unique<MainWindow>(*host_, LanguageEnglish);
  EXPECT_EQ(window_->PluginsMenu()->title(), QStringLiteral("&Plug-ins"));
  EXPECT_EQ(window_->TimeLine()->PlayButton()->text(), QStringLiteral("Play"));
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("New show")));
  QStringList styles;
  for (QAction* a : window_->StylesMenu()->actions())
    if (!a->isSeparator()) styles << a->text();
  EXPECT_EQ(styles, (QStringList{"System", "Light", "Dark"}));
  // Destroyed at the end of the test body, before TearDown drops the window that created it.
  std::unique_ptr<SettingsDialog> dialog(window_->CreateSettingsDialog());
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_EQ(dialog->RowCaption(0), QStringLiteral("X axis"));
  EXPECT_EQ(dialog->RowCaption(1), QStringLiteral("Y axis"));
}

TEST_F(MainWindowTest, TimeFormatFromTheMenuReachesTheTimeLineAndThePlugins) {
  EventCounter changed(host_->events(), evProjectChanged);
  // 83456 ms is 1 minute, 23 seconds and 456 ms, which gives the 0:01:23.456 expected below.
  host_->SetCurrentTime(83456);
  QList<QAction*> formats = window_->TimeFormatMenu()->actions();
  ASSERT_EQ(formats.size(), 7);
  EXPECT_TRUE(formats[0]->isChecked());
  // An entry's place in the menu is the format's number: the fourth entry, index 3, sets format 3.
  // The first is checked at the start.
  formats[3]->trigger();
  EXPECT_EQ(host_->editor().GetTimeFormat(), 3);
  EXPECT_TRUE(formats[3]->isChecked());
  EXPECT_EQ(changed.count, 1);
  // The plug-ins' time text, so that the time line and their lists agree.
  EXPECT_TRUE(window_->TimeLine()->TimeLabel()->text().startsWith(QStringLiteral("0:01:23.456 / ")))
      << window_->TimeLine()->TimeLabel()->text().toStdString();
  EXPECT_TRUE(formats[3]->text().contains(QStringLiteral("Миллисекунды")));
  EXPECT_TRUE(window_->StatusText().contains(QStringLiteral("Миллисекунды")));
}

TEST_F(MainWindowTest, SpacePlaysAndStopsUnlessTheFocusIsInATextField) {
  ShowWindow();
  // Widgets receive the keyboard focus only in an active window, so the window is activated before
  // setFocus().
  QApplication::setActiveWindow(window_.get());
  window_->Preview()->setFocus();
  QTest::keyClick(window_->Preview(), Qt::Key_Space);
  EXPECT_TRUE(window_->TimeLine()->IsPlaying());
  QTest::keyClick(window_->Preview(), Qt::Key_Space);
  EXPECT_FALSE(window_->TimeLine()->IsPlaying());

  // Any text field inside the window will do; the dock is its parent and deletes it.
  auto* edit = new QLineEdit(window_->ShellDock());
  edit->show();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Space);
  EXPECT_FALSE(window_->TimeLine()->IsPlaying());
  // The player was already stopped, so its state alone would not show where the key went. The
  // space in the field proves that it was typed and not swallowed.
  EXPECT_EQ(edit->text(), QStringLiteral(" "));
}

TEST_F(MainWindowTest, ClickOnTheSliderTrackJumpsThere) {
  window_->resize(1000, 700);
  ShowWindow();
  QSlider* slider = window_->TimeLine()->Slider();
  // Three quarters along the track, at mid height. In many styles a plain QSlider moves only one
  // page step towards such a click.
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
  const int value = slider->value();
  // The handle's width and the margins shift the value a little, so a tenth of the range is
  // allowed: with a maximum of 60000, anything from 39000 to 51000 passes.
  EXPECT_NEAR(value, slider->maximum() * 3 / 4, slider->maximum() / 10) << value;
  EXPECT_EQ(host_->editor().GetCurrentTime(), value);
  EXPECT_FALSE(window_->TimeLine()->PlayButton()->toolTip().isEmpty());
  EXPECT_FALSE(slider->toolTip().isEmpty());
}

TEST_F(MainWindowTest, MiddleButtonPansThePreview) {
  ShowWindow();
  PreviewView* preview = window_->Preview();
  // A copy, so that the drag cannot change the pose it is compared with.
  const CameraPose start = host_->Camera();
  const QPoint centre = preview->rect().center();
  QTest::mousePress(preview, Qt::MiddleButton, {}, centre);
  QTest::mouseMove(preview, centre + QPoint(50, 0));
  QTest::mouseRelease(preview, Qt::MiddleButton, {}, centre + QPoint(50, 0));
  // Panning moves the target along with the camera, while orbiting leaves it in place, so the
  // target tells the two apart.
  EXPECT_NE(host_->Camera().Target.x, start.Target.x);
}

TEST_F(MainWindowTest, SmallWindowKeepsThePlayerUsableAndLongMessagesDoNotWidenIt) {
  window_->resize(640, 480);
  ShowWindow();
  // A label normally asks for the width of its whole text, and 2000 characters would push the
  // window far beyond the screen.
  window_->ShowStatus(QString(2000, QLatin1Char('x')));
  QApplication::processEvents();
  // 640 was asked for; the rest is room for the minimum sizes of the window's parts.
  EXPECT_LE(window_->width(), 700);
  // The text is kept whole even though the narrow line cannot show all of it.
  EXPECT_EQ(window_->StatusText().size(), 2000);
  TimeLinePanel* panel = window_->TimeLine();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_GE(panel->Slider()->width(), 100);
  // The play button keeps its icon, the time its whole text.
  EXPECT_GE(panel->PlayButton()->width(), 16);
  EXPECT_GE(panel->PlayButton()->x(), 0);
  // Measured with the label's own font: a narrower label would cut the time off.
  EXPECT_GE(panel->TimeLabel()->width(), panel->TimeLabel()->fontMetrics().horizontalAdvance(panel->TimeLabel()->text()));
  EXPECT_LE(panel->TimeLabel()->geometry().right(), panel->width());
  // Wide again, the button has its text back.
  window_->resize(1400, 900);
  // The button's style follows the new width once the resize events are handled.
  QApplication::processEvents();
  EXPECT_EQ(panel->PlayButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_GE(window_->Preview()->height(), 100);
}

TEST_F(MainWindowTest, StartErrorOpensTheWindowWithAnEmptyShowAndADialog) {
  window_->ReportStartError(QStringLiteral("/tmp/x.skyshow: there is no such file"));
  ShowWindow();
  // The error was reported before the window was shown, so the dialog can only turn up while
  // events run; the wait allows it two seconds.
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 2000));
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(QStringLiteral("x.skyshow")));
  EXPECT_TRUE(box->text().contains(QStringLiteral("пустое шоу")));
  box->close();
  // The error is told in the dialog alone and is not repeated in the status line.
  EXPECT_FALSE(window_->StatusText().contains(QStringLiteral("x.skyshow"))) << window_->StatusText().toStdString();
}

// The key the README promises, on every platform (QKeySequence::SaveAs has
// none on Linux or Windows), shown beside the command in the menu.
TEST_F(MainWindowTest, SaveAsIsCtrlShiftSAndTheMenuShowsIt) {
  auto* saveAs = window_->findChild<QAction*>(QStringLiteral("saveAsAction"));
  ASSERT_NE(saveAs, nullptr);
  EXPECT_TRUE(window_->FileMenu()->actions().contains(saveAs));
  EXPECT_EQ(saveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  EXPECT_EQ(saveAs->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Shift+S"));

  ShowWindow();
  QString asked;
  QTimer closer;
  closer.setInterval(10);
  // The key press below does not return while a modal dialog is open, so only a timer running in
  // the dialog's own loop can close it. It ticks until a dialog is there.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Read before the dialog is closed. If no dialog ever comes, the text stays empty and the
    // check at the end fails.
    asked = dialog->windowTitle();
    dialog->reject();
  });
  closer.start();
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(asked, QStringLiteral("Сохранить как"));
}

// "Save as" is no copy: the show is written under the new name, and the
// editor goes on with that file (its title, the next Ctrl+S); the file it
// came from stays as it was.
TEST_F(MainWindowTest, SaveAsWritesTheNewFileAndGoesOnWithIt) {
  const QString first = dir_.filePath(QStringLiteral("first.skyshow"));
  const QString second = dir_.filePath(QStringLiteral("second.skyshow"));
  AddShell(0x0000FF, 1, 2);
  QString error;
  // Saves straight to the given name, without a dialog, and makes it the current file.
  ASSERT_TRUE(window_->SaveProject(first, &error)) << error.toStdString();
  QFile firstFile(first);
  ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
  // The file's content before "Save as", compared byte for byte at the end.
  const QByteArray firstBytes = firstFile.readAll();
  firstFile.close();
  ShowWindow();
  QTimer answerer;
  answerer.setInterval(10);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->selectFile(second);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast.
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
  });
  answerer.start();
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  // Stopped once the dialog has been answered, so that it cannot answer a later one.
  answerer.stop();
  ASSERT_TRUE(QFileInfo::exists(second));
  EXPECT_EQ(host_->ProjectFileName(), QFileInfo(second).absoluteFilePath());
  EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("second.skyshow"))) << window_->windowTitle().toStdString();
  // A change and Ctrl+S go to the new file.
  host_->project().ShellAt(0)->SetX(5);
  host_->ProjectChanged();
  // The offscreen platform gives the activation back to no window after a dialog.
  window_->activateWindow();
  // Shortcuts work only in the active window; without this wait, Ctrl+S could be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  QFile secondFile(second);
  ASSERT_TRUE(secondFile.open(QIODevice::ReadOnly));
  // The shell was added at x = 1, so a 5 here can only come from the second save.
  EXPECT_EQ(nlohmann::json::parse(secondFile.readAll().toStdString())["shells"][0]["x"], 5.0);
  ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(firstFile.readAll(), firstBytes);
}

// A site picture that cannot be read is said once, in a dialog naming the file
// and the reason; the show opens without it.
TEST_F(MainWindowTest, AnUnreadableSitePictureIsSaidOnceInADialogAndTheShowOpens) {
  // A failed ASSERT leaves only this lambda, not the test. Opening for writing empties an existing
  // file, so a name can be used again.
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write(QStringLiteral("notes.png"), "these are notes, not a picture\n");
  // A PNG whose header promises 40000 x 40000 pixels: far over the reader's limit.
  static const char huge[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x9c\x40\x00\x00\x9c\x40"
      "\x08\x02\x00\x00\x00\xde\x6e\x99\x52\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x60\xa0\x0c"
      "\x00\x00\x00\x40\x00\x01\xb7\x34\x7c\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  // The length is given because the data holds zero bytes, at which a plain string would end; the
  // one subtracted is the literal's closing zero.
  write(QStringLiteral("huge.png"), QByteArray(huge, sizeof huge - 1));
  // A picture cut short after its header.
  write(QStringLiteral("cut.ppm"), "P6\n4 4\n255\nabc");
  // A folder with a picture's name: the path exists, but there is no file to read.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.png")));
  const struct {
    const char* picture;
    const char* reason;
  } cases[] = {
      {"nowhere.png", "файл не найден"},
      {"notes.png", "это не изображение"},
      {"huge.png", "изображение слишком велико (40000 × 40000 точек)"},
      {"cut.ppm", "изображение повреждено"},
      {"folder.png", "это папка"},
  };
  ShowWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    const QString show = dir_.filePath(QStringLiteral("show.skyshow"));
    // Every case rewrites the same show and changes only the picture's name. The name has no
    // folder and is looked for beside the show file, as the path in the warning shows.
    write(QStringLiteral("show.skyshow"),
          QStringLiteral(R"({"site": {"size": 50, "picture": "%1"}, "models": [{"name": "M"}],
                             "shells": [{"model": 0, "x": 1, "y": 2}]})")
              .arg(QLatin1String(c.picture))
              .toUtf8());
    QStringList said;
    QTimer watcher;
    watcher.setInterval(5);
    // Notes the text of every message box and closes it, so a warning given twice would leave two
    // entries.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        said << box->text();
        box->accept();
      }
    });
    watcher.start();
    QString error;
    ASSERT_TRUE(window_->OpenProject(show, &error)) << error.toStdString();
    // Time for the warning to appear and be closed, and for a second one to show itself if there
    // were one.
    QTest::qWait(200);
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    // The warning gives the full path with the platform's own separators, so the expected path is
    // converted in the same way.
    EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(dir_.filePath(QLatin1String(c.picture)))))
        << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QString::fromUtf8(c.reason))) << said[0].toStdString();
    // Open all the same, without the picture; the status line says so, not the warning.
    EXPECT_EQ(host_->ProjectFileName(), QFileInfo(show).absoluteFilePath());
    EXPECT_EQ(host_->project().Shells()->Count(), 1);
    EXPECT_TRUE(host_->project().Picture()->Image().isNull());
    EXPECT_TRUE(window_->StatusText().startsWith(QStringLiteral("Загружено"))) << window_->StatusText().toStdString();
  }
}

TEST_F(MainWindowTest, PreviewDrawsShellsAndTheMouseMovesTheHostCameraWithoutMessages) {
  int messages = 0;
  // Counts each set-camera message the host sends; the mouse moves below must leave it at zero.
  host_->SetCameraTrackSink([&](int32_t, const CameraPose&) { ++messages; });
  AddShell(0x000000FF, 0, -60);  // pure red, 30 m in front of the camera
  ShowWindow();
  PreviewView* preview = window_->Preview();

  auto redPixels = [&] {
    const QImage image = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        // The limits leave room for shading and soft edges, so a pixel need not be pure red to
        // count.
        if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++count;
      }
    return count;
  };
  EXPECT_GT(redPixels(), 5);

  const CameraPose start = host_->Camera();
  const QPoint centre = preview->rect().center();
  QTest::mousePress(preview, Qt::LeftButton, {}, centre);
  QTest::mouseMove(preview, centre + QPoint(80, 0));
  QTest::mouseRelease(preview, Qt::LeftButton, {}, centre + QPoint(80, 0));
  const CameraPose orbited = host_->Camera();
  EXPECT_NE(orbited.Position.x, start.Position.x);
  // Orbiting with the left button carries the camera around the target, which itself must stay
  // where it is.
  EXPECT_FLOAT_EQ(orbited.Target.x, start.Target.x);

  QTest::mousePress(preview, Qt::RightButton, {}, centre);
  QTest::mouseMove(preview, centre + QPoint(0, 40));
  QTest::mouseRelease(preview, Qt::RightButton, {}, centre + QPoint(0, 40));
  // The right button moves the target, here by a vertical drag. It is compared with the pose after
  // the orbit, not with the first one.
  EXPECT_NE(host_->Camera().Target.z, orbited.Target.z);

  const CameraPose beforeZoom = host_->Camera();
  // An angle of 120 is one notch of a common mouse wheel, turned away from the user.
  QWheelEvent wheel(QPointF(centre), preview->mapToGlobal(QPointF(centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(preview, &wheel);
  auto distance = [](const CameraPose& p) {
    return std::hypot(p.Position.x - p.Target.x, p.Position.y - p.Target.y, p.Position.z - p.Target.z);
  };
  // Zooming in shortens the way from the camera to its target, whichever direction the orbit has
  // left it in.
  EXPECT_LT(distance(host_->Camera()), distance(beforeZoom));
  EXPECT_EQ(messages, 0);  // the host's own moves send no set-camera message
}

TEST_F(MainWindowTest, SitePictureLiesOnTheGroundNorthAwayFromASouthernCamera) {
  // Quadrants: north-west red, north-east green, south-west blue, south-east yellow.
  QImage picture(64, 64, QImage::Format_RGB32);
  const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
  // The lower half adds 2 and the right half adds 1: pixel (40, 10) takes colour 1, green, and
  // pixel (10, 40) takes colour 2, blue. Row 0 is the northern edge.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, colours[(y >= 32 ? 2 : 0) + (x >= 32 ? 1 : 0)]);
  SiteSettings site;
  // The ground runs from -100 to 100 both ways, so the points at 50 and -50 checked below lie in
  // the middle of the quadrants, well away from the colour borders.
  site.Size = 200;
  site.PictureWidth = 200;
  site.PictureHeight = 200;
  host_->project().SetSite(site, picture);
  CameraPose pose;
  // 150 up and 150 to the south, looking at the middle; y is the height and z grows northwards.
  pose.Position = {0, 150, -150};
  pose.Target = {0, 0, 0};
  host_->SetCamera(pose);
  ShowWindow();
  PreviewView* preview = window_->Preview();
  const QImage image = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Built from the same pose and size as the preview, so a projected ground point falls on the
  // matching pixel of the grabbed image.
  const ViewProjection view(pose, preview->size());
  // The dominant channel at a ground point, through the preview's own blending.
  auto dominant = [&](double x, double z) {
    const auto p = view.Project({x, 0, z});
    EXPECT_TRUE(p);
    const QRgb c = image.pixel(p->toPoint());
    // Names each channel above 150, so yellow gives "rg" and a point that missed the picture would
    // give some other text.
    return QString("%1%2%3").arg(qRed(c) > 150 ? "r" : "").arg(qGreen(c) > 150 ? "g" : "").arg(qBlue(c) > 150 ? "b" : "");
  };
  EXPECT_EQ(dominant(-50, 50), "r");
  EXPECT_EQ(dominant(50, 50), "g");
  EXPECT_EQ(dominant(-50, -50), "b");
  EXPECT_EQ(dominant(50, -50), "rg");
  // North is further away: higher on the screen.
  EXPECT_LT(view.Project({0, 0, 50})->y(), view.Project({0, 0, -50})->y());
}

TEST_F(MainWindowTest, ShellTableAndEditorSelectionFollowEachOther) {
  AddShell(0x000000FF, -10, 5);
  AddShell(0x0000FF00, 10, 5);
  QApplication::processEvents();  // the table follows once the events are through
  QTreeView* table = window_->ShellTable();
  ASSERT_EQ(hostapp_test::RowCount(table), 2);
  EXPECT_EQ(hostapp_test::CellText(table, 1, 1), QStringLiteral("10.0"));

  EventCounter selection(host_->events(), evEditorSelectionChanged);
  // Selects the whole row, as a user's click would; row 1 stands for the second shell.
  table->selectionModel()->select(table->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_GE(selection.count, 1);
  ASSERT_EQ(host_->editor().Selection()->Size(), 1);
  EXPECT_EQ(host_->editor().Selection()->At(0), host_->project().Shells()->At(1));

  // Someone else selects (the plug-in's plan): the table follows.
  host_->editor().Selection()->Clear();
  host_->editor().Selection()->Add(host_->project().Shells()->At(0));
  const int before = selection.count;
  host_->SelectionChanged();
  QApplication::processEvents();
  EXPECT_EQ(selection.count, before + 1);  // following does not send again
  EXPECT_TRUE(hostapp_test::RowSelected(table, 0));
  EXPECT_FALSE(hostapp_test::RowSelected(table, 1));

  // A shell moved by the plan shows its new place.
  static_cast<Shell*>(host_->project().Shells()->At(0))->SetX(-42.5);
  host_->ProjectChanged();
  QApplication::processEvents();
  EXPECT_EQ(hostapp_test::CellText(table, 0, 1), QStringLiteral("-42.5"));
}

TEST_F(MainWindowTest, ClosingTheWindowWithTheHostAliveShutsTheHostDown) {
  // The counter listens on the host's events, so the host has to stay alive while the window goes.
  EventCounter finalizing(host_->events(), evSystemFinalizing);
  // Only the window is dropped. Its destructor shuts the host down, and the host object can still
  // be asked about it.
  window_.reset();
  EXPECT_EQ(finalizing.count, 1);
  EXPECT_TRUE(host_->IsShutDown());
}

}  // namespace
