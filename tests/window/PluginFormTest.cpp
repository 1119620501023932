// The scenario window: its list after a refresh, the enabled state of the
// commands, deleting with confirmation and running an action.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>

#include "HostedFormTest.h"
#include "core/Host.h"
#include "host/EventsConst.h"
#include "hostaccess/HostAccess.h"
#include "scenario/ActionListModel.h"
#include "scenario/PluginForm.h"

namespace {

// Drives the plug-in form against a hosted editor and reads the outcome back from the action list,
// the list model and the camera event. A test adds actions, then calls RefreshData, which sorts
// them by time, chains each start pose to the end pose before it and refills the list where
// needed. Enabled states are brought up to date by DoIdle, so it has to run between a change and a
// check of a command. Poses sent through evSetCamera collect in sent. The end pose built here has
// x = endX and z = -50, the values later checks look for.
std::unique_ptr<TCameraAction> MakeAction(const char* caption, int32_t time, float endX) {
  auto a = std::make_unique<TCameraAction>();
  a->Caption = QString::fromUtf8(caption);
  a->Time = time;
  a->Duration = 2000;
  a->Params.asSetPos = {{endX, 5, -50}, {endX, 0, 0}};
  return a;
}

class PluginFormTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    CreateForm();
    // The event passes untyped data, which is read as a TCamera; its Position is copied into sent,
    // so a test can compare it after the event has returned.
    host->events().SubscribeHost(evSetCamera, [this](const TGUID&, void* data) {
      sent.push_back(static_cast<TCamera*>(data)->Position);
    });
  }
  QString Cell(int row, int column) const {
    return form->ListModel()->index(row, column).data().toString();
  }
  // Selecting alone does not update the commands. DoIdle follows so that a trigger() right after
  // this call finds its action enabled, since a disabled QAction ignores it.
  void SelectRow(int row) {
    form->List()->setCurrentIndex(form->ListModel()->index(row, 0));
    form->DoIdle();
  }

  std::vector<TD3DVectorCamera> sent;
};

TEST_F(PluginFormTest, RefreshListsActionsSortedWithTimesInTheEditorFormat) {
  // Added latest first, so the row order below can only come from the sort in RefreshData.
  form->Actions().Add(MakeAction("Второе", 12345, 2));
  form->Actions().Add(MakeAction("Первое", 500, 1));
  form->RefreshData();
  ASSERT_EQ(form->ListModel()->rowCount(), 2);
  EXPECT_EQ(Cell(0, 0), "0:00:00.50");
  EXPECT_EQ(Cell(0, 1), "0:00:02.00");
  EXPECT_EQ(Cell(0, 2), QString::fromUtf8("Первое"));
  // 12345 ms is 12.345 s and shows as 12.34: the hundredths are cut off, not rounded.
  EXPECT_EQ(Cell(1, 0), "0:00:12.34");
  EXPECT_EQ(Cell(1, 2), QString::fromUtf8("Второе"));
  // The second move starts where the first ends.
  EXPECT_EQ(form->Actions()[1].StartPos.pxyz.x, 1.0f);
}

TEST_F(PluginFormTest, TheSelectedActionStaysSelectedAfterARefreshWhereverTheSortPutsIt) {
  form->Actions().Add(MakeAction("A", 0, 1));
  form->Actions().Add(MakeAction("B", 1000, 2));
  form->RefreshData();
  SelectRow(0);
  // The test keeps this raw pointer across refreshes, so sorting must reorder the list without
  // recreating the action objects.
  TCameraAction* a = form->SelectedAction();
  ASSERT_NE(a, nullptr);
  form->RefreshData();
  EXPECT_EQ(form->SelectedAction(), a);
  // The change reaches the list only with the next refresh. Then B at 1000 takes row 0 and A row
  // 1, so a selection restored by row number would land on B.
  a->Time = 5000;  // sorted behind B
  form->RefreshData();
  EXPECT_EQ(form->SelectedAction(), a);
  EXPECT_EQ(form->List()->currentIndex().row(), 1);
}

