// The main window's side of a plug-in's site plan: the preview and the shell
// table follow the plan's edits once per turn of the event loop, the edit
// mode is switched in the Edit menu, the answer to the move query is a
// setting, and the plug-in docks leave the plan room.

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

#include "DockLayout.h"
#include "MainWindow.h"
#include "PreviewView.h"
#include "SettingsDialog.h"
#include "ShellTableModel.h"
#include "TestSupport.h"
#include "core/HostSettings.h"
#include "core/IniSettings.h"
#include "host/EventsConst.h"
#include "host/Scene3DInterfaces.h"

using namespace skylance;
using namespace skylance::app;
using hostapp_test::CellText;
using hostapp_test::RowCount;
using hostapp_test::RowSelected;

namespace {

// Counts the paints a widget receives.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

struct WindowCalls {
  void Handle(IPluginWindow*) {}
};

class PlanSupportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hostapp_test::App(); }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = hostapp_test::MakeRoot(dir_);
    Start(LanguageRussian);
  }
  void TearDown() override {
    window_.reset();
    host_.reset();
  }

  void Start(int32_t language) {
    window_.reset();
    host_.reset();
    HostOptions options;
    options.LanguageId = language;
    options.RootFolder = root_;
    host_ = std::make_unique<Host>(options);
    window_ = std::make_unique<MainWindow>(*host_, language);
  }

  void ShowWindow() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    Settle();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // Shells on a line, every fifth selected.
  void AddShells(int count) {
    ShellModel* model = host_->project().AddModel(QStringLiteral("Фонтан"), 0x0000A0FF);
    for (int i = 0; i < count; ++i) {
      Shell* shell = host_->project().AddShell(model, i * 0.5, -20, 0.1, 0);
      if (i % 5 == 0) host_->editor().Selection()->Add(shell);
    }
  }

  QTemporaryDir dir_;
  QString root_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(PlanSupportTest, ADragOfManyStepsRebuildsTheTableAndPaintsThePreviewOncePerTurn) {
  AddShells(5000);
  host_->ProjectChanged();
  ShowWindow();
  QTreeView* table = window_->ShellTable();
  ASSERT_EQ(RowCount(table), 5000);
  PaintCounter paints(window_->Preview());
  const int rebuilds = window_->ShellTableRefreshCount();

  // What a drag on the plan sends: a move of the shell record and the
  // project-changed event at every step, selection and camera messages too.
  auto* dragged = static_cast<Shell*>(host_->project().Shells()->At(1234));
  TCamera camera{};
  for (int step = 1; step <= 40; ++step) {
    dragged->SetX(1000 + step);
    dragged->SetRotation(step * 0.01);
    host_->events().Send(evProjectChanged, nullptr);
    host_->events().Send(evEditorSelectionChanged, nullptr);
    camera.Position = {float(step), 30, -80};
    camera.Target = {float(step), 0, 0};
    host_->events().Send(evSetCamera, &camera);
  }
  // Nothing happened inside the sends: no paint, no rebuild.
  EXPECT_EQ(paints.count, 0);
  EXPECT_EQ(window_->ShellTableRefreshCount(), rebuilds);
  EXPECT_TRUE(window_->IsShellTableRefreshPending());

  Settle();
  EXPECT_EQ(window_->ShellTableRefreshCount(), rebuilds + 1);
  EXPECT_FALSE(window_->IsShellTableRefreshPending());
  // The preview paints once, on the next turn or, after a costly paint, a
  // little later (PaintDelay).
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 3 * MaxPaintDelay));
  QTest::qWait(50);
  EXPECT_EQ(paints.count, 1);
  EXPECT_FALSE(window_->Preview()->IsUpdateScheduled());
  EXPECT_EQ(CellText(table, 1234, 1), QStringLiteral("1040.0"));
  EXPECT_EQ(CellText(table, 1234, 4), QStringLiteral("23"));  // 0.4 rad
  EXPECT_FLOAT_EQ(host_->Camera().Position.x, 40.0f);

  // Quiet again: no further work.
  QTest::qWait(2 * MaxPaintDelay);
  EXPECT_EQ(window_->ShellTableRefreshCount(), rebuilds + 1);
  EXPECT_EQ(paints.count, 1);
}

