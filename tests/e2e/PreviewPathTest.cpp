// The real plug-in hands the host's 3D preview its scenario's camera path:
// shown by default, taken away and brought back by "Путь камеры в 3D" in the
// view menu, remembered in the user's settings file for the next start, and
// following an edit of an action.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QVector3D>
#include <cmath>
#include <vector>

#include "HostHarness.h"
#include "PreviewView.h"
#include "QtProjection.h"
#include "host/ComBase.h"

namespace {

// The plug-in's key, as the contract's record carries it.
constexpr TGUID kLumivexPath = MakeGuid("{6F2A3C2C-825E-4C37-BDDD-1F248ADEF86B}");

// Shapes per action: its line, the seven lines of its camera mark (the
// first from the position round the wedge and back), its dotted line.
constexpr size_t kPerAction = 9;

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
  // Per action a line from where it starts to where it ends, a small
  // camera with its number and a line to its target.
  ASSERT_EQ(set->Shapes.size(), 2 * kPerAction);
  const skylance::OverlayShape& second = set->Shapes[kPerAction];
  ASSERT_EQ(second.Points.size(), 2u);
  EXPECT_EQ(second.Points[0].x, 10.0f);  // from the first action's end
  EXPECT_EQ(second.Points[1].z, 50.0f);
  EXPECT_EQ(second.Style, plsDashed);
  EXPECT_EQ(set->Shapes[kPerAction + 1].Label, QStringLiteral("2"));
  EXPECT_EQ(set->Shapes[2 * kPerAction - 1].Style, plsDotted);
  // The show opens at 0 ms, as the first action starts: the part of the
  // path behind the camera is hidden while an action plays, not between.
  EXPECT_TRUE(set->HideBeforeNow);
  harness->host().SetCurrentTime(1500);
  EXPECT_FALSE(PathSet()->HideBeforeNow);
  EXPECT_EQ(PathSet()->Shapes[kPerAction].Width, 1);
  harness->host().SetCurrentTime(2500);
  ASSERT_NE(PathSet(), nullptr);
  EXPECT_TRUE(PathSet()->HideBeforeNow);
  EXPECT_EQ(PathSet()->Shapes[kPerAction].Width, 2);  // the playing action stands out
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
  EXPECT_EQ(PathSet()->Shapes.size(), 2 * kPerAction);
}

TEST_F(PreviewPathInHost, AnEditedActionMovesItsPathInThePreview) {
  Start(dir.path() + "/user.ini");
  ASSERT_NE(PathSet(), nullptr);
  EXPECT_EQ(PathSet()->Shapes[kPerAction + 1].Points[0].y, 5.0f);
  // A change of the show as the host's undo or another plug-in makes it:
  // the scenario is read anew, and the path follows.
  QString error;
  QString edited = kTwoMoves;
  edited.replace(QStringLiteral("\"ActionPY1\": 5"), QStringLiteral("\"ActionPY1\": 42"));
  ASSERT_TRUE(harness->host().LoadProject(WriteShow(dir.path(), "edited.skyshow", edited), &error));
  ASSERT_NE(PathSet(), nullptr);
  EXPECT_EQ(PathSet()->Shapes[kPerAction + 1].Points[0].y, 42.0f);
  EXPECT_EQ(PathSet()->Shapes[kPerAction].Points[1].y, 42.0f);
}

