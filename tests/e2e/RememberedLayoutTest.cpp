// What the user set up in the windows comes back at the next start: the
// plan's view options, the splitter between the list and the plan and the
// host's dock layout, kept in the user's settings file across a restart of the
// host with the real plug-in. A damaged or missing entry gives the default.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "DockLayout.h"
#include "HostHarness.h"
#include "MainWindow.h"
#include "core/IniSettings.h"

namespace {

using skylance::IniWriteValue;
using skylance::app::MainWindow;

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// One start of the host and its window on the given settings file, as the
// program starts: plug-ins, system initialized, then the saved dock layout.
struct Session {
  explicit Session(const QString& settingsFile, QSize size = {1400, 900}) {
    HarnessOptions options;
    options.settingsFile = settingsFile;
    harness = std::make_unique<HostHarness>(options);
    window = std::make_unique<MainWindow>(harness->host(), 1049);
    window->resize(size);
    harness->Start();
    window->RestoreDockLayout();
    window->show();
    Settle();
  }
  ~Session() {
    window.reset();
    harness.reset();
  }
  QWidget* Form() const { return harness->pluginForm(); }
  QAction* Command(const char* name) const { return Form()->findChild<QAction*>(QString::fromLatin1(name)); }
  QSplitter* Splitter() const { return Form()->findChild<QSplitter*>(QStringLiteral("Splitter1")); }
  QDockWidget* Dock() const { return window->PluginDocks().front(); }
  double ListShare() const {
    const QList<int> sizes = Splitter()->sizes();
    return double(sizes[0]) / (sizes[0] + sizes[1]);
  }

  std::unique_ptr<HostHarness> harness;
  std::unique_ptr<MainWindow> window;
};

class RememberedLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = dir.filePath("skylance.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMIVEX_STAGE_DIR "/skylance.ini"), settings));
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
  }
  void ExpectDefaults(const Session& s) const {
    EXPECT_TRUE(s.Command("Action1")->isChecked());
    EXPECT_TRUE(s.Command("Action2")->isChecked());
    EXPECT_FALSE(s.Command("Action3")->isChecked());
    EXPECT_TRUE(s.Command("Action5")->isChecked());
    EXPECT_TRUE(s.Command("Action7")->isChecked());
    EXPECT_EQ(s.window->dockWidgetArea(s.Dock()), Qt::RightDockWidgetArea);
  }

  QTemporaryDir dir;
  QString settings;
};

TEST_F(RememberedLayoutTest, ViewOptionsSplitterAndDocksComeBackAfterARestart) {
  double share = 0;
  int dockWidth = 0;
  {
    Session first(settings);
    ExpectDefaults(first);
    for (const char* name : {"Action1", "Action2", "Action3", "Action6", "Action8"}) first.Command(name)->trigger();
    // The user drags the splitter's handle a good way to the right.
    QSplitterHandle* handle = first.Splitter()->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(handle, grip + QPoint(60, 0));
    QTest::mouseMove(handle, grip + QPoint(120, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(120, 0));
    Settle();
    share = first.ListShare();
    ASSERT_GT(share, 0.5);
    // And puts the plug-in's window on the left, where it arrives narrow: the
    // plan's minimum width caps the list then, the share stays remembered...
    first.window->addDockWidget(Qt::LeftDockWidgetArea, first.Dock());
    Settle();
    ASSERT_EQ(first.window->dockWidgetArea(first.Dock()), Qt::LeftDockWidgetArea);
    ASSERT_LT(first.ListShare(), share - 0.02);
    // ...and comes back when the user widens the dock.
    first.window->resizeDocks({first.Dock()}, {760}, Qt::Horizontal);
    Settle();
    dockWidth = first.Dock()->width();
    ASSERT_GT(dockWidth, 600);
    EXPECT_NEAR(first.ListShare(), share, 0.01);
    first.window->close();
  }
  Session second(settings);
  EXPECT_FALSE(second.Command("Action1")->isChecked());
  EXPECT_FALSE(second.Command("Action2")->isChecked());
  EXPECT_TRUE(second.Command("Action3")->isChecked());
  EXPECT_TRUE(second.Command("Action6")->isChecked());
  EXPECT_FALSE(second.Command("Action5")->isChecked());
  EXPECT_TRUE(second.Command("Action8")->isChecked());
  EXPECT_FALSE(second.Command("Action7")->isChecked());
  EXPECT_EQ(second.window->dockWidgetArea(second.Dock()), Qt::LeftDockWidgetArea);
  EXPECT_NEAR(second.Dock()->width(), dockWidth, 2);
  EXPECT_NEAR(second.ListShare(), share, 0.01);
}

TEST_F(RememberedLayoutTest, ADockKeepsTheUsersWidthAsFarAsTheWindowAllows) {
  {
    Session first(settings, {1600, 900});
    // Wider than the three fifths the host gives a plug-in by default.
    first.window->resizeDocks({first.Dock()}, {1100}, Qt::Horizontal);
    Settle();
    ASSERT_NEAR(first.Dock()->width(), 1100, 2);
    first.window->close();
  }
  {
    Session same(settings, {1600, 900});
    EXPECT_NEAR(same.Dock()->width(), 1100, 2);
    same.window->close();
  }
  // A smaller window: the preview keeps its reserve.
  Session smaller(settings, {1000, 700});
  EXPECT_EQ(smaller.window->dockWidgetArea(smaller.Dock()), Qt::RightDockWidgetArea);
  EXPECT_LE(smaller.Dock()->width(), 1000 - skylance::app::PreviewReserve);
  EXPECT_GE(smaller.Dock()->width(), smaller.Dock()->minimumSizeHint().width());
}

TEST_F(RememberedLayoutTest, DamagedOrMissingEntriesGiveTheDefaults) {
  // Damaged entries: the others keep their meaning.
  IniWriteValue(settings, "Lumivex", "Picture", "yes");
  IniWriteValue(settings, "Lumivex", "Products", "2");
  IniWriteValue(settings, "Lumivex", "HalfTransparent", "");
  IniWriteValue(settings, "Lumivex", "ListShare", "1500");
  IniWriteValue(settings, "Skylance", "DockLayout", "%%% not a layout %%%");
  {
    Session s(settings);
    ExpectDefaults(s);
    EXPECT_NEAR(s.ListShare(), 0.4, 0.05);
  }
  // A layout that decodes but is not one.
  IniWriteValue(settings, "Skylance", "DockLayout", QString::fromLatin1(QByteArray("nonsense").toBase64()));
  {
    Session s(settings);
    ExpectDefaults(s);
  }
  // No settings file at all.
  ASSERT_TRUE(QFile::remove(settings));
  Session s(settings);
  ExpectDefaults(s);
}

}  // namespace
