// The flight profile of the real plug-in in the editor: a click in it moves
// the editor's time line, its slider and the 3D camera there, and a move of
// the time line shows in the profile as its line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "HostHarness.h"
#include "MainWindow.h"

namespace {

// One linear move: 0..1000 ms from (0, 2, -90) to (10, 20, 30); the show
// lasts until its end.
const char* const kOneMove = R"({"Count": 1,
  "ActionCaption0": "Подъём", "ActionTime0": 0, "ActionDuration0": 1000, "ActionMotion0": 0, "ActionKind0": 0,
  "ActionPX0": 10, "ActionPY0": 20, "ActionPZ0": 30, "ActionTX0": 1, "ActionTY0": 2, "ActionTZ0": 3})";

TEST(FlightProfileInHost, AClickInTheProfileMovesTheTimeLineAndTheCamera) {
  HostHarness h;
  skylance::app::MainWindow window(h.host(), skylance::LanguageRussian);
  h.Start();
  QTemporaryDir dir;
  QString error;
  skylance::CameraPose start;
  start.Position = {0, 2, -90};
  start.Target = {0, 2, 0};
  h.host().SetCamera(start);
  ASSERT_TRUE(h.host().LoadProject(WriteShow(dir.path(), "show.skyshow", kOneMove), &error)) << error.toStdString();
  window.resize(1600, 1000);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  ASSERT_EQ(h.host().ShowLength(), 1000);
  QWidget* form = h.pluginForm();
  ASSERT_NE(form, nullptr);
  QWidget* profile = form->findChild<QWidget*>(QStringLiteral("FlightProfile"));
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(profile->isVisible());
  auto* slider = window.findChild<QSlider*>(QStringLiteral("timeSlider"));
  ASSERT_NE(slider, nullptr);

  // A quarter of the way along: about 250 ms (the plot leaves a few pixels at
  // either side, a column is a few milliseconds).
  const int y = profile->height() / 2;
  QTest::mouseClick(profile, Qt::LeftButton, {}, QPoint(profile->width() / 4, y));
  const int32_t now = h.host().editor().GetCurrentTime();
  EXPECT_NEAR(now, 250, 20);
  EXPECT_EQ(slider->value(), now);
  // The camera flies there by the linear law: a hundredth of 10 m per 10 ms
  // along x, 18 m up and 120 m along z over the second.
  EXPECT_NEAR(h.host().Camera().Position.x, 10.0 * now / 1000, 1e-3);
  EXPECT_NEAR(h.host().Camera().Position.y, 2 + 18.0 * now / 1000, 1e-3);
  EXPECT_NEAR(h.host().Camera().Position.z, -90 + 120.0 * now / 1000, 1e-3);
  // Far right: the end of the show.
  QTest::mouseClick(profile, Qt::LeftButton, {}, QPoint(profile->width() - 1, y));
  EXPECT_EQ(h.host().editor().GetCurrentTime(), 1000);
  EXPECT_FLOAT_EQ(h.host().Camera().Position.z, 30.0f);

  // The time line moved by the host: the profile's line goes with it, a
  // column of one colour from top to bottom there, other than the
  // background of the margins, and nowhere else.
  h.host().SetCurrentTime(500);
  QApplication::processEvents();
  const QImage shown = profile->grab().toImage();
  const auto fullColumn = [&](int x) {
    const QColor top = shown.pixelColor(x, 1);
    if (top == shown.pixelColor(0, 1)) return false;
    for (int row = 1; row < shown.height() - 1; ++row)
      if (shown.pixelColor(x, row) != top) return false;
    return true;
  };
  int lines = 0, at = -1;
  for (int x = 0; x < shown.width(); ++x)
    if (fullColumn(x)) {
      ++lines;
      at = x;
    }
  EXPECT_EQ(lines, 1);
  EXPECT_NEAR(at, shown.width() / 2, 3);
}

}  // namespace
