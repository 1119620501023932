// The plan steps of the host event handlers, with the plug-in object itself
// on the in-process host: the plan's limits follow the site when the window
// becomes visible and when the project changes while it is visible; a cleared
// project puts the plan back to its start; the windowless host touches no plan.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "core/Host.h"
#include "frame/BasePluginClasses.h"
#include "frame/PluginClasses.h"
#include "host/EventsConst.h"
#include "host/ProjectInterfaces.h"
#include "hostaccess/HostAccess.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "scenario/PluginForm.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceOptions.h"

namespace {

constexpr skylance::OwnerToken kPluginOwner = 77;

class PlanEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(0); }
  void TearDown() override { Stop(); }

  // The plug-in as the host loads it: root, descriptor, initialization,
  // the system-initialized event.
  void Start(int32_t mode) {
    ResetPluginModuleState();
    QFile descriptor(dir.filePath("lumivex.ini"));
    ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly));
    descriptor.write("[plugin]\nlibrary=lumivex.so\n");
    descriptor.close();
    skylance::HostOptions options;
    options.Mode = mode;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    SetRootSystem(&host->system());
    {
      skylance::EventManager::OwnerScope owner(host->events(), kPluginOwner);
      plugin = std::make_unique<TPlugin>(descriptor.fileName());
      ASSERT_TRUE(plugin->Initialize());
    }
    host->SystemInitialized();
    ASSERT_NE(PluginForm, nullptr);
  }
  void Stop() {
    if (!plugin) return;
    host->Shutdown();
    plugin->Finalize();
    host->events().RemoveOwner(kPluginOwner);
    plugin.reset();
    host.reset();
    SetRootSystem(nullptr);
    ResetPluginModuleState();
    options.Restore();
  }
  void ShowWindow() {
    PluginWindow->Show();
    host->events().Send(evWindowsChanged, nullptr);
  }

  TExtControlCanvas* Canvas() const { return PluginForm->PlaceView()->Canvas(); }

  // Moves the plan away from every value a reset or the site gives it.
  void DisturbPlan() {
    Canvas()->SetRotate(1.25);
    Canvas()->SetZoomX(17);
    Canvas()->SetZoomY(23);
    Canvas()->SetCenter({30, -40});
    Canvas()->SetBounds({-7, 7, 7, -7});
  }

  struct Options {
    bool show = PlaceShowShells;
    void Restore() const { PlaceShowShells = show; }
  } options;
  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  std::unique_ptr<TPlugin> plugin;
};

TEST_F(PlanEventsTest, PlanLimitsFollowTheSiteSize) {
  const struct {
    int32_t size;
    TRectF bounds;
  } cases[] = {
      {200, {-100, 100, 100, -100}},
      {0, {0, 0, 0, 0}},  // no limit
      {1, {-0.5f, 0.5f, 0.5f, -0.5f}},
      {1001, {-500.5f, 500.5f, 500.5f, -500.5f}},
      {std::numeric_limits<int32_t>::max(), {-1073741824.0f, 1073741824.0f, 1073741824.0f, -1073741824.0f}},
  };
  ShowWindow();
  for (const auto& c : cases) {
    host->project().SetSiteSize(c.size);
    Canvas()->SetBounds({-7, 7, 7, -7});
    host->ProjectChanged();
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Canvas()->Bounds(), c.bounds);
  }
}

TEST_F(PlanEventsTest, LimitsAreSetWhenTheWindowBecomesVisibleAndNotWhileItIsHidden) {
  host->project().SetSiteSize(300);
  Canvas()->SetBounds({-7, 7, 7, -7});
  host->ProjectChanged();  // hidden: nothing
  EXPECT_EQ(Canvas()->Bounds(), (TRectF{-7, 7, 7, -7}));
  ShowWindow();
  EXPECT_EQ(Canvas()->Bounds(), (TRectF{-150, 150, 150, -150}));
}

TEST_F(PlanEventsTest, ClearedProjectPutsThePlanBackToItsStart) {
  ShowWindow();
  DisturbPlan();
  host->NewProject();
  EXPECT_EQ(Canvas()->Rotate(), 0.0f);
  EXPECT_EQ(Canvas()->ZoomX(), 5.0f);
  EXPECT_EQ(Canvas()->ZoomY(), 5.0f);
  EXPECT_EQ(Canvas()->Center(), (TPointF{0, 0}));
  EXPECT_EQ(Canvas()->Bounds(), (TRectF{-1000, 1000, 1000, -1000}));
}

