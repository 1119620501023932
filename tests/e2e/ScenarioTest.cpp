// The scenario through the host: loading and saving it with the show, and the
// camera following it along the time line, with and without windows.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSlider>
#include <QTest>
#include <QTemporaryDir>
#include <QTreeView>
#include <cmath>

#include "HostHarness.h"
#include "MainWindow.h"

namespace {

// Two linear moves: 0..1000 ms to (10, 20, 30) looking at (1, 2, 3), and
// 2000..3000 ms on to (-10, 0, 50) looking at (0, 0, 0).
const char* const kTwoMoves = R"({"Count": 2,
  "ActionCaption0": "Облёт", "ActionTime0": 0, "ActionDuration0": 1000, "ActionMotion0": 0, "ActionKind0": 0,
  "ActionPX0": 10, "ActionPY0": 20, "ActionPZ0": 30, "ActionTX0": 1, "ActionTY0": 2, "ActionTZ0": 3,
  "ActionCaption1": "Second", "ActionTime1": 2000, "ActionDuration1": 1000, "ActionMotion1": 0, "ActionKind1": 0,
  "ActionPX1": -10, "ActionPY1": 0, "ActionPZ1": 50, "ActionTX1": 0, "ActionTY1": 0, "ActionTZ1": 0})";

QJsonObject ReadData(const QString& file) {
  QFile f(file);
  f.open(QIODevice::ReadOnly);
  return QJsonDocument::fromJson(f.readAll()).object().value("data").toObject();
}

class ScenarioInHost : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    HarnessOptions o;
    o.mode = GetParam();
    harness = std::make_unique<HostHarness>(o);
    harness->Start();
  }
  skylance::Host& host() { return harness->host(); }
  void Load(const QString& actions) {
    QString error;
    ASSERT_TRUE(host().LoadProject(WriteShow(dir.path(), "show.skyshow", actions), &error)) << error.toStdString();
  }

  QTemporaryDir dir;
  std::unique_ptr<HostHarness> harness;
};

TEST_P(ScenarioInHost, CameraFollowsTheScenarioFromTheHostCameraPose) {
  skylance::CameraPose start;
  start.Position = {0, 2, -90};
  start.Target = {0, 2, 0};
  host().SetCamera(start);
  Load(kTwoMoves);

  host().SetCurrentTime(500);  // halfway through the first move, from the host camera
  EXPECT_FLOAT_EQ(host().Camera().Position.x, 5.0f);
  EXPECT_FLOAT_EQ(host().Camera().Position.y, 11.0f);
  EXPECT_FLOAT_EQ(host().Camera().Position.z, -30.0f);
  EXPECT_FLOAT_EQ(host().Camera().Target.z, 1.5f);

  host().SetCurrentTime(1500);  // into the gap: the camera arrives at the first key
  EXPECT_FLOAT_EQ(host().Camera().Position.x, 10.0f);
  EXPECT_FLOAT_EQ(host().Camera().Position.y, 20.0f);
  EXPECT_FLOAT_EQ(host().Camera().Position.z, 30.0f);
  EXPECT_FLOAT_EQ(host().Camera().Target.z, 3.0f);

  // While the time stays in the gap nothing more is sent: the user may frame
  // the camera there.
  skylance::CameraPose framed;
  framed.Position = {7, 7, 7};
  framed.Target = {0, 0, 0};
  host().SetCamera(framed);
  const int sent = harness->setCameraCount();
  host().SetCurrentTime(1700);
  EXPECT_EQ(harness->setCameraCount(), sent);
  EXPECT_FLOAT_EQ(host().Camera().Position.x, 7.0f);

  host().SetCurrentTime(2500);  // the second move starts where the first ends
  EXPECT_FLOAT_EQ(host().Camera().Position.x, 0.0f);
  EXPECT_FLOAT_EQ(host().Camera().Position.y, 10.0f);
  EXPECT_FLOAT_EQ(host().Camera().Position.z, 40.0f);
}

