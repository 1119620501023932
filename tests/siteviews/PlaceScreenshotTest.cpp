// A plan with products, captions, arrows and the camera, rendered in the
// light and the dark style. With LUMIVEX_SCREENSHOT_DIR set the frames are
// written there as place-light.png and place-dark.png for a look by eye.

#include "SiteViewsTestSupport.h"
#include "utils/VisualStyles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

#include <cmath>

namespace {

using siteviews_test::SiteHostFixture;

constexpr double kPi = 3.14159265358979323846;

struct PlaceScreenshotTest : ::testing::TestWithParam<const char*>, SiteHostFixture {
  PlaceScreenshotTest() : SiteHostFixture(640, 420) {}
  ~PlaceScreenshotTest() override { VisualStyles().Reset(); }
};

TEST_P(PlaceScreenshotTest, PlanWithProductsCaptionsArrowsAndCamera) {
  const QString style = QString(LUMIVEX_SOURCE_DIR) + "/host/app/styles/" + GetParam() + ".qss";
  ASSERT_TRUE(VisualStyles().ApplyStyleFile(style));
  const TColor background = VisualStyles().StyleColor(scGrid);
  Canvas()->SetColor(QString(GetParam()) == "dark" ? RGBColor(0x25, 0x2a, 0x30) : clWhite);
  view->PlaceGrid()->SetHorizontalColor(background);
  view->PlaceGrid()->SetVerticalColor(background);

  skylance::ShellModel* fan = Project().AddModel("Fan 30", RGBColor(220, 60, 40));
  skylance::ShellModel* cake = Project().AddModel("Cake 100", RGBColor(40, 120, 220));
  skylance::ShellModel* comet = Project().AddModel("Comet", RGBColor(60, 170, 60));
  skylance::Shell* first = nullptr;
  for (int i = 0; i < 9; ++i) {
    const double a = i * 2 * kPi / 9;
    skylance::Shell* s = Project().AddShell(i % 3 == 0 ? fan : (i % 3 == 1 ? cake : comet), 25 * std::cos(a),
                                            18 * std::sin(a), (i - 4) * 0.2, a);
    if (!first) first = s;
  }
  Project().AddShell(fan, -10, 0, 0.5, 0);
  Project().AddShell(fan, -10.3, 0.2, 0.5, 0);  // one caption counting two
  Project().AddShell(cake, -10.2, -0.4, -0.4, 0.3);
  host->editor().Selection()->Add(first);
  skylance::CameraPose pose;
  pose.Position = {0, 12, -30};
  pose.Target = {5, 2, 0};
  host->SetCamera(pose);
  view->Refresh();

  const QImage frame = Canvas()->Image();
  ASSERT_FALSE(frame.isNull());
  // Enough different colours to hold the grid, marks, arrows, captions and camera.
  QSet<QRgb> colours;
  for (int y = 0; y < frame.height(); y += 2)
    for (int x = 0; x < frame.width(); x += 2) colours.insert(frame.pixel(x, y));
  EXPECT_GT(colours.size(), 8);
  EXPECT_EQ(Canvas()->ShellsCaptions().Count(), 10);
  if (const QByteArray dir = qgetenv("LUMIVEX_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(dir));
    ASSERT_TRUE(frame.save(QString::fromLocal8Bit(dir) + "/place-" + GetParam() + ".png"));
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, PlaceScreenshotTest, ::testing::Values("light", "dark"));

}  // namespace