TEST_F(PlanEventsTest, ClearedProjectLeavesNoPathItemsBehind) {
  ShowWindow();
  auto action = std::make_unique<TCameraAction>();
  action->Params.asSetPos = {{1, 2, 3}, {4, 5, 6}};
  PluginForm->Actions().Add(std::move(action));
  PluginForm->RefreshPlaceView();
  ASSERT_EQ(Canvas()->ItemsOfClass<TCameraMove>().size(), 1u);
  host->NewProject();
  EXPECT_EQ(PluginForm->Actions().Count(), 0);
  EXPECT_TRUE(Canvas()->ItemsOfClass<TCameraMove>().empty());
}

TEST_F(PlanEventsTest, TheSiteOpensFittedWhenTheWindowShowsAndAfterAShowLoads) {
  const auto expectSiteInView = [this](float half) {
    const QRect view = Canvas()->rect();
    for (TPointF corner : {TPointF{-half, half}, TPointF{half, -half}, TPointF{-half, -half}, TPointF{half, half}}) {
      const TPoint p = Canvas()->PointToPixel(corner);
      EXPECT_TRUE(view.contains(p.X, p.Y)) << corner.X << ", " << corner.Y;
    }
    // Framed, not lost in the middle: the site fills one side but for the margins.
    const TPoint a = Canvas()->PointToPixel({-half, half}), b = Canvas()->PointToPixel({half, -half});
    EXPECT_TRUE(b.X - a.X > view.width() * 0.8 || b.Y - a.Y > view.height() * 0.8);
  };
  host->project().SetSiteSize(200);
  DisturbPlan();
  Canvas()->SetRotate(0);
  ShowWindow();
  host->windows().FindWindow("lumivex")->Container()->resize(900, 600);
  QApplication::processEvents();
  expectSiteInView(100);
  DisturbPlan();
  Canvas()->SetRotate(0);
  host->project().SetSiteSize(300);
  host->events().Send(evProjectLoaded, nullptr);
  EXPECT_EQ(Canvas()->Bounds(), (TRectF{-150, 150, 150, -150}));
  expectSiteInView(150);
}

TEST_F(PlanEventsTest, DraggingAMarkRefreshesTheWindowOncePerStep) {
  ShowWindow();
  host->windows().FindWindow("lumivex")->Container()->resize(900, 600);
  QApplication::processEvents();
  // Five pixels a metre, whatever the window opened with.
  Canvas()->SetZoomX(5);
  Canvas()->SetZoomY(5);
  Canvas()->SetCenter({0, 0});
  auto action = std::make_unique<TCameraAction>();
  action->Params.asSetPos = {{0, 7, 0}, {0, 3, 20}};
  PluginForm->Actions().Add(std::move(action));
  PluginForm->RefreshData();
  PluginForm->RefreshPlaceView();
  int paints = 0;
  Canvas()->SetOnPaint([&paints](TItemsCanvas*) { ++paints; });
  int changed = 0;
  host->events().SubscribeHost(evProjectChanged, [&changed](const TGUID&, void*) { ++changed; });

  const TPoint at = Canvas()->PointToPixel({0, 0});
  Canvas()->MouseDown(mbLeft, {}, at.X, at.Y);
  QApplication::processEvents();
  // The first step takes the mark out of the still image; the others keep it.
  Canvas()->MouseMove({}, at.X + 1, at.Y);
  QApplication::processEvents();
  const int64_t stillPaints = Canvas()->StillPaints();
  for (int step = 1; step <= 4; ++step) {
    paints = changed = 0;
    Canvas()->MouseMove({}, at.X + 5 * step, at.Y);
    // The action follows at once; the window is refreshed once, after the step.
    EXPECT_FLOAT_EQ(PluginForm->Actions()[0].Params.asSetPos.pxyz.x, float(step));
    EXPECT_GE(changed, 2);
    EXPECT_EQ(paints, 0);
    QApplication::processEvents();
    EXPECT_EQ(paints, 1);
  }
  // The refresh after each step sets the plan's limits again, unchanged: the
  // still image is not drawn again for them.
  EXPECT_EQ(Canvas()->StillPaints(), stillPaints);
  Canvas()->MouseUp(mbLeft, {}, at.X + 20, at.Y);
  QApplication::processEvents();
  // After the drop every refresh is immediate again, and paints only what changed.
  paints = 0;
  host->ProjectChanged();
  EXPECT_EQ(paints, 0) << "nothing changed";
  PluginForm->Actions()[0].Caption = QStringLiteral("renamed");
  host->ProjectChanged();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(PluginForm->Actions()[0].Params.asSetPos.pxyz.y, 7.0f);
}

