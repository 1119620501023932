// The real plug-in hands the host's 3D preview its scenario's camera path:
// shown by default, taken away and brought back by "Путь камеры в 3D" in the
// view menu, remembered in the user's settings file for the next start, and
// following an edit of an action.

#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

#include "HostHarness.h"
#include "host/ComBase.h"

namespace {

// The plug-in's key, as the contract's record carries it.
constexpr TGUID kLumivexPath = MakeGuid("{6F2A3C2C-825E-4C37-BDDD-1F248ADEF86B}");

// Two linear moves: 0..1000 ms to (10, 20, 30), and 2000..3000 ms to (-10, 5, 50).
const char* const kTwoMoves = R"({"Count": 2,
  "ActionCaption0": "One", "ActionTime0": 0, "ActionDuration0": 1000, "ActionMotion0": 0, "ActionKind0": 0,
  "ActionPX0": 10, "ActionPY0": 20, "ActionPZ0": 30, "ActionTX0": 1, "ActionTY0": 2, "ActionTZ0": 3,
  "ActionCaption1": "Two", "ActionTime1": 2000, "ActionDuration1": 1000, "ActionMotion1": 0, "ActionKind1": 0,
  "ActionPX1": -10, "ActionPY1": 5, "ActionPZ1": 50, "ActionTX1": 0, "ActionTY1": 0, "ActionTZ1": 0})";

class PreviewPathInHost : public ::testing::Test {
 protected:
  void Start(const QString& settings) {
    HarnessOptions o;
    o.settingsFile = settings;
    harness = std::make_unique<HostHarness>(o);
    harness->Start();
    QString error;
    ASSERT_TRUE(harness->host().LoadProject(WriteShow(dir.path(), "show.skyshow", kTwoMoves), &error))
        << error.toStdString();
  }
  // The plug-in's set in the host, or null.
  const skylance::OverlaySet* PathSet() {
    for (const auto& set : harness->host().Overlays().Sets())
      if (set.Key == kLumivexPath) return &set;
    return nullptr;
  }
  QAction* Option() { return harness->pluginForm()->findChild<QAction*>(QStringLiteral("Action20")); }

  QTemporaryDir dir;
  std::unique_ptr<HostHarness> harness;
};

TEST_F(PreviewPathInHost, ThePathIsShownByDefaultAndTheOptionTakesItAwayForGood) {
  const QString settings = dir.path() + "/user.ini";
  Start(settings);
  ASSERT_NE(Option(), nullptr);
  EXPECT_EQ(Option()->text(), QStringLiteral("Путь камеры в 3D"));
  EXPECT_TRUE(Option()->isChecked());
  const skylance::OverlaySet* set = PathSet();
  ASSERT_NE(set, nullptr);
  // Per action a line from where it starts to where it ends, a dot with its
  // number and a line to its target.
  ASSERT_EQ(set->Shapes.size(), 6u);
  const skylance::OverlayShape& second = set->Shapes[3];
  ASSERT_EQ(second.Points.size(), 2u);
  EXPECT_EQ(second.Points[0].x, 10.0f);  // from the first action's end
  EXPECT_EQ(second.Points[1].z, 50.0f);
  EXPECT_EQ(second.Style, plsDashed);
  EXPECT_EQ(set->Shapes[4].Label, QStringLiteral("2"));
  EXPECT_EQ(set->Shapes[5].Style, plsDotted);
  // The show opens at 0 ms, as the first action starts: the part of the
  // path behind the camera is hidden while an action plays, not between.
  EXPECT_TRUE(set->HideBeforeNow);
  harness->host().SetCurrentTime(1500);
  EXPECT_FALSE(PathSet()->HideBeforeNow);
  EXPECT_EQ(PathSet()->Shapes[3].Width, 1);
  harness->host().SetCurrentTime(2500);
  ASSERT_NE(PathSet(), nullptr);
  EXPECT_TRUE(PathSet()->HideBeforeNow);
  EXPECT_EQ(PathSet()->Shapes[3].Width, 2);  // the playing action stands out
  harness->host().SetCurrentTime(1500);
  EXPECT_FALSE(PathSet()->HideBeforeNow);

  Option()->trigger();
  EXPECT_FALSE(Option()->isChecked());
  EXPECT_EQ(PathSet(), nullptr);
  // Remembered: the next start shows no path.
  harness.reset();
  Start(settings);
  EXPECT_FALSE(Option()->isChecked());
  EXPECT_EQ(PathSet(), nullptr);
  Option()->trigger();
  ASSERT_NE(PathSet(), nullptr);
  EXPECT_EQ(PathSet()->Shapes.size(), 6u);
}

TEST_F(PreviewPathInHost, AnEditedActionMovesItsPathInThePreview) {
  Start(dir.path() + "/user.ini");
  ASSERT_NE(PathSet(), nullptr);
  EXPECT_EQ(PathSet()->Shapes[4].Points[0].y, 5.0f);
  // A change of the show as the host's undo or another plug-in makes it:
  // the scenario is read anew, and the path follows.
  QString error;
  QString edited = kTwoMoves;
  edited.replace(QStringLiteral("\"ActionPY1\": 5"), QStringLiteral("\"ActionPY1\": 42"));
  ASSERT_TRUE(harness->host().LoadProject(WriteShow(dir.path(), "edited.skyshow", edited), &error));
  ASSERT_NE(PathSet(), nullptr);
  EXPECT_EQ(PathSet()->Shapes[4].Points[0].y, 42.0f);
  EXPECT_EQ(PathSet()->Shapes[3].Points[1].y, 42.0f);
}

}  // namespace
