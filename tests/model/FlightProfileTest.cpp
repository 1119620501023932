// The flight profile: its curves at sample times against speeds and heights
// worked out apart from the plug-in (the motion laws by hand, the smooth
// reference), the marks for a jump, a pose under the ground and a speed over
// the limit, and the arithmetic of columns and scales.

#include "model/FlightProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "SmoothReference.h"

namespace {

// The start is left out on purpose: ChainStartPoses takes it from the move before, or from the
// scenario's own start for the first move. Lengths are in metres, times in milliseconds.
struct TMoveSpec {
  int32_t Time;
  int32_t Duration;
  TD3DVectorCamera End;  // x, y (height), z
  TCameraMotion Motion = cmLinear;
};

// Builds the list in the order of `moves`, since the marks name an action by its index. The start
// poses are chained only after the last Add, when all the end poses they follow from are there.
TCameraActionList Scenario(const std::vector<TMoveSpec>& moves, TD3DVectorCamera start) {
  TCameraActionList list;
  for (const TMoveSpec& m : moves) {
    auto a = std::make_unique<TCameraAction>();
    a->Time = m.Time;
    a->Duration = m.Duration;
    a->Motion = m.Motion;
    // The look-at point lies on the ground, 50 m further along z than the camera. No check here
    // reads it: height and speed come from the position alone.
    a->Params.asSetPos = {m.End, {m.End.x, 0, m.End.z + 50}};
    list.Add(std::move(a));
  }
  list.ChainStartPoses({start, {0, 0, 50}});
  return list;
}

// The reference of one coordinate (0 x, 1 y, 2 z) of the camera's position.
smoothref::Scenario Reference(const std::vector<TMoveSpec>& moves, TD3DVectorCamera start, int k) {
  // Widened to double, so that the reference does its sums with more precision than the camera's
  // own coordinates have.
  const auto of = [k](const TD3DVectorCamera& v) { return double(k == 0 ? v.x : k == 1 ? v.y : v.z); };
  smoothref::Scenario sc;
  sc.chainedFirst = of(start);
  // The reference gets the motion as a bare number, so it needs no type of the plug-in.
  for (const TMoveSpec& m : moves) sc.moves.push_back({m.Time, m.Duration, int(m.Motion), of(m.End)});
  return sc;
}

// The reference's speed: that of the move playing at `time`, 0 elsewhere.
double ReferenceSpeed(const std::vector<smoothref::Scenario>& xyz, int64_t time) {
  // The three coordinates share their times, durations and motions, so the first one is enough to
  // find the move that plays.
  const smoothref::Scenario& sc = xyz[0];
  // Runs from the last move to the first, so that the later one wins an overlap. The index is
  // unsigned: it is tested before it is lowered, which ends the loop after 0 and skips it for an
  // empty list.
  for (size_t i = sc.moves.size(); i-- > 0;) {
    if (!smoothref::Plays(sc.moves[i]) || sc.moves[i].time > time || time >= smoothref::PlaysUntil(sc, i)) continue;
    double sum = 0;
    // Each coordinate gives its own speed; the speed along the path is the length of the three
    // together.
    for (const smoothref::Scenario& c : xyz) sum += std::pow(smoothref::SpeedOf(c, i, double(time)), 2);
    return std::sqrt(sum);
  }
  return 0;
}

// Matches the time exactly, so it gives null for a time that falls between two columns. The
// pointer goes into `samples` and is good only as long as that vector is left alone.
const TProfileSample* SampleAt(const std::vector<TProfileSample>& samples, int32_t time) {
  for (const TProfileSample& s : samples)
    if (s.Time == time) return &s;
  return nullptr;
}

// 0..10 s: 100 m along x at 10 m/s, rising from 10 to 30 m; 10..12 s nothing;
// 12..14 s 80 m along z (40 m/s) down to 20 m. The laws by hand.
TEST(FlightProfileTest, CurvesOfLinearMovesAreTheirSpeedAndHeight) {
  const TCameraActionList list = Scenario({{0, 10000, {100, 30, 0}}, {12000, 2000, {100, 20, 80}}}, {0, 10, 0});
  const TFlight flight(list);
  // 0 to 16 s in 161 columns: one every 100 ms.
  const std::vector<TProfileSample> samples = SampleFlightProfile(flight, 16000, 161);
  ASSERT_EQ(samples.size(), 161u);
  const double rising = std::hypot(10.0, 2.0);   // 10 along x, 2 up
  const double falling = std::hypot(40.0, 5.0);  // 40 along z, 5 down
  // Heights follow from the share of the move done: at 9900 ms it is 0.99, so 10 + 20 * 0.99 =
  // 29.8; at 13900 ms it is 0.95, so 30 - 10 * 0.95 = 20.5. A move's end belongs to what follows
  // it, hence speed 0 at 10000 and 14000.
  struct Case {
    int32_t time;
    double height, speed;
  } cases[] = {
      {0, 10, rising},      {2500, 15, rising},   {9900, 29.8, rising},
      {10000, 30, 0},       {11000, 30, 0},       // holding the end pose
      {12000, 30, falling}, {13000, 25, falling}, {13900, 20.5, falling},
      {14000, 20, 0},       {16000, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const TProfileSample* s = SampleAt(samples, c.time);
    // Must stop the test here, as the lines below read through the pointer.
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Shown);
    EXPECT_NEAR(s->Height, c.height, 1e-3);
    EXPECT_NEAR(s->Speed, c.speed, 1e-3);
  }
}

// Smooth and eased moves, joined and overlapping: every 50 ms, the curves
// against the reference written from the motion laws alone.
TEST(FlightProfileTest, CurvesOfEveryMotionFollowTheReference) {
  struct Case {
    const char* what;
    std::vector<TMoveSpec> moves;
  } cases[] = {
      {"smooth moves joined",
       {{0, 4000, {40, 20, 10}, cmSmooth}, {4000, 3000, {100, 35, 10}, cmSmooth}, {7000, 2000, {100, 5, 60}, cmSmooth}}},
      {"eased moves with a gap",
       {{500, 3000, {30, 10, 0}, cmAccelerate}, {3500, 2000, {30, 40, 20}, cmDecelerate},
        {6000, 3000, {0, 12, 0}, cmAccelerateDecelerate}}},
      {"a smooth move cut short by the next",
       {{0, 6000, {80, 50, 0}, cmSmooth}, {3000, 3000, {0, 2, 30}, cmLinear}}},
  };
  const TD3DVectorCamera start{0, 8, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is a temporary, gone after this statement, so the flight is sampled here without
    // it.
    const TFlight flight(Scenario(c.moves, start));
    std::vector<smoothref::Scenario> xyz;
    // One reference per coordinate, in the order x, height, z; xyz[1] below is therefore the
    // height.
    for (int k = 0; k < 3; ++k) xyz.push_back(Reference(c.moves, start, k));
    // 0 .. 10 s in 201 columns: one every 50 ms.
    const std::vector<TProfileSample> samples = SampleFlightProfile(flight, 10000, 201);
    for (const TProfileSample& s : samples) {
      SCOPED_TRACE(s.Time);
      const std::optional<double> height = smoothref::ValueAt(xyz[1], s.Time);
      // The reference has no value before the first move. The eased case starts at 500 ms, so its
      // first ten columns, 0 to 450 ms, must be hidden.
      ASSERT_EQ(s.Shown, height.has_value());
      if (!height) continue;
      EXPECT_NEAR(s.Height, *height, 1e-3);
      EXPECT_NEAR(s.Speed, ReferenceSpeed(xyz, s.Time), 1e-3);
    }
  }
}

TEST(FlightProfileTest, BeforeTheFirstActionNothingIsShown) {
  const TCameraActionList list = Scenario({{5000, 1000, {10, 5, 0}}}, {0, 5, 0});
  // Eleven columns over 10 s stand one second apart, so an index is also the time in seconds: 5 is
  // the first moment of the move, 10 is four seconds after its end.
  const std::vector<TProfileSample> samples = SampleFlightProfile(TFlight(list), 10000, 11);
  EXPECT_FALSE(samples[0].Shown);
  EXPECT_FALSE(samples[4].Shown);
  EXPECT_TRUE(samples[5].Shown);
  EXPECT_TRUE(samples[10].Shown) << "the end pose is held after it";
  EXPECT_EQ(samples[10].Speed, 0);
}

// A jump's value is the speed after less the speed before: 30 - 2 = 28 at the join. It goes to the
// action that starts there, or to the one that ends when nothing follows. Steps of 2 m/s, as in
// the first case, leave no mark. Marks of the same moment come with the jump before the limit.
TEST(FlightProfileTest, MarksAJumpAPoseUnderTheGroundAndASpeedOverTheLimit) {
  using K = TProfileMark;
  // The ground case sinks 2 m/s from 10 m, is at 0 at 5000 ms and at -0.002 one millisecond later.
  // A smooth move peaks at 1.5 times its average: 160 m in 5 s gives 48 m/s, 240 m in 4 s gives
  // 90. The latter's speed is 360u(1 - u) at share u, which reaches 50 at u = 1/6, or 666.7 ms, so
  // 667 is the first whole millisecond over it.
  struct Case {
    const char* what;
    std::vector<TMoveSpec> moves;
    std::vector<TProfileMark> marks;  // kind, action, time, value
  } cases[] = {
      {"a gentle start, a gentle join and a gentle stop: nothing",
       {{0, 10000, {20, 10, 0}}, {10000, 10000, {40, 10, 0}}}, {}},
      {"a smooth move starts and stops at rest: nothing, though 48 m/s at its fastest",
       {{0, 5000, {160, 10, 0}, cmSmooth}}, {}},
      {"from rest to 20 m/s at once, and to rest again",
       {{0, 5000, {100, 10, 0}}}, {{K::SpeedJump, 0, 0, 20}, {K::SpeedJump, 0, 5000, -20}}},
      {"2 m/s, then 30 m/s at the join, then at rest",
       {{0, 5000, {10, 10, 0}}, {5000, 1000, {40, 10, 0}}},
       {{K::SpeedJump, 1, 5000, 28}, {K::SpeedJump, 1, 6000, -30}}},
      {"down under the ground after 5 s",
       {{0, 10000, {10, -10, 0}}}, {{K::BelowGround, 0, 5001, -0.002}}},
      {"60 m/s, over the limit from its first moment",
       {{0, 10000, {20, 10, 0}}, {10000, 1000, {80, 10, 0}}},
       {{K::SpeedJump, 1, 10000, 58}, {K::OverLimit, 1, 10000, 60}, {K::SpeedJump, 1, 11000, -60}}},
      {"a smooth move at 90 m/s in its middle, over 50 from a sixth of it",
       {{0, 4000, {240, 10, 0}, cmSmooth}}, {{K::OverLimit, 0, 667, 50.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TProfileMark> marks = FlightMarks(TFlight(Scenario(c.moves, {0, 10, 0})), DefaultSpeedLimit);
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(marks.size(), c.marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(marks[i].What, c.marks[i].What);
      EXPECT_EQ(marks[i].Action, c.marks[i].Action);
      EXPECT_EQ(marks[i].Time, c.marks[i].Time);
      // Leaves room for marks that fall on whole milliseconds: at 667 ms the last case already
      // does about 50.02 m/s.
      EXPECT_NEAR(marks[i].Value, c.marks[i].Value, 0.05);
    }
  }
}

TEST(FlightProfileTest, TheLimitDecidesWhatIsOverIt) {
  // 30 m/s from 1 s to 2 s; at rest before and after.
  const TFlight flight(Scenario({{1000, 1000, {30, 10, 0}}}, {0, 10, 0}));
  const auto overs = [&](double limit) {
    int count = 0;
    // Adds one for each mark of this kind and passes over the others.
    for (const TProfileMark& m : FlightWarnings(flight, limit)) count += m.What == TProfileMark::OverLimit;
    return count;
  };
  EXPECT_EQ(overs(50), 0);
  EXPECT_EQ(overs(30.5), 0);
  EXPECT_EQ(overs(29.5), 1) << "one mark for the action, not one per frame";
  EXPECT_EQ(overs(1), 1);
}

TEST(FlightProfileTest, AnActionsMarksAreItsOwn) {
  const std::vector<TProfileMark> marks =
      FlightMarks(TFlight(Scenario({{0, 5000, {10, 10, 0}}, {5000, 1000, {40, -2, 0}}}, {0, 10, 0})), 25);
  // The second action covers 30 m along x and 12 m down in one second, about 32.3 m/s and so over
  // the 25 given. It crosses the ground some 833 ms after its start, which puts that mark after
  // the two at 5000 and before the stop at 6000.
  const std::vector<TProfileMark> second = MarksOfAction(marks, 1);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[0].What, TProfileMark::SpeedJump);
  EXPECT_EQ(second[1].What, TProfileMark::OverLimit);
  EXPECT_EQ(second[2].What, TProfileMark::BelowGround);
  EXPECT_GT(second[2].Time, 5000);
  EXPECT_EQ(second[3].What, TProfileMark::SpeedJump);
  // The first action ends where the speed jumps, yet the mark is the second one's.
  EXPECT_TRUE(MarksOfAction(marks, 0).empty());
}

TEST(FlightProfileTest, ColumnsAndTimes) {
  // The first column is time 0 and the last the full length, so the step is length / (columns -
  // 1): column 50 of 101 over 10000 gives 5000.
  struct Case {
    int column, columns;
    int32_t length, time;
  } cases[] = {
      {0, 101, 10000, 0},      {100, 101, 10000, 10000}, {50, 101, 10000, 5000},
      {1, 3, 1001, 500},       // 500.5: halves to even
      {3, 3, 1001, 1001},      {-1, 3, 1000, 0},         // clamped to the columns
      {1, 1, 1000, 1000},      // fewer than two columns count as two
      {5, 11, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << " of " << c.columns << " over " << c.length);
    EXPECT_EQ(ProfileColumnTime(c.column, c.columns, c.length), c.time);
  }
  // The way back picks the nearest column: 5049 is 50.49 steps and gives 50, 5051 gives 51. Times
  // outside the length go to the first or last column, and a length of 0 gives column 0.
  struct Back {
    int32_t time;
    int columns;
    int32_t length;
    int column;
  } back[] = {
      {0, 101, 10000, 0},  {5000, 101, 10000, 50}, {5049, 101, 10000, 50}, {5051, 101, 10000, 51},
      {-300, 101, 10000, 0}, {20000, 101, 10000, 100}, {7, 11, 0, 0},
  };
  for (const Back& c : back) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(ProfileTimeColumn(c.time, c.columns, c.length), c.column);
  }
}

TEST(FlightProfileTest, ScalesAreRound) {
  // Tops climb by 1, 2, 5, 10 and so on, and a value that is itself a step keeps it. Anything
  // under 1, NaN and infinity give 1, so the top is never 0.
  struct Case {
    double value, top;
  } cases[] = {
      {0, 1}, {-3, 1}, {0.4, 1}, {1, 1}, {1.01, 2}, {3, 5}, {5, 5}, {7, 10}, {10, 10}, {12, 20}, {49.9, 50},
      {51, 100}, {230, 500}, {std::nan(""), 1}, {HUGE_VAL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_DOUBLE_EQ(RoundScaleTop(c.value), c.top);
  }
  // The third sample is not shown, so its -900 and 900 must not stretch the scale. The others
  // reach 41 m/s and heights from -3 to 12, which round outwards to 50, -5 and 20.
  std::vector<TProfileSample> samples = {
      {0, true, 12, 3}, {100, true, -3, 41}, {200, false, -900, 900}, {300, true, 8, 0}};
  EXPECT_EQ(ProfileScaleOf(samples), (TProfileScale{50, -5, 20}));
  EXPECT_EQ(ProfileScaleOf({}), (TProfileScale{1, 0, 1}));
  // A scale from -5 to 20 over rows 10 .. 109.
  EXPECT_DOUBLE_EQ(ProfileRowOf(20, -5, 20, 10, 100), 10);
  // A hundred rows from row 10 have 99 steps between them, so the bottom is 109, not 110.
  EXPECT_DOUBLE_EQ(ProfileRowOf(-5, -5, 20, 10, 100), 109);
  // Height 0 lies 20 of the 25 m below the top, hence 0.8 of the way down.
  EXPECT_DOUBLE_EQ(ProfileRowOf(0, -5, 20, 10, 100), 10 + 99 * 0.8);
  EXPECT_DOUBLE_EQ(ProfileRowOf(3, 1, 1, 10, 100), 109) << "an empty scale puts everything at the bottom";
}

}  // namespace
