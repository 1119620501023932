// Playback steps: one pose per step inside actions, the end pose once on
// leaving an action, the held pose once on arriving in a gap by playing or
// jumping either way, the start pose before the first action, and nothing
// while the time stays in a gap.

#include "model/FlightPlayback.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ScenarioFakes.h"

namespace {

// The number goes into the position's x, the coordinate that Play reads back, and into the
// target's z.
TCameraPos X(float x) { return TCameraPos{{x, 0, 0}, {0, 0, x}}; }

// StartPos is left at zero here, because List chains the start poses once the order of the actions
// is known.
TCameraAction Move(int32_t time, int32_t duration, float endX, TCameraMotion motion = cmLinear) {
  TCameraAction a;
  a.Time = time;
  a.Duration = duration;
  a.Motion = motion;
  a.Params.asSetPos = X(endX);
  return a;
}

// Keeps the actions in the order given, without sorting, so callers list them by time. firstX
// feeds the first action's start but does not set list.StartPose, so nothing is due before the
// first action.
TCameraActionList List(const std::vector<TCameraAction>& actions, float firstX = 0) {
  TCameraActionList list;
  for (const TCameraAction& a : actions) list.Add(std::make_unique<TCameraAction>(a));
  list.ChainStartPoses(X(firstX));
  return list;
}

// Plays `times` in order on one playback; the x sent at each step, or nothing.
std::vector<std::optional<float>> Play(const TCameraActionList& list, const std::vector<int32_t>& times,
                                        TFlightPlayback& playback) {
  std::vector<std::optional<float>> sent;
  for (const int32_t t : times) {
    // The editor and the event manager are new at each step, so Sent holds the messages of that
    // step alone. What carries over is in playback, which the caller may pass to a later Play to
    // go on from there.
    FakeEditor editor(t);
    FakeEventManager events;
    playback.Step(list, editor, events);
    EXPECT_LE(events.Sent.size(), 1u) << "one pose per step at " << t;
    if (events.Sent.empty()) {
      sent.push_back(std::nullopt);
    } else {
      EXPECT_EQ(events.Sent[0].Event, evSetCamera);
      for (uint8_t b : events.Sent[0].Camera.Description) EXPECT_EQ(b, 0);
      sent.push_back(events.Sent[0].Camera.Position.x);
    }
  }
  return sent;
}

constexpr std::nullopt_t kNothing = std::nullopt;

// A [1000, 2000) 0 -> 10; B [3000, 4000) 10 -> 20; a gap between them and after.
struct TSequence {
  const char* Name;
  // Times and Sent run in parallel, one expected result per step.
  std::vector<int32_t> Times;
  std::vector<std::optional<float>> Sent;
};

TEST(FlightPlaybackTest, SequencesOfStepsAndJumps) {
  // Inside A the x is (t - 1000) / 100, so 1990 gives 9.9; B starts from A's end, so 3500 gives 10
  // + 5 = 15.
  const TCameraActionList list = List({Move(1000, 1000, 10), Move(3000, 1000, 20)});
  const std::vector<TSequence> sequences = {
      {"before the first action nothing", {0, 500, 999}, {kNothing, kNothing, kNothing}},
      {"playing through an end arrives at the key once",
       {1500, 1990, 2000, 2010, 2990},
       {5.0f, 9.9f, 10.0f, kNothing, kNothing}},
      {"a step past the end arrives at the key", {1995, 2004}, {9.95f, 10.0f}},
      {"a jump past the whole action arrives at its key", {500, 2500}, {kNothing, 10.0f}},
      {"a jump forwards into the next gap holds the next key", {1500, 5000, 6000}, {5.0f, 20.0f, kNothing}},
      {"a jump backwards into a gap holds that gap's key", {3500, 2500, 2600}, {15.0f, 10.0f, kNothing}},
      {"from one gap to another and back", {2500, 5000, 2500}, {10.0f, 20.0f, 10.0f}},
      {"back into an action from a gap", {2500, 1500, 2500}, {10.0f, 5.0f, 10.0f}},
      {"back before the first action sends nothing", {1500, 500}, {5.0f, kNothing}},
      {"the same time again inside an action", {1500, 1500}, {5.0f, 5.0f}},
  };
  for (const TSequence& s : sequences) {
    SCOPED_TRACE(s.Name);
    // A new playback per sequence, since the pose last held decides whether a step in a gap sends
    // anything.
    TFlightPlayback playback;
    const std::vector<std::optional<float>> sent = Play(list, s.Times, playback);
    ASSERT_EQ(sent.size(), s.Sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      // Has to be an ASSERT: the values below are dereferenced on the strength of it.
      ASSERT_EQ(sent[i].has_value(), s.Sent[i].has_value()) << "step " << i << " at " << s.Times[i];
      if (sent[i]) {
        EXPECT_FLOAT_EQ(*sent[i], *s.Sent[i]) << "step " << i << " at " << s.Times[i];
      }
    }
  }
}

TEST(FlightPlaybackTest, TheStartPoseShowsBeforeTheFirstActionOnce) {
  TCameraActionList list = List({Move(1000, 1000, 10)});
  list.StartPose = X(-4);
  // List has already chained from 0, so the chain is redone for the first action to start at -4 as
  // well.
  list.ChainStartPoses(*list.StartPose);
  TFlightPlayback playback;
  const auto sent = Play(list, {0, 500, 1000, 1500, 500}, playback);
  // At 1000 the action itself sends its start, -4; at 1500 it is halfway from -4 to 10, which is
  // 3. Jumping back to 500 is a new arrival before the first action, so the start pose is sent
  // again.
  const std::vector<std::optional<float>> expected = {-4.0f, kNothing, -4.0f, 3.0f, -4.0f};
  ASSERT_EQ(sent.size(), expected.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i].has_value(), expected[i].has_value()) << i;
    if (sent[i]) {
      EXPECT_FLOAT_EQ(*sent[i], *expected[i]) << i;
    }
  }
}