TEST_F(PlanSupportTest, TableSelectionFollowsTheEditorInRangesAfterTheEventLoop) {
  AddShells(50);
  host_->ProjectChanged();
  Settle();
  QTreeView* table = window_->ShellTable();
  auto selectedRows = [&] {
    QList<int> rows;
    for (int i = 0; i < RowCount(table); ++i)
      if (RowSelected(table, i)) rows << i;
    return rows;
  };
  EXPECT_EQ(selectedRows().size(), 10);

  // The plan selects a block and one more; the table says nothing back.
  hostapp_test::EventCounter selection(host_->events(), evEditorSelectionChanged);
  ShellList* editorSelection = host_->editor().Selection();
  editorSelection->Clear();
  for (int i = 10; i < 14; ++i) editorSelection->Add(host_->project().Shells()->At(i));
  editorSelection->Add(host_->project().Shells()->At(49));
  host_->SelectionChanged();
  Settle();
  EXPECT_EQ(selectedRows(), (QList<int>{10, 11, 12, 13, 49}));
  EXPECT_EQ(selection.count, 1);
  EXPECT_EQ(editorSelection->Size(), 5);

  // Shells gone from the project: their rows go, the rest keep their place.
  host_->NewProject();
  Settle();
  EXPECT_EQ(RowCount(table), 0);
}

TEST_F(PlanSupportTest, AWindowClosedWithARebuildPendingIsNoFault) {
  AddShells(10);
  host_->ProjectChanged();
  EXPECT_TRUE(window_->IsShellTableRefreshPending());
  window_.reset();
  Settle();  // the queued rebuild went with the window
  SUCCEED();
}

TEST_F(PlanSupportTest, EditModeIsACheckableEntryOfTheEditMenu) {
  QAction* action = window_->EditModeAction();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(window_->EditMenu()->title(), QStringLiteral("&Правка"));
  EXPECT_EQ(action->text(), QStringLiteral("&Режим редактирования"));
  EXPECT_TRUE(window_->EditMenu()->actions().contains(action));
  EXPECT_TRUE(action->isCheckable());
  EXPECT_FALSE(action->isChecked());

  // What the plug-in asks through IProject.GetEditMode.
  auto pluginSees = [&] {
    IEditMode* mode = nullptr;
    host_->project().GetEditMode(&mode);
    const bool active = mode->IsActive();
    mode->Release();
    return active;
  };
  EXPECT_FALSE(pluginSees());
  action->trigger();
  EXPECT_TRUE(action->isChecked());
  EXPECT_TRUE(pluginSees());
  EXPECT_EQ(window_->StatusText(), QStringLiteral("Режим редактирования включён"));
  action->trigger();
  EXPECT_FALSE(pluginSees());
  EXPECT_EQ(window_->StatusText(), QStringLiteral("Режим редактирования выключен"));

  // A new show starts with the edit mode off, and the menu says so.
  window_->SetEditMode(true);
  EXPECT_TRUE(action->isChecked());
  window_->NewProject();
  EXPECT_FALSE(pluginSees());
  EXPECT_FALSE(action->isChecked());

  Start(LanguageEnglish);
  EXPECT_EQ(window_->EditMenu()->title(), QStringLiteral("&Edit"));
  EXPECT_EQ(window_->EditModeAction()->text(), QStringLiteral("&Edit mode"));
  window_->EditModeAction()->trigger();
  EXPECT_EQ(window_->StatusText(), QStringLiteral("Edit mode on"));
  // The menu bar holds it between File and View.
  const QList<QAction*> menus = window_->menuBar()->actions();
  ASSERT_GE(menus.size(), 3);
  EXPECT_EQ(menus[1]->menu(), window_->EditMenu());
}

