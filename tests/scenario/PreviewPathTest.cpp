// The scenario's path handed to the host's 3D preview: its lines are the
// poses playback flies at their sample times, straight moves are one
// segment, marks carry the plan's numbers and point at their targets, the
// selection and the playing action show in their colours, and the host
// hears of the path only when it changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CameraMoveTestSupport.h"
#include "model/Flight.h"
#include "scenario/PreviewPath.h"

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

namespace {

constexpr TPreviewPathLook Look{0x00AAAA, 0xFF0000, 0x80FFFF};

bool SameVector(const TD3DVectorCamera& a, const TD3DVectorCamera& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

QString LabelOf(const TPreviewShape& shape) {
  QString text;
  for (size_t i = 0; i < std::size(shape.Label) && shape.Label[i]; ++i) text += QChar(char16_t(shape.Label[i]));
  return text;
}

// A chained scenario of four actions, one of each kind of move.
struct Scenario {
  Scenario() {
    auto add = [&](int32_t time, int32_t duration, TCameraMotion motion, TD3DVectorCamera p) {
      auto action = MakeAction(QStringLiteral("a"), time, p, {p.x, 0, p.z + 20});
      action->Duration = duration;
      action->Motion = motion;
      actions.Add(std::move(action));
    };
    add(1000, 4000, cmLinear, {10, 20, 0});
    add(6000, 5000, cmAccelerateDecelerate, {30, 25, 10});
    add(12000, 3000, cmSmooth, {40, 15, 40});
    add(15000, 3000, cmSmooth, {20, 30, 60});
    actions.SortByTime();
    actions.ChainStartPoses({{0, 10, -30}, {0, 0, 0}});
  }
  TCameraActionList actions;
};

// The dashed shapes: the flight's lines.
std::vector<const TPreviewShape*> Lines(const TPreviewPath& path) {
  std::vector<const TPreviewShape*> lines;
  for (const TPreviewShape& s : path.Shapes)
    if (s.Style == plsDashed) lines.push_back(&s);
  return lines;
}

TEST(PreviewPath, TheLinesAreThePosesPlaybackFliesAtTheirSampleTimes) {
  Scenario scenario;
  const TFlight flight(scenario.actions);
  const TPreviewPath path = BuildPreviewPath(scenario.actions, flight, {}, {}, Look);
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 4u);
  // Linear: one segment; eased along its line: its steps; smooth: a curve.
  const size_t points[] = {2, PreviewEasedSteps + 1, PreviewCurveSteps + 1, PreviewCurveSteps + 1};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i]->PointCount, points[i]);
    const std::optional<TFlightSpan> span = flight.SpanOf(int(i));
    ASSERT_TRUE(span);
    for (uint32_t k = 0; k < lines[i]->PointCount; ++k) {
      const uint32_t at = lines[i]->FirstPoint + k;
      const int32_t t = path.Times[at];
      EXPECT_GE(t, span->Begin);
      EXPECT_LE(t, span->End);
      const std::optional<TCameraPos> pose = flight.PoseAt(t);
      ASSERT_TRUE(pose) << t;
      EXPECT_TRUE(SameVector(path.Points[at], pose->pxyz)) << "at " << t;
    }
    // From the span's start to its end.
    EXPECT_EQ(path.Times[lines[i]->FirstPoint], span->Begin);
    EXPECT_EQ(path.Times[lines[i]->FirstPoint + lines[i]->PointCount - 1], span->End);
  }
  // Worked out apart: the linear move runs from the chained start to its end pose.
  const TPreviewShape& first = *lines[0];
  EXPECT_TRUE(SameVector(path.Points[first.FirstPoint], {0, 10, -30}));
  EXPECT_TRUE(SameVector(path.Points[first.FirstPoint + 1], {10, 20, 0}));
  // The eased move's steps lie on the straight line between its ends.
  const TPreviewShape& eased = *lines[1];
  const TD3DVectorCamera a = path.Points[eased.FirstPoint], b = path.Points[eased.FirstPoint + eased.PointCount - 1];
  for (uint32_t k = 1; k + 1 < eased.PointCount; ++k) {
    const TD3DVectorCamera p = path.Points[eased.FirstPoint + k];
    const double t = (p.x - a.x) / (b.x - a.x);
    EXPECT_NEAR(p.y, a.y + t * (b.y - a.y), 1e-3);
    EXPECT_NEAR(p.z, a.z + t * (b.z - a.z), 1e-3);
  }
}

// Per mark, the shapes of CameraMarkOutline, solid; the first carries the number.
constexpr size_t MarkShapes = 7;

