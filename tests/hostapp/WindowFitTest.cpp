// Where the main window opens: within the screen, whatever size it had last.

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "MainWindow.h"
#include "TestSupport.h"
#include "WindowFit.h"
#include "core/IniSettings.h"

using namespace skylance;
using namespace skylance::app;

namespace {

TEST(WindowFitTest, GeometryIsKeptWithinTheAvailableArea) {
  struct Case {
    QRect wanted, available, fitted;
  };
  const QRect small(0, 0, 1024, 700);
  const Case cases[] = {
      {QRect(10, 20, 800, 600), small, QRect(10, 20, 800, 600)},      // fits: as it is
      {QRect(0, 0, 1280, 800), small, QRect(0, 0, 1024, 700)},        // the issue: shrunk
      {QRect(300, 200, 1280, 800), small, QRect(0, 0, 1024, 700)},    // shrunk and moved in
      {QRect(600, 500, 500, 300), small, QRect(524, 400, 500, 300)},  // off the corner: moved only
      {QRect(-200, -50, 400, 300), small, QRect(0, 0, 400, 300)},     // title bar off the top
      {QRect(), small, QRect(0, 0, 1024, 700)},                       // first start on a small screen
      {QRect(), QRect(0, 0, 1920, 1080), QRect(320, 140, 1280, 800)}, // first start: centred
      {QRect(100, 50, 900, 600), QRect(1920, 24, 1600, 876), QRect(1920, 50, 900, 600)},  // a second screen
      {QRect(5, 5, 300, 200), QRect(), QRect(5, 5, 300, 200)},        // no screen known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << GeometryText(c.wanted).toStdString() << " in "
                                    << GeometryText(c.available).toStdString());
    EXPECT_EQ(FitWindowInto(c.wanted, c.available), c.fitted);
  }
  EXPECT_EQ(ParseGeometryText("10,-20,300,200"), QRect(10, -20, 300, 200));
  for (const char* bad : {"", "1,2,3", "a,b,c,d", "0,0,0,100", "0,0,100,-5", "1,2,3,4,5"})
    EXPECT_FALSE(ParseGeometryText(bad).has_value()) << bad;
}

TEST(WindowFitTest, RestoredWindowLargerThanTheScreenIsShrunk) {
  hostapp_test::App();
  QTemporaryDir dir;
  HostOptions options;
  options.RootFolder = hostapp_test::MakeRoot(dir);
  Host host(options);
  auto window = std::make_unique<MainWindow>(host, LanguageEnglish);
  const QString settings = host.SettingsFileName();
  ASSERT_TRUE(IniWriteValue(settings, "Skylance", "WindowGeometry", "40,30,1280,800"));
  window->RestoreWindowGeometry(QRect(0, 0, 1024, 700));
  EXPECT_EQ(window->geometry(), QRect(0, 0, 1024, 700));
  // What the window writes at its close is read back the same.
  window->setGeometry(QRect(20, 30, 700, 500));
  window->SaveWindowGeometry();
  window->resize(300, 300);
  window->RestoreWindowGeometry(QRect(0, 0, 1024, 700));
  EXPECT_EQ(window->geometry(), QRect(20, 30, 700, 500));
}

}  // namespace