TEST_F(PlanSupportTest, RefuseMovesSettingIsACheckBoxOfTheSettingsDialog) {
  auto answer = [&] {
    bool refuse = false;
    host_->events().Send(evMoveQuery, &refuse);
    return refuse;
  };
  host_->editor().SetPlaying(true);
  EXPECT_TRUE(answer());  // the installed default: refused while playing
  {
    std::unique_ptr<SettingsDialog> dialog(window_->CreateSettingsDialog());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QCheckBox* box = dialog->RefuseMovesBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Запрещать перемещение изделий во время воспроизведения"));
    EXPECT_TRUE(box->isChecked());
    dialog->open();
    box->setChecked(false);
    dialog->reject();  // cancelled: nothing changes
  }
  EXPECT_TRUE(host_->RefuseMovesWhilePlaying());
  EXPECT_TRUE(answer());
  {
    std::unique_ptr<SettingsDialog> dialog(window_->CreateSettingsDialog());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    dialog->RefuseMovesBox()->setChecked(false);
    dialog->accept();
  }
  EXPECT_FALSE(host_->RefuseMovesWhilePlaying());
  EXPECT_FALSE(answer());
  EXPECT_EQ(IniReadValue(host_->SettingsFileName(), QString::fromLatin1(HostSettingsSection),
                         QString::fromLatin1(RefuseMovesWhilePlayingKey))
                .value_or(QString()),
            QStringLiteral("0"));
  // Kept for the next start.
  Start(LanguageEnglish);
  EXPECT_FALSE(host_->RefuseMovesWhilePlaying());
  std::unique_ptr<SettingsDialog> dialog(window_->CreateSettingsDialog());
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_FALSE(dialog->RefuseMovesBox()->isChecked());
  EXPECT_EQ(dialog->RefuseMovesBox()->text(), QStringLiteral("Refuse moving shells while the show plays"));
}

TEST(PaintDelayTest, TwiceTheLastPaintsCostSinceItEndedAndNeverLonger) {
  struct Case {
    qint64 cost, since;
    int delay;
  } cases[] = {
      {0, 0, 0},       {3, 10, 0},      {3, 2, 4},      {100, 0, 200}, {100, 150, 50},
      {100, 500, 0},   {400, 0, 500},   {-5, 0, 0},     {10, -20, 20}, {std::numeric_limits<qint64>::max() / 4, 0, 500},
  };
  for (const Case& c : cases) EXPECT_EQ(PaintDelay(c.cost, c.since), c.delay) << c.cost << " " << c.since;
}

TEST(ShellTableModelTest, CellTextsInMetresAndWholeDegrees) {
  hostapp_test::App();
  Project project;
  ShellModel* model = project.AddModel(QStringLiteral("Комета"), 0x00FF0000);
  Shell* shell = project.AddShell(model, -12.24, 0.04, 0.7853981633974483, -3.14159265358979);
  struct Case {
    int column;
    const char* text;
  } cases[] = {{ShellColumnModel, "Комета"}, {ShellColumnX, "-12.2"}, {ShellColumnY, "0.0"},
               {ShellColumnTilt, "45"},      {ShellColumnRotation, "-180"}, {ShellColumnCount, ""}};
  for (const Case& c : cases) EXPECT_EQ(ShellCellText(shell, c.column), QString::fromUtf8(c.text)) << c.column;
  EXPECT_EQ(ShellCellText(nullptr, ShellColumnX), QString());
  shell->SetModel(nullptr);
  EXPECT_EQ(ShellCellText(shell, ShellColumnModel), QString());
}

