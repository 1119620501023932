// A camera action dragged on the plug-in window's own site plan with the
// mouse, saved with the show and loaded again: the moved end position and
// target come back, the heights stay, and the next move starts from there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QSlider>
#include <QTest>

#include "HostHarness.h"
#include "host/EventsConst.h"

namespace {

// Two moves: the first ends at the plan's origin looking 20 m along the
// plan's Y, the second starts where the first ends.
QString TwoMoveShow(const QString& dir) {
  return WriteShow(dir, "drag.skyshow",
                   R"({"Count": 2,
                       "ActionCaption0": "A", "ActionTime0": 0, "ActionDuration0": 1000, "ActionMotion0": 0,
                       "ActionKind0": 0, "ActionPX0": 0, "ActionPY0": 7, "ActionPZ0": 0,
                       "ActionTX0": 0, "ActionTY0": 3, "ActionTZ0": 20,
                       "ActionCaption1": "B", "ActionTime1": 2000, "ActionDuration1": 1000, "ActionMotion1": 0,
                       "ActionKind1": 0, "ActionPX1": 60, "ActionPY1": 9, "ActionPZ1": 60,
                       "ActionTX1": 60, "ActionTY1": 9, "ActionTZ1": 80})");
}

QJsonObject ScenarioOf(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object()["data"].toObject()["CameraActions"].toObject();
}

// The plan's drawing surface: the one child of the view that is not a panel
// of its bars.
QWidget* PlanCanvas(QWidget* form) {
  auto* view = form->findChild<QWidget*>("PlaceView");
  if (!view) return nullptr;
  for (QObject* child : view->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && !qobject_cast<QFrame*>(w)) return w;
  }
  return nullptr;
}

TEST(PlanDragInTheWindow, DraggedActionIsSavedAndLoadedWithItsNewPlaceAndHeights) {
  QTemporaryDir dir;
  const QString saved = dir.filePath("saved.skyshow");
  {
    HostHarness h;
    h.Start();
    QString error;
    ASSERT_TRUE(h.host().LoadProject(TwoMoveShow(dir.path()), &error)) << error.toStdString();
    skylance::PluginWindow* window = h.pluginWindow();
    window->Container()->resize(900, 600);
    window->Show();
    h.host().events().Send(evWindowsChanged, nullptr);
    QApplication::processEvents();
    QWidget* canvas = PlanCanvas(h.pluginForm());
    ASSERT_NE(canvas, nullptr);
    ASSERT_GT(canvas->width(), 200);
    ASSERT_GT(canvas->height(), 200);

    // A loaded show opens fitted, centred on its symmetric site: the first
    // mark is in the middle. The zoom bar at its minimum gives one pixel a
    // metre about it: 10 pixels right and 5 up is 10 m along X and 5 m along
    // the plan's Y (the show's z).
    auto* zoom = h.pluginForm()->findChild<QSlider*>("ZoomScroller");
    ASSERT_NE(zoom, nullptr);
    zoom->setValue(zoom->minimum());
    QApplication::processEvents();
    const QPoint from(canvas->width() / 2, canvas->height() / 2);
    const QPoint to = from + QPoint(10, -5);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(canvas, from + (to - from) * i / 5);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    ASSERT_TRUE(h.host().SaveProject(saved, &error)) << error.toStdString();
  }
  const QJsonObject stored = ScenarioOf(saved);
  EXPECT_EQ(stored["ActionPX0"].toDouble(), 10);
  EXPECT_EQ(stored["ActionPY0"].toDouble(), 7);
  EXPECT_EQ(stored["ActionPZ0"].toDouble(), 5);
  // The target keeps its ground distance and direction (turned back from an
  // angle, so within float rounding).
  EXPECT_NEAR(stored["ActionTX0"].toDouble(), 10, 1e-4);
  EXPECT_EQ(stored["ActionTY0"].toDouble(), 3);
  EXPECT_NEAR(stored["ActionTZ0"].toDouble(), 25, 1e-4);
  // The other move stays where it was.
  EXPECT_EQ(stored["ActionPX1"].toDouble(), 60);
  EXPECT_EQ(stored["ActionPZ1"].toDouble(), 60);

  // Loaded again, the second move starts from the moved end pose.
  HostHarness again;
  again.Start();
  QString error;
  ASSERT_TRUE(again.host().LoadProject(saved, &error)) << error.toStdString();
  again.host().SetCurrentTime(2000);
  const skylance::CameraPose& camera = again.host().Camera();
  EXPECT_EQ(camera.Position.x, 10.0f);
  EXPECT_EQ(camera.Position.y, 7.0f);
  EXPECT_EQ(camera.Position.z, 5.0f);
  EXPECT_EQ(camera.Target.x, float(stored["ActionTX0"].toDouble()));
  EXPECT_EQ(camera.Target.y, 3.0f);
  EXPECT_EQ(camera.Target.z, float(stored["ActionTZ0"].toDouble()));
  const QString resaved = dir.filePath("resaved.skyshow");
  ASSERT_TRUE(again.host().SaveProject(resaved, &error)) << error.toStdString();
  EXPECT_EQ(ScenarioOf(resaved), stored);
}

}  // namespace