TEST_F(PluginFormTest, CommandsFollowPlayingEditableAndSelection) {
  form->Actions().Add(MakeAction("A", 0, 1));
  form->RefreshData();
  // Adding needs an editable project that is not playing; editing and deleting need a selection as
  // well. Running needs only a selection and no playback, so the fourth case expects run alone in
  // a read-only project.
  const struct {
    bool playing, editable, selected;
    bool add, edit, run;
  } cases[] = {
      {false, true, false, true, false, false},  {false, true, true, true, true, true},
      {true, true, true, false, false, false},   {false, false, true, false, false, true},
      {false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    host->editor().SetPlaying(c.playing);
    host->project().SetEditable(c.editable);
    form->RefreshData();
    if (c.selected)
      SelectRow(0);
    else
      form->List()->clearSelection();
    // Needed for the clearSelection branch, which, unlike SelectRow, does not call DoIdle itself.
    form->DoIdle();
    SCOPED_TRACE(testing::Message() << "playing " << c.playing << " editable " << c.editable << " selected "
                                    << c.selected);
    EXPECT_EQ(form->Action4()->isEnabled(), c.add);
    EXPECT_EQ(form->Action9()->isEnabled(), c.edit);
    EXPECT_EQ(form->Action10()->isEnabled(), c.edit);
    EXPECT_EQ(form->Action11()->isEnabled(), c.run);
  }
}

TEST_F(PluginFormTest, RunActionSendsTheEndPoseOnce) {
  form->Actions().Add(MakeAction("A", 0, 7));
  form->RefreshData();
  SelectRow(0);
  form->Action11()->trigger();
  // The action lasts 2000 ms, yet one event is expected: the command jumps to the end pose and
  // sends no steps on the way.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].x, 7.0f);
  EXPECT_EQ(sent[0].z, -50.0f);
}

// "Начальное положение" takes the preview's camera as the scenario's start:
// the first action starts there whatever the camera does later, the time line
// before it shows it; the clear command gives the first action back to the
// camera of the moment.
TEST_F(PluginFormTest, StartPoseIsSetFromThePreviewAndCleared) {
  host->project().SetEditable(true);
  form->Actions().Add(MakeAction("A", 1000, 7));
  form->RefreshData();
  form->DoIdle();
  EXPECT_TRUE(form->Action16()->isEnabled());
  EXPECT_FALSE(form->Action17()->isEnabled());
  skylance::CameraPose start;
  start.Position = {-3, 4, -60};
  start.Target = {1, 1, 1};
  host->SetCamera(start);
  form->Action16()->trigger();
  ASSERT_TRUE(form->Actions().StartPose);
  EXPECT_EQ(form->Actions().StartPose->pxyz.x, -3.0f);
  form->DoIdle();
  EXPECT_TRUE(form->Action17()->isEnabled());

  // Moves the camera away from the stored pose, so the -3 expected below can only come from
  // StartPose and not from the current camera.
  skylance::CameraPose elsewhere;
  elsewhere.Position = {50, 50, 50};
  host->SetCamera(elsewhere);
  form->RefreshData();  // as when the player starts
  EXPECT_EQ(form->Actions()[0].StartPos.pxyz.x, -3.0f);
  host->SetCurrentTime(500);  // before the first action: the start pose
  form->CheckActions();       // as the plug-in object does at the time-line event
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().x, -3.0f);
  EXPECT_EQ(sent.back().z, -60.0f);

  host->SetCamera(elsewhere);  // the user moves the preview on
  form->Action17()->trigger();
  EXPECT_FALSE(form->Actions().StartPose);
  // No RefreshData comes between the command and this check, so clearing must itself chain the
  // first action to the current camera, here x = 50.
  EXPECT_EQ(form->Actions()[0].StartPos.pxyz.x, 50.0f);
  form->DoIdle();
  EXPECT_FALSE(form->Action17()->isEnabled());
}

// Answers the confirmation box that the delete command opens.
void AnswerNextMessageBox(QMessageBox::StandardButton answer) {
  // Must be called before the command that opens the box. The command blocks in the box's own
  // event loop, and the zero timer fires there, once the box is the active modal widget. If
  // another widget or none is modal, nothing is clicked.
  QTimer::singleShot(0, [answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box) box->button(answer)->click();
  });
}