// A show with one action per entry of `ends`: end position (x, 5, z), looking 10 m along +z.
QString WriteActionsShow(const QString& path, const std::vector<TPointF>& ends) {
  QString keys = QStringLiteral("\"Count\": %1").arg(ends.size());
  for (size_t i = 0; i < ends.size(); ++i)
    keys += QStringLiteral(", \"ActionCaption%1\": \"show %2\", \"ActionTime%1\": %3, \"ActionDuration%1\": 1000, "
                           "\"ActionMotion%1\": 0, \"ActionKind%1\": 0, \"ActionPX%1\": %4, \"ActionPY%1\": 5, "
                           "\"ActionPZ%1\": %5, \"ActionTX%1\": %4, \"ActionTY%1\": 5, \"ActionTZ%1\": %6")
                .arg(i)
                .arg(path.right(6))
                .arg(1000 * (i + 1))
                .arg(ends[i].X)
                .arg(ends[i].Y)
                .arg(ends[i].Y + 10);
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(QStringLiteral("{\"site\": {\"size\": 200}, \"data\": {\"CameraActions\": {%1}}}").arg(keys).toUtf8());
  return path;
}

TEST_F(PlanEventsTest, AHostThatPaintsAndClicksBetweenLoadingAndLoadedFindsNoFreedAction) {
  ShowWindow();
  host->windows().FindWindow("lumivex")->Container()->resize(900, 600);
  QApplication::processEvents();
  const std::vector<TPointF> first{{0, 0}, {10, 5}, {-10, -5}};
  const std::vector<TPointF> second{{4, -4}, {-6, 8}};
  QString error;
  ASSERT_TRUE(host->LoadProject(WriteActionsShow(dir.filePath("first.skyshow"), first), &error));
  ASSERT_EQ(Canvas()->ItemsOfClass<TCameraMove>().size(), 3u);

  // Between the two events: paint, hover, click and drag over every mark,
  // old and new. A mark still bound to a freed action reads and writes it.
  int rounds = 0;
  host->events().SubscribeHost(evProjectLoading, [&](const TGUID&, void*) {
    ++rounds;
    // Every mark already shows an action of the loaded scenario.
    for (TCameraMove* move : Canvas()->ItemsOfClass<TCameraMove>())
      EXPECT_GE(PluginForm->Actions().IndexOf(move->Data()), 0);
    Canvas()->Paint();
    for (const std::vector<TPointF>* ends : {&first, &second})
      for (const TPointF end : *ends) {
        const TPoint p = Canvas()->PointToPixel(end);
        Canvas()->MouseMove({}, p.X, p.Y);
        Canvas()->MouseDown(mbLeft, {}, p.X, p.Y);
        Canvas()->MouseUp(mbLeft, {}, p.X, p.Y);
        Canvas()->Paint();
      }
    const TPoint p = Canvas()->PointToPixel(second[0]);
    Canvas()->MouseDown(mbLeft, {}, p.X, p.Y);
    Canvas()->MouseMove({}, p.X + 3, p.Y);
    Canvas()->MouseUp(mbLeft, {}, p.X + 3, p.Y);
    Canvas()->Paint();
  });
  ASSERT_TRUE(host->LoadProject(WriteActionsShow(dir.filePath("second.skyshow"), second), &error));
  EXPECT_EQ(rounds, 1);
  ASSERT_EQ(PluginForm->Actions().Count(), 2);
  EXPECT_EQ(Canvas()->ItemsOfClass<TCameraMove>().size(), 2u);
  // The drag moved the loaded action its mark was bound to: 3 pixels at 5 a
  // metre; the other stays.
  float xs[2] = {PluginForm->Actions()[0].Params.asSetPos.pxyz.x, PluginForm->Actions()[1].Params.asSetPos.pxyz.x};
  std::sort(std::begin(xs), std::end(xs));
  EXPECT_NEAR(xs[0], -6, 1e-4);
  EXPECT_NEAR(xs[1], 4.6f, 1e-4);
}