TEST(PreviewPath, EachActionEndsInANumberedMarkThatLooksAtItsTarget) {
  Scenario scenario;
  scenario.actions.StartPose = TCameraPos{{-5, 12, -40}, {0, 0, 0}};
  const TPreviewPath path = BuildPreviewPath(scenario.actions, TFlight(scenario.actions), {}, {}, Look);
  // The marks: runs of solid shapes, each as the outline of its pose.
  std::vector<size_t> marks;
  std::vector<const TPreviewShape*> looks;
  for (size_t i = 0; i < path.Shapes.size(); ++i) {
    if (path.Shapes[i].Style == plsSolid && (i == 0 || path.Shapes[i - 1].Style != plsSolid)) marks.push_back(i);
    if (path.Shapes[i].Style == plsDotted) looks.push_back(&path.Shapes[i]);
  }
  ASSERT_EQ(marks.size(), 5u);  // the start pose and four ends
  ASSERT_EQ(looks.size(), 5u);
  std::vector<TCameraPos> poses{*scenario.actions.StartPose};
  for (int i = 0; i < 4; ++i) poses.push_back(scenario.actions.Items(i)->Params.asSetPos);
  for (size_t m = 0; m < marks.size(); ++m) {
    SCOPED_TRACE(m);
    const auto outline = CameraMarkOutline(poses[m]);
    ASSERT_EQ(outline.size(), MarkShapes);
    ASSERT_LE(marks[m] + MarkShapes, path.Shapes.size());
    for (size_t k = 0; k < MarkShapes; ++k) {
      const TPreviewShape& shape = path.Shapes[marks[m] + k];
      EXPECT_EQ(shape.Style, plsSolid);
      ASSERT_EQ(shape.PointCount, outline[k].size());
      for (uint32_t p = 0; p < shape.PointCount; ++p)
        EXPECT_TRUE(SameVector(path.Points[shape.FirstPoint + p], outline[k][p])) << k << ":" << p;
      if (k > 0) {
        EXPECT_TRUE(LabelOf(shape).isEmpty());
      }
    }
    // The number beside the position: the first shape ends there.
    const TPreviewShape& first = path.Shapes[marks[m]];
    EXPECT_EQ(LabelOf(first), QString::number(m));
    EXPECT_TRUE(SameVector(path.Points[first.FirstPoint + first.PointCount - 1], poses[m].pxyz));
    const TPreviewShape& look = *looks[m];
    ASSERT_EQ(look.PointCount, 2u);
    EXPECT_TRUE(SameVector(path.Points[look.FirstPoint], poses[m].pxyz));
    EXPECT_TRUE(SameVector(path.Points[look.FirstPoint + 1], poses[m].txyz));
  }
}

// The mark's corners, worked out by hand for poses that look along the
// axes: the body behind the position, the wedge ahead, x to the right of a
// camera that looks along +z and up the height.
TEST(CameraMark, ItsBodyLiesBehindThePositionAndItsWedgeOpensTowardsTheTarget) {
  struct Case {
    const char* what;
    TCameraPos pose;
    TD3DVectorCamera rimTopLeft, rimBottomRight, backTopLeft;  // rim[0], rim[2], back[0]
  };
  const Case cases[] = {
      {"along +z", {{0, 10, 0}, {0, 10, 50}}, {-0.92f, 10.6f, 1.6f}, {0.92f, 9.4f, 1.6f}, {-0.45f, 10.6f, -1.8f}},
      {"along +x", {{10, 5, 0}, {20, 5, 0}}, {11.6f, 5.6f, 0.92f}, {11.6f, 4.4f, -0.92f}, {8.2f, 5.6f, 0.45f}},
      {"along -z, target far", {{3, 2, 7}, {3, 2, -993}}, {3.92f, 2.6f, 5.4f}, {2.08f, 1.4f, 5.4f}, {3.45f, 2.6f, 8.8f}},
      // Looking straight down, x stays to the right and the top of the mark faces +z.
      {"straight down", {{0, 20, 0}, {0, 0, 0}}, {-0.92f, 18.4f, 0.6f}, {0.92f, 18.4f, -0.6f}, {-0.45f, 21.8f, 0.6f}},
      // The target on the position: along +x, as the plan turns such a mark.
      {"target on the position", {{10, 5, 0}, {10, 5, 0}}, {11.6f, 5.6f, 0.92f}, {11.6f, 4.4f, -0.92f}, {8.2f, 5.6f, 0.45f}},
  };
  auto near = [](const TD3DVectorCamera& a, const TD3DVectorCamera& b) {
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto outline = CameraMarkOutline(c.pose);
    ASSERT_EQ(outline.size(), MarkShapes);
    // Every edge once: 4 of the wedge's rim and 4 to its apex, 12 of the body.
    std::vector<std::pair<TD3DVectorCamera, TD3DVectorCamera>> edges;
    std::vector<TD3DVectorCamera> corners;
    auto corner = [&](const TD3DVectorCamera& p) {
      if (std::none_of(corners.begin(), corners.end(), [&](const TD3DVectorCamera& q) { return near(p, q); }))
        corners.push_back(p);
    };
    for (const auto& line : outline)
      for (size_t i = 0; i + 1 < line.size(); ++i) {
        corner(line[i]);
        corner(line[i + 1]);
        for (const auto& [a, b] : edges)
          EXPECT_FALSE((near(a, line[i]) && near(b, line[i + 1])) || (near(a, line[i + 1]) && near(b, line[i])))
              << "an edge drawn twice";
        edges.emplace_back(line[i], line[i + 1]);
      }
    EXPECT_EQ(edges.size(), 20u);
    EXPECT_EQ(corners.size(), 13u);
    auto has = [&](const TD3DVectorCamera& p) {
      return std::any_of(corners.begin(), corners.end(), [&](const TD3DVectorCamera& q) { return near(p, q); });
    };
    EXPECT_TRUE(has(c.pose.pxyz));
    EXPECT_TRUE(has(c.rimTopLeft));
    EXPECT_TRUE(has(c.rimBottomRight));
    EXPECT_TRUE(has(c.backTopLeft));
    EXPECT_TRUE(near(outline[0].back(), c.pose.pxyz));
  }
}