TEST(FlightPlaybackTest, AnEditedKeyIsShownAtTheNextStepInItsGap) {
  TCameraActionList list = List({Move(1000, 1000, 10)});
  TFlightPlayback playback;
  // Arrives in the gap after the action, which sends its old key, 10; without this step the next
  // one would send on arrival anyway and prove nothing about the edit.
  Play(list, {2500}, playback);
  list[0].Params.asSetPos = X(12);  // the dialog's OK, say
  const auto sent = Play(list, {2600, 2700}, playback);
  // The time has stayed in the same gap, so it is the changed key that causes the send; the step
  // after it is silent again.
  ASSERT_TRUE(sent[0]);
  EXPECT_FLOAT_EQ(*sent[0], 12.0f);
  EXPECT_FALSE(sent[1]);
}

TEST(FlightPlaybackTest, OverlapsSendOnlyTheLaterActionsPose) {
  const TCameraActionList list = List({Move(0, 1000, 10), Move(300, 1000, 20)});
  TFlightPlayback playback;
  const auto sent = Play(list, {500}, playback);
  // The later one plays from its chained start, 10, for 200 of 1000 ms.
  ASSERT_TRUE(sent[0]);
  // Both actions are active at 500; the earlier one would have given 5.
  EXPECT_FLOAT_EQ(*sent[0], 12.0f);
}

TEST(FlightPlaybackTest, ActionsThatDoNotPlaySendNothing) {
  TCameraAction otherKind = Move(0, 1000, 30);
  otherKind.ActionKind = akLookAt;
  TCameraAction otherMotion = Move(0, 1000, 30);
  otherMotion.Motion = static_cast<TCameraMotion>(7);
  const TCameraActionList list = List({otherKind, otherMotion, Move(0, 0, 40), Move(0, -10, 50)});
  TFlightPlayback playback;
  // The last time lies after all four actions: one that cannot play must not leave its end pose to
  // be held in the gap behind it either.
  const auto sent = Play(list, {INT32_MIN, 0, 500, INT32_MAX}, playback);
  for (const auto& s : sent) EXPECT_FALSE(s);
}

TEST(FlightPlaybackTest, ExtremeTimesPlaySafely) {
  for (const TCameraMotion m : {cmLinear, cmAccelerate, cmDecelerate, cmAccelerateDecelerate, cmSmooth}) {
    SCOPED_TRACE(int(m));
    // The first action covers [INT32_MIN, -1); the second starts at the last representable time,
    // so its end lies beyond the 32-bit range. An end wrapped to 32 bits would hide the second
    // one.
    const TCameraActionList list = List({Move(INT32_MIN, INT32_MAX, 100, m), Move(INT32_MAX, INT32_MAX, 100, m)});
    TFlightPlayback playback;
    const auto sent = Play(list, {INT32_MIN, -2, -1, 0, INT32_MAX - 1, INT32_MAX}, playback);
    ASSERT_TRUE(sent[0]);
    EXPECT_EQ(*sent[0], 0.0f);  // the start pose exactly
    ASSERT_TRUE(sent[2]);
    // -1 is the first action's exclusive end, so this is the arrival in the gap; the steps at 0
    // and INT32_MAX - 1 stay in that gap and send nothing.
    EXPECT_EQ(*sent[2], 100.0f);  // arrived
    EXPECT_FALSE(sent[3]);
    EXPECT_FALSE(sent[4]);
    ASSERT_TRUE(sent[5]);
    EXPECT_EQ(*sent[5], 100.0f);  // the second starts where the first ended
    for (const auto& s : sent) {
      if (s) {
        EXPECT_TRUE(std::isfinite(*s));
      }
    }
  }
}

}  // namespace