// Jumps into gaps, forwards and backwards, land on the key the gap holds,
// once; back before the first move nothing is sent.
TEST_P(ScenarioInHost, JumpsIntoGapsShowTheKeyTheyHold) {
  Load(kTwoMoves);
  const struct {
    int32_t time;
    bool sends;
    float x;
  } steps[] = {
      {5000, true, -10.0f},  // past everything: the last key
      {1200, true, 10.0f},   // backwards into the first gap
      {1900, false, 10.0f},  // staying there
      {3000, true, -10.0f},  // forwards to the very end of the second move
      {2000, true, 10.0f},   // its first millisecond: its start
      {-500, false, 10.0f},  // before the first move: nothing
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.time);
    const int before = harness->setCameraCount();
    host().SetCurrentTime(step.time);
    EXPECT_EQ(harness->setCameraCount() - before, step.sends ? 1 : 0);
    EXPECT_FLOAT_EQ(host().Camera().Position.x, step.x);
  }
}

TEST_P(ScenarioInHost, SaveAndLoadReproduceEveryValue) {
  Load(kTwoMoves);
  const QString first = dir.path() + "/first.skyshow";
  const QString second = dir.path() + "/second.skyshow";
  QString error;
  ASSERT_TRUE(host().SaveProject(first, &error)) << error.toStdString();
  ASSERT_TRUE(host().LoadProject(first, &error)) << error.toStdString();
  ASSERT_TRUE(host().SaveProject(second, &error)) << error.toStdString();

  const QJsonObject saved = ReadData(first).value("CameraActions").toObject();
  EXPECT_EQ(saved, ReadData(second).value("CameraActions").toObject());
  EXPECT_EQ(saved.value("Count").toInt(), 2);
  EXPECT_EQ(saved.value("ActionCaption0").toString(), QString::fromUtf8("Облёт"));
  EXPECT_EQ(saved.value("ActionTime1").toInt(), 2000);
  EXPECT_EQ(saved.value("ActionPZ1").toDouble(), 50.0);
}

TEST_P(ScenarioInHost, ClearingTheProjectEmptiesTheScenario) {
  Load(kTwoMoves);
  host().NewProject();
  const int sent = harness->setCameraCount();
  host().SetCurrentTime(500);
  EXPECT_EQ(harness->setCameraCount(), sent);
}

INSTANTIATE_TEST_SUITE_P(HostModes, ScenarioInHost, ::testing::Values(0, HostModeNoWindow),
                         [](const auto& info) { return info.param == 0 ? "Windowed" : "Windowless"; });

// "Следующее действие" and "Предыдущее действие" of the real plug-in in the
// editor: the editor's time line, its slider and the 3D camera go to the
// action's start, and its row is selected.
TEST(ScenarioStepsInHost, NextAndPreviousActionMoveTheEditorsTimeLine) {
  HostHarness h;
  skylance::app::MainWindow window(h.host(), skylance::LanguageRussian);
  h.Start();
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(h.host().LoadProject(WriteShow(dir.path(), "show.skyshow", kTwoMoves), &error)) << error.toStdString();
  skylance::CameraPose start;
  start.Position = {0, 2, -90};
  start.Target = {0, 2, 0};
  h.host().SetCamera(start);
  h.host().SetCurrentTime(1500);  // between the two moves
  QWidget* form = h.pluginForm();
  ASSERT_NE(form, nullptr);
  auto* next = form->findChild<QAction*>(QStringLiteral("Action15"));
  auto* previous = form->findChild<QAction*>(QStringLiteral("Action14"));
  auto* list = form->findChild<QTreeView*>(QStringLiteral("List"));
  auto* slider = window.findChild<QSlider*>(QStringLiteral("timeSlider"));
  ASSERT_TRUE(next && previous && list && slider);
  h.host().Idle();  // the commands follow the time line at the host's idle event
  ASSERT_TRUE(next->isEnabled());
  next->trigger();
  EXPECT_EQ(h.host().editor().GetCurrentTime(), 2000);
  EXPECT_EQ(slider->value(), 2000);
  EXPECT_EQ(list->currentIndex().row(), 1);
  // The second move starts where the first one ends.
  EXPECT_FLOAT_EQ(h.host().Camera().Position.x, 10.0f);
  EXPECT_FLOAT_EQ(h.host().Camera().Position.z, 30.0f);
  h.host().Idle();
  EXPECT_FALSE(next->isEnabled());
  previous->trigger();
  EXPECT_EQ(h.host().editor().GetCurrentTime(), 0);
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(list->currentIndex().row(), 0);
  EXPECT_TRUE(list->selectionModel()->isRowSelected(0, {}));
}