TEST_F(PluginFormTest, DeleteAsksFirstAndNoKeepsTheAction) {
  form->Actions().Add(MakeAction("A", 0, 1));
  form->Actions().Add(MakeAction("B", 100, 2));
  form->RefreshData();
  SelectRow(1);
  AnswerNextMessageBox(QMessageBox::No);
  form->ExecuteDeleteAction();
  EXPECT_EQ(form->Actions().Count(), 2);

  SelectRow(1);
  AnswerNextMessageBox(QMessageBox::Yes);
  form->ExecuteDeleteAction();
  ASSERT_EQ(form->Actions().Count(), 1);
  EXPECT_EQ(form->Actions()[0].Caption, "A");
  EXPECT_EQ(form->ListModel()->rowCount(), 1);
  // A is still in the list, but the selection does not pass on to it when B is deleted.
  EXPECT_EQ(form->SelectedAction(), nullptr);
}

TEST_F(PluginFormTest, WindowlessRefreshSortsAndChainsWithoutTheList) {
  skylance::HostOptions options;
  options.Mode = HostModeNoWindow;
  options.RootFolder = "/tmp/";
  skylance::Host windowless(options);
  // The form reaches its host through the root system, so swapping it makes the same form see a
  // host without a window.
  SetRootSystem(&windowless.system());
  skylance::CameraPose pose;
  pose.Position = {3, 4, 5};
  pose.Target = {0, 0, 0};
  windowless.SetCamera(pose);
  form->Actions().Add(MakeAction("B", 100, 2));
  form->Actions().Add(MakeAction("A", 0, 1));
  form->RefreshData();
  EXPECT_EQ(form->Actions()[0].Caption, "A");
  // A sorts first and starts at the windowless host's camera, x = 3; B then starts at A's end, x =
  // 1.
  EXPECT_EQ(form->Actions()[0].StartPos.pxyz.x, 3.0f);
  EXPECT_EQ(form->Actions()[1].StartPos.pxyz.x, 1.0f);
  EXPECT_EQ(form->ListModel()->rowCount(), 0);
  // Put back before windowless is destroyed at the end of the scope, or the root system would
  // point to a dead object during TearDown. The checks above are EXPECTs, so a failed one still
  // gets here.
  SetRootSystem(&host->system());
}

TEST_F(PluginFormTest, ARefreshRefillsTheListOnlyWhenWhatItShowsCouldDiffer) {
  form->Actions().Add(MakeAction("A", 0, 1));
  form->Actions().Add(MakeAction("B", 1000, 2));
  form->Actions().Add(MakeAction("C", 2000, 3));
  int refills = 0;
  QObject::connect(form->ListModel(), &QAbstractItemModel::modelReset, [&refills] { ++refills; });
  form->RefreshData();
  ASSERT_EQ(refills, 1);
  // The changes add up from case to case. Moving A to 5000 gives the order B2, C, A, so Delete(2)
  // then removes A, and B2 and C remain. An end pose is not shown in the list and so causes no
  // refill.
  const struct {
    const char* change;
    std::function<void()> apply;
    bool refilled;
  } cases[] = {
      {"nothing", [] {}, false},
      {"an end pose", [this] { form->Actions()[1].Params.asSetPos.pxyz.x = 50; }, false},
      {"a caption", [this] { form->Actions()[1].Caption = "B2"; }, true},
      {"a duration", [this] { form->Actions()[1].Duration = 10; }, true},
      {"the order", [this] { form->Actions()[0].Time = 5000; }, true},
      {"an action taken away", [this] { form->Actions().Delete(2); }, true},
      {"the time format", [this] { host->editor().SetTimeFormat(3); }, true},
      {"a selected row", [this] { SelectRow(0); }, false},
  };
  for (const auto& c : cases) {
    const int before = refills;
    c.apply();
    // Taken after the change, because the last case alters the selection itself; only the refresh
    // must leave it alone.
    const TCameraAction* selected = form->SelectedAction();
    form->RefreshData();
    EXPECT_EQ(refills - before, c.refilled ? 1 : 0) << c.change;
    EXPECT_EQ(form->SelectedAction(), selected) << c.change;
    ASSERT_EQ(form->ListModel()->rowCount(), form->Actions().Count()) << c.change;
  }
  // The second move still starts where the first one ends after an unrefilled refresh.
  form->Actions()[0].Params.asSetPos.pxyz.x = 77;
  // Only an end pose changed, so the list is not refilled, yet C must still be chained to B2's new
  // end at x = 77.
  form->RefreshData();
  EXPECT_EQ(form->Actions()[1].StartPos.pxyz.x, 77.0f);
  EXPECT_EQ(Cell(0, 2), QString::fromUtf8("B2"));
}

}  // namespace