TEST(PreviewPath, SelectedAndPlayingActionsShowInTheirColours) {
  Scenario scenario;
  const TFlight flight(scenario.actions);
  const TCameraAction* second = scenario.actions.Items(1);
  const TCameraAction* third = scenario.actions.Items(2);
  struct Case {
    const char* what;
    std::vector<const TCameraAction*> selected, playing;
    TColor second, third;
    bool hides;
  };
  const Case cases[] = {
      {"nothing", {}, {}, Look.Path, Look.Path, false},
      {"selected", {second}, {}, Look.Selected, Look.Path, false},
      {"playing over selected", {second}, {second}, Look.Playing, Look.Path, true},
      {"one of each", {third}, {second}, Look.Playing, Look.Selected, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TPreviewPath path = BuildPreviewPath(scenario.actions, flight, c.selected, c.playing, Look);
    EXPECT_EQ(path.HideBeforeNow, c.hides);
    // Per action in order: its line, its mark, its dotted line.
    constexpr size_t PerAction = 1 + MarkShapes + 1;
    ASSERT_EQ(path.Shapes.size(), 4 * PerAction);
    for (size_t k = 0; k < PerAction; ++k) {
      EXPECT_EQ(path.Shapes[PerAction + k].Color, c.second) << k;
      EXPECT_EQ(path.Shapes[2 * PerAction + k].Color, c.third) << k;
      EXPECT_EQ(path.Shapes[k].Color, Look.Path) << k;
    }
    const bool secondPlays = !c.playing.empty();
    EXPECT_EQ(path.Shapes[PerAction].Width, secondPlays ? 2 : 1);      // its line
    EXPECT_EQ(path.Shapes[PerAction + 1].Width, secondPlays ? 2 : 1);  // its mark
    EXPECT_EQ(path.Shapes[2 * PerAction - 1].Width, 1);                // its dotted line
    EXPECT_EQ(path.Shapes[2 * PerAction].Width, 1);
  }
}

TEST(PreviewPath, SampleTimesCoverTheSpanAndOnlyIt) {
  struct Case {
    TCameraMotion motion;
    int64_t begin, end;
    std::vector<int32_t> times;
  };
  const Case cases[] = {
      {cmLinear, 1000, 5000, {1000, 5000}},
      {cmAccelerate, 0, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {cmDecelerate, 0, 3, {0, 1, 2, 3}},  // steps of one millisecond at most
      {cmLinear, 5, 5, {}},
      {cmSmooth, int64_t(INT32_MAX) - 1, int64_t(INT32_MAX) + 5000, {INT32_MAX - 1, INT32_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.motion));
    EXPECT_EQ(PreviewPathSampleTimes(c.motion, c.begin, c.end), c.times);
  }
}

class PreviewPathPublisherTest : public ::testing::Test, protected CameraMoveHostFixture {};

TEST_F(PreviewPathPublisherTest, TheHostHearsOfThePathOnlyWhenItChanged) {
  int messages = 0;
  host->events().SubscribeHost(evSetPreviewOverlay, [&](const TGUID&, void*) { ++messages; });
  Scenario scenario;
  TPreviewPathPublisher publisher;
  publisher.Publish(BuildPreviewPath(scenario.actions, TFlight(scenario.actions), {}, {}, Look));
  EXPECT_EQ(messages, 1);
  ASSERT_EQ(host->Overlays().Sets().size(), 1u);
  EXPECT_TRUE(host->Overlays().Sets()[0].Key == PreviewPathKey);
  EXPECT_EQ(host->Overlays().Sets()[0].Shapes.size(), 4 * (2 + MarkShapes));
  publisher.Publish(BuildPreviewPath(scenario.actions, TFlight(scenario.actions), {}, {}, Look));
  EXPECT_EQ(messages, 1);  // the same path again

  scenario.actions.Items(3)->Params.asSetPos.pxyz.y = 45;  // an edit
  publisher.Publish(BuildPreviewPath(scenario.actions, TFlight(scenario.actions), {}, {}, Look));
  EXPECT_EQ(messages, 2);
  const auto& shapes = host->Overlays().Sets()[0].Shapes;
  // The last action's mark moved up: its wedge starts at the position.
  EXPECT_EQ(shapes[3 * (2 + MarkShapes) + 1].Points[0].y, 45.0f);

  publisher.Clear();
  EXPECT_EQ(messages, 3);
  EXPECT_TRUE(host->Overlays().Sets().empty());
  publisher.Clear();
  EXPECT_EQ(messages, 3);
}

}  // namespace