// With no action after the time line (or none before it) the command is
// disabled, and its key does nothing else either: after a scrub the time
// slider has the keyboard, and Alt+arrow is not a step of the slider.
TEST(ScenarioStepsInHost, AltArrowsWithNoActionThatWayLeaveTheTimeLineWhereItIs) {
  HostHarness h;
  skylance::app::MainWindow window(h.host(), skylance::LanguageRussian);
  h.Start();
  QTemporaryDir dir;
  QString error;
  // Two moves, at 1 s and at 3 s.
  const char* const show = R"({"Count": 2,
    "ActionCaption0": "A", "ActionTime0": 1000, "ActionDuration0": 1000, "ActionMotion0": 0, "ActionKind0": 0,
    "ActionPX0": 10, "ActionPY0": 20, "ActionPZ0": 30, "ActionTX0": 1, "ActionTY0": 2, "ActionTZ0": 3,
    "ActionCaption1": "B", "ActionTime1": 3000, "ActionDuration1": 1000, "ActionMotion1": 0, "ActionKind1": 0,
    "ActionPX1": -10, "ActionPY1": 0, "ActionPZ1": 50, "ActionTX1": 0, "ActionTY1": 0, "ActionTZ1": 0})";
  ASSERT_TRUE(h.host().LoadProject(WriteShow(dir.path(), "show.skyshow", show), &error)) << error.toStdString();
  window.resize(1400, 900);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget* form = h.pluginForm();
  ASSERT_NE(form, nullptr);
  auto* slider = window.findChild<QSlider*>(QStringLiteral("timeSlider"));
  auto* next = form->findChild<QAction*>(QStringLiteral("Action15"));
  auto* previous = form->findChild<QAction*>(QStringLiteral("Action14"));
  ASSERT_TRUE(slider && next && previous);
  const struct {
    const char* where;
    int32_t time;  // where the time line is put, or -1: stepped onto the last action with "next"
    Qt::Key key;
    QAction* command;
  } cases[] = {
      {"on the last action", -1, Qt::Key_Right, next},
      {"inside the last action", 3600, Qt::Key_Right, next},
      {"after the last action", 7000, Qt::Key_Right, next},
      {"before the first action", 400, Qt::Key_Left, previous},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    int32_t time = c.time;
    if (time < 0) {
      h.host().SetCurrentTime(2500);
      h.host().Idle();
      next->trigger();
      time = 3000;
      ASSERT_EQ(h.host().editor().GetCurrentTime(), time);
    } else {
      h.host().SetCurrentTime(time);
    }
    h.host().Idle();  // the commands follow the time line at the host's idle event
    QApplication::processEvents();
    EXPECT_FALSE(c.command->isEnabled());
    slider->setFocus();
    ASSERT_EQ(slider->value(), time);
    QTest::keyClick(slider, c.key, Qt::AltModifier);
    EXPECT_EQ(h.host().editor().GetCurrentTime(), time);
    EXPECT_EQ(slider->value(), time);
  }
  // Without Alt the arrows step the slider as ever.
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(h.host().editor().GetCurrentTime(), 500);
}

