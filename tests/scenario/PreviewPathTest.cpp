// The scenario's path handed to the host's 3D preview: its lines are the
// poses playback flies at their sample times, straight moves are one
// segment, marks carry the plan's numbers and point at their targets, the
// selection and the playing action show in their colours, and the host
// hears of the path only when it changed.

#include <gtest/gtest.h>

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

TEST(PreviewPath, EachActionEndsInANumberedMarkThatLooksAtItsTarget) {
  Scenario scenario;
  scenario.actions.StartPose = TCameraPos{{-5, 12, -40}, {0, 0, 0}};
  const TPreviewPath path = BuildPreviewPath(scenario.actions, TFlight(scenario.actions), {}, {}, Look);
  std::vector<const TPreviewShape*> dots, looks;
  for (const TPreviewShape& s : path.Shapes) {
    if (s.PointCount == 1) dots.push_back(&s);
    if (s.Style == plsDotted) looks.push_back(&s);
  }
  ASSERT_EQ(dots.size(), 5u);  // the start pose and four ends
  ASSERT_EQ(looks.size(), 5u);
  EXPECT_TRUE(LabelOf(*dots[0]).isEmpty());
  EXPECT_TRUE(SameVector(path.Points[dots[0]->FirstPoint], {-5, 12, -40}));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TCameraAction* action = scenario.actions.Items(i);
    EXPECT_EQ(LabelOf(*dots[size_t(i) + 1]), QString::number(i + 1));
    EXPECT_TRUE(SameVector(path.Points[dots[size_t(i) + 1]->FirstPoint], action->Params.asSetPos.pxyz));
    const TPreviewShape& look = *looks[size_t(i) + 1];
    ASSERT_EQ(look.PointCount, 2u);
    EXPECT_TRUE(SameVector(path.Points[look.FirstPoint], action->Params.asSetPos.pxyz));
    EXPECT_TRUE(SameVector(path.Points[look.FirstPoint + 1], action->Params.asSetPos.txyz));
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
    // Per action in order: its line, its dot, its dotted line.
    ASSERT_EQ(path.Shapes.size(), 12u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(path.Shapes[size_t(3 + k)].Color, c.second) << k;
      EXPECT_EQ(path.Shapes[size_t(6 + k)].Color, c.third) << k;
      EXPECT_EQ(path.Shapes[size_t(k)].Color, Look.Path) << k;
    }
    const bool secondPlays = !c.playing.empty();
    EXPECT_EQ(path.Shapes[3].Width, secondPlays ? 2 : 1);
    EXPECT_EQ(path.Shapes[6].Width, 1);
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
  EXPECT_EQ(host->Overlays().Sets()[0].Shapes.size(), 12u);
  publisher.Publish(BuildPreviewPath(scenario.actions, TFlight(scenario.actions), {}, {}, Look));
  EXPECT_EQ(messages, 1);  // the same path again

  scenario.actions.Items(3)->Params.asSetPos.pxyz.y = 45;  // an edit
  publisher.Publish(BuildPreviewPath(scenario.actions, TFlight(scenario.actions), {}, {}, Look));
  EXPECT_EQ(messages, 2);
  const auto& shapes = host->Overlays().Sets()[0].Shapes;
  EXPECT_EQ(shapes[10].Points[0].y, 45.0f);  // the last action's mark moved up

  publisher.Clear();
  EXPECT_EQ(messages, 3);
  EXPECT_TRUE(host->Overlays().Sets().empty());
  publisher.Clear();
  EXPECT_EQ(messages, 3);
}

}  // namespace