TEST_F(PlanEventsTest, AHostThatLoadsWithoutClearingFirstFindsEveryMarkRebound) {
  ShowWindow();
  host->windows().FindWindow("lumivex")->Container()->resize(900, 600);
  QApplication::processEvents();
  QString error;
  ASSERT_TRUE(host->LoadProject(WriteActionsShow(dir.filePath("first.skyshow"), {{0, 0}, {10, 5}}), &error));
  ASSERT_EQ(Canvas()->ItemsOfClass<TCameraMove>().size(), 2u);
  // The scenario is read again from the project's data, with no clearing
  // before: the old actions are freed while the plan still shows them.
  int rounds = 0;
  host->events().SubscribeHost(evProjectLoading, [&](const TGUID&, void*) {
    ++rounds;
    for (TCameraMove* move : Canvas()->ItemsOfClass<TCameraMove>())
      EXPECT_GE(PluginForm->Actions().IndexOf(move->Data()), 0);
    Canvas()->Paint();
    const TPoint p = Canvas()->PointToPixel({10, 5});
    Canvas()->MouseMove({}, p.X, p.Y);
    Canvas()->MouseDown(mbLeft, {}, p.X, p.Y);
    Canvas()->MouseUp(mbLeft, {}, p.X, p.Y);
  });
  TevProjectLoading loading{&host->project(), host->project().Data()};
  host->events().Send(evProjectLoading, &loading);
  host->events().Send(evProjectLoaded, nullptr);
  EXPECT_EQ(rounds, 1);
  ASSERT_EQ(PluginForm->Actions().Count(), 2);
  EXPECT_EQ(PluginForm->Actions()[1].Params.asSetPos.pxyz.x, 10.0f);
}

TEST_F(PlanEventsTest, ADragAcrossALoadLetsGoOfTheFreedAction) {
  ShowWindow();
  host->windows().FindWindow("lumivex")->Container()->resize(900, 600);
  QApplication::processEvents();
  QString error;
  ASSERT_TRUE(host->LoadProject(WriteActionsShow(dir.filePath("first.skyshow"), {{0, 0}}), &error));
  const TPoint p = Canvas()->PointToPixel({0, 0});
  Canvas()->MouseDown(mbLeft, {}, p.X, p.Y);
  Canvas()->MouseMove({}, p.X + 5, p.Y);
  ASSERT_TRUE(host->LoadProject(WriteActionsShow(dir.filePath("second.skyshow"), {{20, 20}}), &error));
  Canvas()->MouseMove({}, p.X + 10, p.Y);
  Canvas()->Paint();
  Canvas()->MouseUp(mbLeft, {}, p.X + 10, p.Y);
  ASSERT_EQ(PluginForm->Actions().Count(), 1);
  EXPECT_EQ(PluginForm->Actions()[0].Params.asSetPos.pxyz.x, 20.0f);
  EXPECT_EQ(PluginForm->Actions()[0].Params.asSetPos.pxyz.z, 20.0f);
}

TEST_F(PlanEventsTest, WindowlessHostTouchesNoPlan) {
  Stop();
  Start(HostModeNoWindow);
  DisturbPlan();
  const TRectF disturbed = Canvas()->Bounds();
  host->project().SetSiteSize(300);
  host->ProjectChanged();
  host->events().Send(evWindowsChanged, nullptr);
  host->NewProject();
  EXPECT_EQ(Canvas()->Rotate(), 1.25f);
  EXPECT_EQ(Canvas()->ZoomX(), 17.0f);
  EXPECT_EQ(Canvas()->Center(), (TPointF{30, -40}));
  EXPECT_EQ(Canvas()->Bounds(), disturbed);
  EXPECT_TRUE(Canvas()->ItemsOfClass<TPlaceCamera>().empty()) << "the plan was never refreshed";
}

}  // namespace