// A stored show is outside input: a "Count" of two thousand million is capped.
// Windowless only: the window would add nothing but filling a long list.
TEST(ScenarioInWindowlessHost, AbsurdCountNeitherHangsNorExhaustsMemory) {
  HarnessOptions o;
  o.mode = HostModeNoWindow;
  HostHarness h(o);
  h.Start();
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(h.host().LoadProject(
      WriteShow(dir.path(), "show.skyshow", R"({"Count": 2000000000, "ActionTime0": 0, "ActionDuration0": 1000})"),
      &error));
  const QString saved = dir.path() + "/capped.skyshow";
  ASSERT_TRUE(h.host().SaveProject(saved, &error)) << error.toStdString();
  EXPECT_EQ(ReadData(saved).value("CameraActions").toObject().value("Count").toInt(), 100000);
}

// Odd values of a stored show: wrong types, out-of-range floats and integers,
// kinds and motions outside their enumerations, a negative or absurd duration,
// and a very long caption. Playing and saving such a show must just work.
TEST(ScenarioInWindowlessHost, OddStoredValuesNeitherCrashNorMoveTheCameraAbsurdly) {
  HarnessOptions o;
  o.mode = HostModeNoWindow;
  HostHarness h(o);
  h.Start();
  QTemporaryDir dir;
  const QString longCaption(100000, QChar(0x0436));
  const QString actions = QStringLiteral(R"({"Count": 5,
    "ActionCaption0": "%1", "ActionTime0": 0, "ActionDuration0": 1000, "ActionMotion0": 7, "ActionKind0": 0,
    "ActionCaption1": 12, "ActionTime1": "soon", "ActionDuration1": -5, "ActionMotion1": 1, "ActionKind1": 300,
    "ActionTime2": 0, "ActionDuration2": 2147483647, "ActionMotion2": 3, "ActionKind2": 0,
    "ActionPX2": 1e300, "ActionPY2": -1e300, "ActionPZ2": "far", "ActionTX2": 1.5, "ActionTY2": 2.5, "ActionTZ2": 3.5,
    "ActionTime3": -2147483648, "ActionDuration3": 2147483647, "ActionMotion3": 0, "ActionKind3": 0,
    "ActionTime4": 2147483647, "ActionDuration4": 2147483647, "ActionMotion4": 2, "ActionKind4": 0})")
                              .arg(longCaption);
  QString error;
  ASSERT_TRUE(h.host().LoadProject(WriteShow(dir.path(), "odd.skyshow", actions), &error)) << error.toStdString();
  for (int32_t t : {0, 1, 500, 999, 1000, 1000000, 2147483647}) {
    h.host().SetCurrentTime(t);
    const skylance::CameraPose& pose = h.host().Camera();
    for (float v : {pose.Position.x, pose.Position.y, pose.Position.z, pose.Target.x, pose.Target.y, pose.Target.z})
      EXPECT_TRUE(std::isfinite(v)) << "time " << t;
  }
  const QString saved = dir.path() + "/saved.skyshow";
  ASSERT_TRUE(h.host().SaveProject(saved, &error)) << error.toStdString();
  // Saved in time order: the action at the earliest time first, equal times
  // (0, "soon" read as 0, 0) in their stored order.
  const QJsonObject stored = ReadData(saved).value("CameraActions").toObject();
  EXPECT_EQ(stored.value("Count").toInt(), 5);
  EXPECT_EQ(stored.value("ActionTime0").toInt(), INT32_MIN);
  EXPECT_EQ(stored.value("ActionCaption1").toString(), longCaption);
  EXPECT_EQ(stored.value("ActionMotion1").toInt(), 7);
  EXPECT_EQ(stored.value("ActionKind2").toInt(), 44);  // the low 8 bits of 300
  EXPECT_EQ(stored.value("ActionCaption2").toString(), QString::fromUtf8("Без названия"));
  EXPECT_EQ(stored.value("ActionPX3").toDouble(), 0.0);   // out of float range: the default
  EXPECT_EQ(stored.value("ActionPZ3").toDouble(), -90.0);  // not a number: the default
  EXPECT_EQ(stored.value("ActionTZ3").toDouble(), 3.5);
  EXPECT_EQ(stored.value("ActionTime4").toInt(), INT32_MAX);
}

}  // namespace
