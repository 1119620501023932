// A camera scenario over a small plan, rendered in the light and the dark
// style. With LUMIVEX_SCREENSHOT_DIR set the frames are written there as
// camera-path-light.png and camera-path-dark.png for a look by eye.

#include "CameraMoveTestSupport.h"

#include "scenario/CameraMoveMath.h"
#include "utils/VisualStyles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

namespace {

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

constexpr double kPi = 3.14159265358979323846;

struct CameraMoveScreenshotTest : ::testing::TestWithParam<const char*>, CameraMoveHostFixture {
  CameraMoveScreenshotTest() : CameraMoveHostFixture(640, 420) {}
  ~CameraMoveScreenshotTest() override { VisualStyles().Reset(); }
};

TEST_P(CameraMoveScreenshotTest, ScenarioOverThePlan) {
  const QString style = QString(LUMIVEX_SOURCE_DIR) + "/host/app/styles/" + GetParam() + ".qss";
  ASSERT_TRUE(VisualStyles().ApplyStyleFile(style));
  Canvas()->SetColor(QString(GetParam()) == "dark" ? RGBColor(0x25, 0x2a, 0x30) : clWhite);
  skylance::ShellModel* fan = host->project().AddModel("Fan 30", RGBColor(220, 60, 40));
  for (int i = 0; i < 6; ++i)
    host->project().AddShell(fan, -20 + 8 * i, -15, 0.3, kPi / 2);
  skylance::CameraPose pose;
  pose.Position = {-40, 12, -30};
  pose.Target = {0, 2, 0};
  host->SetCamera(pose);
  const char* captions[] = {"Общий план", "Веер слева", "Над площадкой", "Финал"};
  const TD3DVectorCamera ends[][2] = {{{-25, 10, 10}, {0, 2, -15}},
                                     {{-5, 8, 20}, {-5, 2, 0}},
                                     {{10, 30, 0}, {10, 0, 0}},  // straight down
                                     {{25, 6, -5}, {0, 2, -15}}};
  for (int i = 0; i < 4; ++i) actions.Add(MakeAction(captions[i], 1000 * i, ends[i][0], ends[i][1]));
  RefreshScenario();
  Moves()[1]->SetSelected(true);
  view->Refresh();

  const QImage frame = Canvas()->Image();
  ASSERT_FALSE(frame.isNull());
  // Every mark shows in its colour: the selected one in the highlight.
  for (TCameraMove* move : Moves()) {
    const QPoint p = Pixel(move->Position());
    EXPECT_EQ(frame.pixelColor(p + QPoint(-5, 0)), ToQColor(move->DrawColor())) << move->Index();
  }
  EXPECT_NE(ToQColor(Moves()[0]->DrawColor()), ToQColor(Moves()[1]->DrawColor()));
  if (const QByteArray dir = qgetenv("LUMIVEX_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(dir));
    ASSERT_TRUE(frame.save(QString::fromLocal8Bit(dir) + "/camera-path-" + GetParam() + ".png"));
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, CameraMoveScreenshotTest, ::testing::Values("light", "dark"));

}  // namespace