// The mark of a move that ends at (0, 10, 0) looking along +z, seen from
// beside and above: each corner of its body and wedge, and the middle of
// each edge, is drawn where Qt's own matrices put it; the space around the
// mark is left as it was.
TEST_F(PreviewPathInHost, AnActionsEndShowsAsACameraThatTurnsWithTheView) {
  // It starts where it ends: the line flown is a point, and the start's
  // mark lies on the end's.
  const char* const oneMove = R"({"Count": 1,
    "StartPosePX": 0, "StartPosePY": 10, "StartPosePZ": 0, "StartPoseTX": 0, "StartPoseTY": 10, "StartPoseTZ": 50,
    "ActionCaption0": "One", "ActionTime0": 10000, "ActionDuration0": 1000, "ActionMotion0": 0, "ActionKind0": 0,
    "ActionPX0": 0, "ActionPY0": 10, "ActionPZ0": 0, "ActionTX0": 0, "ActionTY0": 10, "ActionTZ0": 50})";
  HarnessOptions o;
  o.settingsFile = dir.path() + "/user.ini";
  harness = std::make_unique<HostHarness>(o);
  harness->Start();
  QString error;
  ASSERT_TRUE(harness->host().LoadProject(WriteShow(dir.path(), "one.skyshow", oneMove), &error)) << error.toStdString();
  ASSERT_NE(PathSet(), nullptr);
  struct View {
    const char* what;
    TD3DVectorCamera eye;
  };
  for (const View& v : {View{"from the right, behind", {5, 13, -4}}, View{"from the left, ahead", {-4, 12, 6}}}) {
    SCOPED_TRACE(v.what);
    skylance::CameraPose pose;
    pose.Position = v.eye;
    pose.Target = {0, 10, 0};
    harness->host().SetCamera(pose);
    skylance::app::PreviewView preview(harness->host(), skylance::LanguageEnglish);
    preview.resize(400, 300);
    auto frame = [&] {
      QImage image(preview.size(), QImage::Format_ARGB32_Premultiplied);
      preview.render(&image);
      return image;
    };
    const QImage withPath = frame();
    Option()->trigger();  // the path off
    ASSERT_EQ(PathSet(), nullptr);
    const QImage bare = frame();
    Option()->trigger();
    auto at = [&](float x, float y, float z) {
      return test_support::ProjectedByQt(pose.Position, pose.Target, preview.size(), QVector3D(x, y, z));
    };
    // Whether a pixel within r of p differs from the bare frame.
    auto drawn = [&](QPointF p, int r) {
      for (int y = int(std::floor(p.y())) - r; y <= int(std::floor(p.y())) + r; ++y)
        for (int x = int(std::floor(p.x())) - r; x <= int(std::floor(p.x())) + r; ++x) {
          if (!bare.rect().contains(x, y)) continue;
          const QColor a = withPath.pixelColor(x, y), b = bare.pixelColor(x, y);
          if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
            return true;
        }
      return false;
    };
    // Worked out by hand: looking along +z, x is to the right and y up.
    struct Box {
      float z, halfWidth, halfHeight;
    };
    const Box back{-1.8f, 0.45f, 0.6f}, front{0, 0.45f, 0.6f}, rim{1.6f, 0.92f, 0.6f};
    auto corner = [](const Box& b, int k) {
      const float sx = k == 0 || k == 3 ? -1.f : 1.f, sy = k < 2 ? 1.f : -1.f;
      return QVector3D(sx * b.halfWidth, 10 + sy * b.halfHeight, b.z);
    };
    const QVector3D eye(0, 10, 0);
    std::vector<std::pair<QVector3D, QVector3D>> edges;
    for (int k = 0; k < 4; ++k) {
      edges.push_back({corner(back, k), corner(back, (k + 1) % 4)});
      edges.push_back({corner(front, k), corner(front, (k + 1) % 4)});
      edges.push_back({corner(back, k), corner(front, k)});
      edges.push_back({corner(rim, k), corner(rim, (k + 1) % 4)});
      edges.push_back({eye, corner(rim, k)});
    }
    for (const auto& [a, b] : edges) {
      const QVector3D middle = (a + b) / 2;
      EXPECT_TRUE(drawn(at(a.x(), a.y(), a.z()), 1)) << a.x() << " " << a.y() << " " << a.z();
      EXPECT_TRUE(drawn(at(middle.x(), middle.y(), middle.z()), 1)) << middle.x() << " " << middle.y() << " " << middle.z();
    }
    // Nothing drawn a metre or two beside, above or below the mark.
    for (const QVector3D p : {QVector3D(1.5f, 10, -0.9f), QVector3D(-1.5f, 10, -0.9f), QVector3D(0, 12, -0.9f),
                              QVector3D(0, 8, 0.8f), QVector3D(0, 11.6f, 1.6f)})
      EXPECT_FALSE(drawn(at(p.x(), p.y(), p.z()), 2)) << p.x() << " " << p.y() << " " << p.z();
  }
}

}  // namespace
