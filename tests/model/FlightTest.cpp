// Where the time line stands in a flight and what pose it holds there:
// playing actions, gaps after them, the start pose, overlaps.

#include "model/Flight.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <vector>

namespace {

TCameraPos At(float x) { return TCameraPos{{x, 0, 0}, {0, 0, 0}}; }

struct TMoveSpec {
  int32_t Time;
  int32_t Duration;
  float EndX;
  TCameraMotion Motion = cmLinear;
  TCameraActionKind Kind = akSetPos;
};

TCameraActionList Scenario(const std::vector<TMoveSpec>& moves, float startX = 0) {
  TCameraActionList list;
  for (const TMoveSpec& m : moves) {
    auto a = std::make_unique<TCameraAction>();
    a->Time = m.Time;
    a->Duration = m.Duration;
    a->Motion = m.Motion;
    a->ActionKind = m.Kind;
    if (m.Kind == akSetPos) a->Params.asSetPos = At(m.EndX);
    list.Add(std::move(a));
  }
  list.ChainStartPoses(At(startX));
  return list;
}

TEST(FlightPlaceTest, PlayingGapsAndOverlapsOfOlderMotions) {
  // A [1000, 2000) to 10; B [3000, 4000) to 20; C [3500, 5000) to 30 over B;
  // D of no duration and E of another kind never play.
  const TCameraActionList list = Scenario({{1000, 1000, 10},
                                           {3000, 1000, 20},
                                           {3500, 1500, 30},
                                           {6000, 0, 40},
                                           {6000, 500, 50, cmLinear, akRotate}});
  const TFlight flight(list);
  struct Case {
    int32_t time;
    TFlightPlace::Kind what;
    int action;
    std::optional<float> x;
  } cases[] = {
      {INT32_MIN, TFlightPlace::None, -1, std::nullopt},
      {999, TFlightPlace::None, -1, std::nullopt},
      {1000, TFlightPlace::Playing, 0, 0.0f},     // the start pose exactly
      {1500, TFlightPlace::Playing, 0, 5.0f},
      {1999, TFlightPlace::Playing, 0, 9.99f},
      {2000, TFlightPlace::Holding, 0, 10.0f},    // the end pose, not the last step's
      {2999, TFlightPlace::Holding, 0, 10.0f},
      {3000, TFlightPlace::Playing, 1, 10.0f},
      {3499, TFlightPlace::Playing, 1, 14.99f},
      {3500, TFlightPlace::Playing, 2, 20.0f},    // the later action wins, from its chained start
      {4999, TFlightPlace::Playing, 2, 29.9933338f},
      {5000, TFlightPlace::Holding, 2, 30.0f},
      {6200, TFlightPlace::Holding, 2, 30.0f},    // neither D nor E plays
      {INT32_MAX, TFlightPlace::Holding, 2, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const TFlightPlace place = flight.PlaceAt(c.time);
    EXPECT_EQ(place.What, c.what);
    EXPECT_EQ(place.Action, c.action);
    EXPECT_LE(place.Begin, c.time);
    EXPECT_GT(place.End, c.time);
    const std::optional<TCameraPos> pose = flight.PoseAt(c.time);
    ASSERT_EQ(pose.has_value(), c.x.has_value());
    if (pose) {
      EXPECT_FLOAT_EQ(pose->pxyz.x, *c.x);
    }
  }
  EXPECT_EQ(flight.PlayingActions(3700), (std::vector<int>{1, 2}));
  EXPECT_EQ(flight.PlayingAt(3700), 2);
  EXPECT_FALSE(flight.SpanOf(3));
  EXPECT_FALSE(flight.SpanOf(4));
}

TEST(FlightPlaceTest, AnOlderActionOutlastingALaterOnePlaysAgainAfterIt) {
  const TFlight flight(Scenario({{0, 10000, 100}, {2000, 1000, 50}}));
  EXPECT_EQ(flight.PlayingAt(2500), 1);
  EXPECT_EQ(flight.PlayingAt(3000), 0);
  EXPECT_FLOAT_EQ(flight.PoseAt(5000)->pxyz.x, 50.0f);
  EXPECT_EQ(flight.PlaceAt(10000).What, TFlightPlace::Holding);
  EXPECT_EQ(flight.PlaceAt(10000).Action, 0);  // the last to end, not the last in the list
}

TEST(FlightPlaceTest, GapsAreStretchesOfTheirOwn) {
  const TFlight flight(Scenario({{1000, 1000, 10}, {3000, 1000, 20}}));
  const TFlightPlace first = flight.PlaceAt(2500);
  EXPECT_EQ(first, flight.PlaceAt(2000));
  EXPECT_EQ(first, flight.PlaceAt(2999));
  EXPECT_EQ(first.Begin, 2000);
  EXPECT_EQ(first.End, 3000);
  EXPECT_NE(first, flight.PlaceAt(4500));
}

TEST(FlightStartPoseTest, ShownBeforeTheFirstActionAndStartsIt) {
  TCameraActionList list = Scenario({{1000, 1000, 10}});
  list.StartPose = At(-5);
  list.ChainStartPoses(*list.StartPose);
  const TFlight flight(list);
  EXPECT_EQ(flight.PlaceAt(0).What, TFlightPlace::Start);
  EXPECT_FLOAT_EQ(flight.PoseAt(0)->pxyz.x, -5.0f);
  EXPECT_FLOAT_EQ(flight.PoseAt(1000)->pxyz.x, -5.0f);
  EXPECT_FLOAT_EQ(flight.PoseAt(1500)->pxyz.x, 2.5f);
  EXPECT_TRUE(flight.Matches(list));
  list.StartPose.reset();
  EXPECT_FALSE(flight.Matches(list));
}

TEST(FlightMatchesTest, TellsEveryChangeThatMovesTheFlight) {
  TCameraActionList list = Scenario({{1000, 1000, 10}, {3000, 1000, 20}});
  const TFlight flight(list);
  EXPECT_TRUE(flight.Matches(list));
  list[1].Caption = QStringLiteral("renamed");  // no part of the flight
  EXPECT_TRUE(flight.Matches(list));
  const auto changes = std::vector<void (*)(TCameraAction&)>{
      [](TCameraAction& a) { a.Time += 1; },
      [](TCameraAction& a) { a.Duration -= 1; },
      [](TCameraAction& a) { a.Motion = cmSmooth; },
      [](TCameraAction& a) { a.ActionKind = akShift; },
      [](TCameraAction& a) { a.Params.asSetPos.txyz.z = -0.0f; },  // only the sign bit differs
      [](TCameraAction& a) { a.StartPos.pxyz.y = 1; },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    TCameraActionList changed = Scenario({{1000, 1000, 10}, {3000, 1000, 20}});
    changes[i](changed[1]);
    EXPECT_FALSE(flight.Matches(changed)) << "change " << i;
  }
  EXPECT_FALSE(flight.Matches(Scenario({{1000, 1000, 10}})));
}

}  // namespace

namespace {

// What the plan draws of an action: its whole stretch, even where a later
// action cuts its span short, and whether it moves as in another flight.
TEST(FlightActionTest, AStretchIsTheWholeActionWhateverCutsItsSpan) {
  const TCameraActionList list = Scenario({{1000, 4000, 10, cmSmooth}, {3000, 1000, 20}, {6000, 0, 30}});
  const TFlight flight(list);
  ASSERT_TRUE(flight.ActionStretch(0));
  EXPECT_EQ(flight.ActionStretch(0)->Begin, 1000);
  EXPECT_EQ(flight.ActionStretch(0)->End, 5000);
  EXPECT_EQ(flight.SpanOf(0)->End, 3000);  // the second one takes over there
  EXPECT_EQ(flight.ActionStretch(1)->End, 4000);
  EXPECT_FALSE(flight.ActionStretch(2));  // no duration: it never plays
  EXPECT_FALSE(flight.ActionStretch(-1));
  EXPECT_FALSE(flight.ActionStretch(3));
}

TEST(FlightActionTest, AnActionMovesOtherwiseWhenItsOwnOrItsNeighboursKeysChange) {
  // Three smooth keys in a chain, then a linear one after a gap.
  const std::vector<TMoveSpec> base = {
      {0, 1000, 10, cmSmooth}, {1000, 1000, 30, cmSmooth}, {2000, 1000, 35, cmSmooth}, {5000, 1000, 0}};
  const TFlight flight(Scenario(base));
  struct Case {
    const char* change;
    int changed;                     // the action whose end moves
    std::vector<bool> sameAfter;     // per action
  } cases[] = {
      {"nothing", -1, {true, true, true, true}},
      // The middle key: its own curve, the one before (its exit speed) and
      // the one after (its start and entry speed); the linear one keeps its move.
      {"middle", 1, {false, false, false, true}},
      // The last smooth key: the one before it bends by it, the first not.
      {"third", 2, {true, false, false, false}},
  };
  for (const Case& c : cases) {
    std::vector<TMoveSpec> moved = base;
    if (c.changed >= 0) moved[size_t(c.changed)].EndX += 4;
    const TFlight other(Scenario(moved));
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(flight.SameActionMove(i, other, i), c.sameAfter[size_t(i)]) << c.change << ", action " << i;
  }
  EXPECT_FALSE(flight.SameActionMove(0, flight, 1));
  EXPECT_FALSE(flight.SameActionMove(4, flight, 4));
  EXPECT_FALSE(flight.SameActionMove(-1, flight, 0));
}

}  // namespace