TEST(ShellTableModelTest, RowsFollowTheProjectOnlyAtARefreshAndSelectionsBecomeRanges) {
  hostapp_test::App();
  Project project;
  ShellModel* model = project.AddModel(QStringLiteral("Фонтан"), 0x0000FF00);
  for (int i = 0; i < 8; ++i) project.AddShell(model, i, 0);
  ShellTableModel rows(project, LanguageEnglish);
  EXPECT_EQ(rows.rowCount(), 8);
  EXPECT_EQ(rows.headerData(ShellColumnX, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("X, m"));

  // Shells gone before the refresh: the rows the view knows stay, empty.
  project.Clear();
  model = project.AddModel(QStringLiteral("Фонтан"), 0x0000FF00);
  for (int i = 0; i < 3; ++i) project.AddShell(model, 10 + i, 0);
  EXPECT_EQ(rows.rowCount(), 8);
  EXPECT_EQ(rows.index(5, ShellColumnX).data().toString(), QString());
  EXPECT_EQ(rows.index(2, ShellColumnX).data().toString(), QStringLiteral("12.0"));
  rows.Refresh();
  EXPECT_EQ(rows.rowCount(), 3);
  for (int i = 0; i < 9; ++i) project.AddShell(model, 20 + i, 0);
  rows.Refresh();
  EXPECT_EQ(rows.rowCount(), 12);

  struct Case {
    std::vector<int> selected;
    std::vector<std::pair<int, int>> ranges;
  } cases[] = {
      {{}, {}},
      {{0}, {{0, 0}}},
      {{3, 4, 5, 9, 11}, {{3, 5}, {9, 9}, {11, 11}}},
      {{11, 0, 1, 2}, {{0, 2}, {11, 11}}},  // in the editor's order, not the table's
  };
  for (const Case& c : cases) {
    ShellList selection(true);
    for (int row : c.selected) selection.Add(project.Shells()->At(row));
    const QItemSelection ranges = rows.SelectionOf(selection);
    std::vector<std::pair<int, int>> found;
    for (const QItemSelectionRange& r : ranges) {
      found.emplace_back(r.top(), r.bottom());
      EXPECT_EQ(r.left(), 0);
      EXPECT_EQ(r.right(), ShellColumnCount - 1);
    }
    EXPECT_EQ(found, c.ranges);
  }
  // A shell that is not in the project has no row.
  Project other;
  Shell* stranger = other.AddShell(nullptr, 0, 0);
  ShellList selection(true);
  selection.Add(stranger);
  EXPECT_TRUE(rows.SelectionOf(selection).isEmpty());
}

TEST(PluginDockWidthTest, MostOfTheWindowButThePreviewKeepsItsReserve) {
  struct Case {
    int window, minimum, expected;
  } cases[] = {
      {1280, 280, 768},   // the default window: three fifths
      {1920, 280, 1152},  // maximised on a full HD screen
      {1100, 280, 680},   // the wanted 700 would leave the preview too little
      {1150, 280, 700},   // three fifths is 690: the wanted 700
      {1200, 280, 720},   // three fifths is more than the wanted 700
      {640, 280, 280},    // a small window: the dock's own minimum
      {0, 280, 280},
      {-50, 0, 0},
      {2000000000, 0, 1200000000},  // no overflow on the way
  };
  for (const Case& c : cases) EXPECT_EQ(PluginDockWidth(c.window, c.minimum), c.expected) << c.window;
}

TEST(PluginDockWidthTest, ARestoredWidthStaysUnlessThePreviewLosesItsReserve) {
  struct Case {
    int dock, window, minimum, expected;
  } cases[] = {
      {1100, 1600, 280, 1100},  // the user's width, wider than the default share
      {500, 1600, 280, 500},    // a narrow dock stays narrow
      {1100, 1400, 280, 980},   // a smaller window: the preview keeps its 420
      {960, 800, 280, 380},     // a layout from a wide window in a small one
      {960, 600, 280, 280},     // never below the dock's minimum
      {300, 300, 280, 280},
      {2000000000, 2000000000, 0, 1999999580},  // no overflow on the way
  };
  for (const Case& c : cases)
    EXPECT_EQ(RestoredDockWidth(c.dock, c.window, c.minimum), c.expected) << c.dock << " in " << c.window;
}

TEST_F(PlanSupportTest, PluginDockTakesMostOfTheWindowAndTheWholeHeight) {
  WindowCalls calls;
  ComPtr<IPluginWindow> window = ComPtr<IPluginWindow>::Adopt(host_->windows().CreatePluginWindow(
      WideString(QStringLiteral("lumivex")).Bstr(), nullptr, TWindowHandler::Bind<&WindowCalls::Handle>(&calls)));
  ASSERT_TRUE(window);
  QDockWidget* dock = window_->DockFor(QStringLiteral("lumivex"));
  ASSERT_NE(dock, nullptr);
  ShowWindow();
  ASSERT_EQ(window_->width(), 1280);  // the default size
  EXPECT_GE(dock->width(), 700);
  EXPECT_GE(window->GetWidth(), 265 + 300) << "the scenario list and a usable plan";
  EXPECT_GE(window_->Preview()->width(), 300);
  // Beside the preview and the shell table, not above the table.
  EXPECT_GT(dock->geometry().bottom(), window_->ShellDock()->geometry().top());
  EXPECT_GE(window->GetHeight(), window_->height() * 2 / 3);

  window_->resize(1920, 1080);  // as maximised
  Settle();
  EXPECT_NEAR(dock->width(), 1152, 30);
  EXPECT_GE(window_->Preview()->width(), 300);
  window_->resize(1280, 800);  // and back
  Settle();
  EXPECT_NEAR(dock->width(), 768, 30);
}

}  // namespace
