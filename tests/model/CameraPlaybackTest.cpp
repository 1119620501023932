/*
 * Checks the arithmetic that turns an action and a time into a camera pose, from the bottom up. It
 * starts with the narrowing to float and the easing formula for one value, goes on to the test
 * whether an action is active, and ends with ComputeActionPose, which combines them per motion.
 * Where the result is defined to the last bit the tests compare exactly, and they allow a
 * tolerance just where a pose is merely near its goal. ComputeActionPose reports by its return
 * value whether it wrote a pose, and the helper PoseAt turns a refusal into an empty optional.
 */
#include "model/CameraPlayback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "ScenarioFakes.h"

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Stricter than ==: 0.0 and -0.0 differ here, and a NaN equals another of the same bit pattern.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TCameraPos Pose(float px, float py, float pz, float tx, float ty, float tz) {
  return TCameraPos{{px, py, pz}, {tx, ty, tz}};
}

TCameraPos PoseOf(const TCamera& c) { return TCameraPos{c.Position, c.Target}; }

void ExpectPose(const TCameraPos& actual, const TCameraPos& expected) {
  // Walks both vectors as one run of six floats, so it relies on pxyz and txyz lying back to back
  // without padding. Indices 0 to 2 are the position, 3 to 5 the target. The comparison is exact,
  // but 0.0 and -0.0 count as equal.
  const float* a = &actual.pxyz.x;
  const float* e = &expected.pxyz.x;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a[i], e[i]) << "coordinate " << i;
}

TCameraAction MakeAction(int32_t time, int32_t duration, TCameraMotion motion, const TCameraPos& from,
                         const TCameraPos& to) {
  TCameraAction a;
  a.Time = time;
  a.Duration = duration;
  a.Motion = motion;
  a.ActionKind = akSetPos;
  a.StartPos = from;
  a.Params.asSetPos = to;
  return a;
}

std::optional<TCameraPos> PoseAt(const TCameraAction& a, int32_t now) {
  TCamera message{};
  if (!ComputeActionPose(a, now, message)) return std::nullopt;
  return PoseOf(message);
}

// cmSmooth is left out because ComputeActionPose refuses it, as
// NothingComputedLeavesTheMessageAlone expects for the value 4.
const TCameraMotion kMotions[] = {cmLinear, cmAccelerate, cmDecelerate, cmAccelerateDecelerate};

// --- numbers -------------------------------------------------------------

TEST(ToSingleTest, RoundsLikeIeeeWithoutUndefinedOverflow) {
  const double top = kFloatMax;
  const double tie = 0x1.fffffff0p+127;  // halfway between the largest float and 2^128
  struct Case {
    double in;
    float out;
  } cases[] = {
      {0.0, 0.0f},
      {-2.5, -2.5f},
      {0.1, 0.1f},
      {top, kFloatMax},
      {std::nextafter(tie, 0.0), kFloatMax},
      {-std::nextafter(tie, 0.0), -kFloatMax},
      {tie, kInf},
      {-tie, -kInf},
      {1e300, kInf},
      {-1e300, -kInf},
      {std::numeric_limits<double>::infinity(), kInf},
      {1e-300, 0.0f},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameBits(ToSingle(c.in), c.out)) << c.in;
  // NaN is checked apart from the table because its bit pattern is not fixed, so SameBits could
  // fail on a correct result.
  EXPECT_TRUE(std::isnan(ToSingle(std::numeric_limits<double>::quiet_NaN())));
}

// With T and t the duration and elapsed time in seconds, the value is t*t/2*a + t*u + start, where
// a = sign * delta / (2T) and u is chosen so that the move covers delta at T. For 100 over 10 s
// with sign +1, a = 5 and u = (100 - 250) / 10 = -15, so t = 3 gives 22.5 - 45 = -22.5.
TEST(CalcMoveValueTest, DocumentedValues) {
  struct Case {
    float delta, start;
    // Sign +1 accelerates and -1 decelerates. With -1 the same move has a = -5 and u = 35, so t =
    // 7 gives 245 - 122.5 = 122.5. A duration of zero must return the start before anything is
    // divided by it.
    int32_t sign, elapsed, duration;
    float expected;
  } cases[] = {
      // 10 s accelerate first swings back by 22.5 % of the distance...
      {100, 0, +1, 3000, 10000, -22.5f},
      {100, 0, +1, 10000, 10000, 100.0f},
      {100, 0, +1, 0, 10000, 0.0f},
      // ... and decelerate overshoots by as much before it returns.
      {100, 0, -1, 7000, 10000, 122.5f},
      {100, 0, -1, 10000, 10000, 100.0f},
      // 4 s: accelerate starts from rest (a = 12.5, u = 0).
      {100, 0, +1, 2000, 4000, 25.0f},
      {100, 0, +1, 4000, 4000, 100.0f},
      // A start away from the origin and a negative distance.
      {-40, 10, +1, 10000, 10000, -30.0f},
      {-40, 10, +1, 0, 10000, 10.0f},
      // Nothing to move, or no time to move in: stay at the start.
      {0, 7.25f, +1, 1234, 0, 7.25f},
      {0, -3.5f, -1, 99, -5, -3.5f},
      {100, 5.5f, +1, 0, 0, 5.5f},
      {100, 5.5f, -1, 700, 0, 5.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delta << " " << c.start << " " << c.sign << " " << c.elapsed << "/"
                                    << c.duration);
    EXPECT_TRUE(SameBits(CalcMoveValue(c.delta, c.start, c.sign, c.elapsed, c.duration), c.expected))
        << CalcMoveValue(c.delta, c.start, c.sign, c.elapsed, c.duration);
  }
}

TEST(CalcMoveValueTest, RoundsAtTheDocumentedStoragePoints) {
  // a and u are floats before they are used; for this move an evaluation
  // entirely in double lands on a neighbouring float.
  const float delta = 85.0f, start = 21.0f;
  const int32_t elapsed = 955, duration = 5216;
  const double T = 5.216, t = 0.955;
  const float a = float(delta / (2 * T));
  const float u = float((delta - T * T / 2 * a) / T);
  // The order of the additions is part of the expectation: t * u + start is summed first, in
  // double, and the total is narrowed to float once.
  const float expected = float(t * t / 2 * a + (t * u + start));
  const double aWide = delta / (2 * T), uWide = (delta - T * T / 2 * aWide) / T;
  // Guards the test itself: if the all-double evaluation gave the same float, the check below
  // could not tell the two ways of rounding apart.
  ASSERT_NE(expected, float(t * t / 2 * aWide + (t * uWide + start)));
  EXPECT_TRUE(SameBits(CalcMoveValue(delta, start, 1, elapsed, duration), expected));
  EXPECT_NEAR(expected, 19.98453f, 1e-5f);
}

TEST(CalcMoveVectorTest, EachAxisMovesOnItsOwn) {
  // x and z move in opposite directions and y has equal ends, so a mix-up of axes or a shared
  // distance would show.
  const TD3DVectorCamera s{0, 10, -5}, e{100, 10, -45};
  const TD3DVectorCamera v = CalcMoveVector(s, e, +1, 3000, 10000);
  EXPECT_EQ(v.x, -22.5f);
  EXPECT_EQ(v.y, 10.0f);
  EXPECT_EQ(v.z, -5.0f + 9.0f);  // -40 * -0.225 above the start
}

// --- activity --------------------------------------------------------------

TEST(IsActionActiveTest, HalfOpenIntervalWithoutOverflow) {
  struct Case {
    int32_t time, duration, now;
    bool active;
  } cases[] = {
      {1000, 500, 999, false},
      {1000, 500, 1000, true},
      {1000, 500, 1499, true},
      {1000, 500, 1500, false},
      {1000, 0, 1000, false},
      {1000, -1, 1000, false},
      {1000, -1, 999, false},
      {INT32_MIN, -1, INT32_MIN, false},
      {INT32_MIN, INT32_MIN, INT32_MIN, false},
      {INT32_MAX, INT32_MAX, INT32_MAX, true},  // the end lies beyond the 32-bit range
      {INT32_MAX, 1, INT32_MAX, true},
      {INT32_MAX - 1, 1, INT32_MAX, false},
      {INT32_MIN, INT32_MAX, -2, true},
      {INT32_MIN, INT32_MAX, -1, false},
      {INT32_MIN, 1, INT32_MIN, true},
      {-100, 200, 99, true},
      {-100, 200, -101, false},
  };
  // The end is exclusive and has to be computed wider than 32 bits. INT32_MAX + 1 would wrap to
  // INT32_MIN and make the action look finished at its own start. INT32_MIN + INT32_MAX is -1, so
  // -2 is the last active time of that action. A duration of zero or less is active at no time.
  for (const Case& c : cases) {
    TCameraAction a;
    a.Time = c.time;
    a.Duration = c.duration;
    EXPECT_EQ(IsActionActive(a, c.now), c.active) << c.time << " + " << c.duration << " at " << c.now;
  }
}

// --- poses by motion ---------------------------------------------------------

class MotionTest : public testing::TestWithParam<TCameraMotion> {};

TEST_P(MotionTest, FirstMillisecondGivesTheStartPoseExactly) {
  const TCameraPos from = Pose(0.1f, -123.456f, 3.3e7f, -1e-3f, 42.0f, -0.7f);
  const TCameraPos to = Pose(99.9f, 1.0f, -2.2e6f, 5000.5f, -42.0f, 0.3f);
  // At elapsed 0 both time terms vanish and the start remains, provided a and u stay finite.
  // Durations of 1 to 3 ms make them large, and 1 also gives the two-part motion halves of 0 ms.
  for (int32_t duration : {1, 2, 3, 5000, 5001, 10000, INT32_MAX}) {
    SCOPED_TRACE(duration);
    const TCameraAction a = MakeAction(-777, duration, GetParam(), from, to);
    auto pose = PoseAt(a, -777);
    ASSERT_TRUE(pose);
    ExpectPose(*pose, from);
  }
}

TEST_P(MotionTest, EqualStartAndEndStayExactlyConstant) {
  const TCameraPos from = Pose(0.1f, -123.456f, 3.3e7f, 1e-30f, 42.0f, -0.7f);
  for (int32_t duration : {1, 3, 5001, 10000}) {
    const TCameraAction a = MakeAction(0, duration, GetParam(), from, from);
    // The stride gives about 97 samples for the long durations, 104 ms apart for 10000, and still
    // visits each millisecond of the shortest ones.
    for (int32_t elapsed = 0; elapsed < duration; elapsed += 1 + duration / 97) {
      auto pose = PoseAt(a, elapsed);
      ASSERT_TRUE(pose);
      ExpectPose(*pose, from);
    }
  }
}

TEST_P(MotionTest, LastMillisecondIsNearTheEndAndTheEndIsInactive) {
  const TCameraPos from = Pose(0, 0, 0, 0, 0, 0);
  const TCameraPos to = Pose(100, -100, 50, 1, 2, 3);
  const TCameraAction a = MakeAction(1000, 10000, GetParam(), from, to);
  // The action covers [1000, 11000), so its end time is already outside and 10999 is its last
  // active millisecond.
  EXPECT_FALSE(PoseAt(a, 11000));
  auto pose = PoseAt(a, 10999);
  ASSERT_TRUE(pose);
  // Every profile reaches the end at the end; one millisecond short of it the
  // pose may differ only by one millisecond's worth of speed.
  EXPECT_NEAR(pose->pxyz.x, 100.0f, 0.05f);
  // The fastest finish is that of cmAccelerate: u + a * T = -15 + 50 = 35 units per second for a
  // distance of 100, or 0.035 in the missing millisecond, within the 0.05 allowed.
  EXPECT_NEAR(pose->pxyz.y, -100.0f, 0.05f);
  EXPECT_NEAR(pose->txyz.z, 3.0f, 0.01f);
}

TEST_P(MotionTest, Int32ExtremesAreSafe) {
  const TCameraPos from = Pose(-1, -2, -3, 1, 2, 3);
  const TCameraPos to = Pose(kFloatMax, -kFloatMax, 0, 1e-38f, 7, -7);
  struct Case {
    // In the second row now works out, left to right and without overflow, as -2: the last active
    // millisecond of a span that ends at -1. The rows with a negative duration must yield no pose.
    int32_t time, duration, now;
  } cases[] = {
      {INT32_MAX, INT32_MAX, INT32_MAX},     {INT32_MIN, INT32_MAX, INT32_MAX - 1 + INT32_MIN},
      {INT32_MIN, INT32_MAX, INT32_MIN},     {0, INT32_MAX, INT32_MAX - 1},
      {INT32_MIN, INT32_MIN, INT32_MAX},     {INT32_MAX, INT32_MIN, INT32_MIN},
      {-1, INT32_MAX, INT32_MAX - 2},
  };
  for (const Case& c : cases) {
    const TCameraAction a = MakeAction(c.time, c.duration, GetParam(), from, to);
    TCamera message{};
    // Either nothing is computed or the pose is finite.
    if (ComputeActionPose(a, c.now, message)) {
      for (float v : {message.Position.x, message.Position.y, message.Position.z, message.Target.x,
                      message.Target.y, message.Target.z})
        EXPECT_TRUE(std::isfinite(v));
    }
  }
}

// Runs the MotionTest cases above once per entry of kMotions, which they read through GetParam().
INSTANTIATE_TEST_SUITE_P(AllMotions, MotionTest, testing::ValuesIn(kMotions));

TEST(MotionLawTest, LinearIsProportional) {
  const TCameraAction a =
      MakeAction(0, 8000, cmLinear, Pose(0, 10, -20, 1, 1, 1), Pose(80, 10, 20, -7, 1, 9));
  struct Case {
    int32_t now;
    TCameraPos pose;
  } cases[] = {
      {2000, Pose(20, 10, -10, -1, 1, 3)},
      {4000, Pose(40, 10, 0, -3, 1, 5)},
      {7999, Pose(79.99f, 10, 19.995f, -6.999f, 1, 8.999f)},
  };
  for (const Case& c : cases) {
    auto pose = PoseAt(a, c.now);
    ASSERT_TRUE(pose);
    // Exact even at 7999 of 8000 ms: 80 * 7999 / 8000 must land on the very float nearest 79.99.
    ExpectPose(*pose, c.pose);
  }
}

TEST(MotionLawTest, AccelerateAndDecelerateFollowTheProfile) {
  const TCameraPos from = Pose(0, 0, 0, 0, 5, 0);
  const TCameraPos to = Pose(100, -100, 0, 0, 5, 200);
  const TCameraAction acc = MakeAction(500, 10000, cmAccelerate, from, to);
  // 3500 is 3 s into the action, where the profile stands at -22.5 % of the distance. An axis that
  // runs to -100 therefore swings to +22.5, and the target's z, running to 200, to -45.
  auto p = PoseAt(acc, 3500);
  ASSERT_TRUE(p);
  ExpectPose(*p, Pose(-22.5f, 22.5f, 0, 0, 5, -45));
  const TCameraAction dec = MakeAction(500, 10000, cmDecelerate, from, to);
  p = PoseAt(dec, 7500);
  ASSERT_TRUE(p);
  ExpectPose(*p, Pose(122.5f, -122.5f, 0, 0, 5, 245));
}

TEST(MotionLawTest, AccelerateDecelerateEvenDuration) {
  const TCameraPos from = Pose(0, -20, 10, 4, 4, 4);
  const TCameraPos to = Pose(100, 80, 10, 4, 4, -96);
  const TCameraPos mid = Pose(50, 30, 10, 4, 4, -46);
  const TCameraAction a = MakeAction(10000, 5000, cmAccelerateDecelerate, from, to);
  auto p = PoseAt(a, 12500);
  ASSERT_TRUE(p);
  ExpectPose(*p, mid);
  // 2501 begins the second half at the midpoint, one millisecond in.
  p = PoseAt(a, 12501);
  ASSERT_TRUE(p);
  // The second half is a decelerating move of its own, from the midpoint to the end over 2500 ms,
  // with 1 ms of it gone.
  const TCameraPos second{CalcMoveVector(mid.pxyz, to.pxyz, -1, 1, 2500),
                          CalcMoveVector(mid.txyz, to.txyz, -1, 1, 2500)};
  ExpectPose(*p, second);
  EXPECT_GT(p->pxyz.x, 50.0f);
  // Both halves pass the midpoint at 32.5 units per second, so one millisecond to either side
  // differs from 50 by about 0.03, well inside these bounds.
  EXPECT_LT(p->pxyz.x, 50.2f);
  // The first half approaches the midpoint from below without passing it.
  p = PoseAt(a, 12499);
  ASSERT_TRUE(p);
  EXPECT_LT(p->pxyz.x, 50.0f);
  EXPECT_GT(p->pxyz.x, 49.8f);
  p = PoseAt(a, 14999);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->pxyz.x, 100.0f, 0.1f);
  EXPECT_FALSE(PoseAt(a, 15000));
}

TEST(MotionLawTest, AccelerateDecelerateOddDurationSplitsAtTheExactHalf) {
  const TCameraPos from = Pose(0, 0, 0, 0, 0, 0);
  const TCameraPos to = Pose(100, 100, 100, -100, -100, -100);
  const TCameraPos mid = Pose(50, 50, 50, -50, -50, -50);
  const TCameraAction a = MakeAction(0, 5001, cmAccelerateDecelerate, from, to);
  auto p = PoseAt(a, 2500);  // 2500 <= 2500.5: still the first half, H = 2500
  ASSERT_TRUE(p);
  ExpectPose(*p, mid);
  p = PoseAt(a, 5000);  // 2500 into the second half of 2500
  ASSERT_TRUE(p);
  ExpectPose(*p, to);
  // 2501 lies past the exact half of 2500.5 and so belongs to the second half, with 2501 - 2500 =
  // 1 ms elapsed.
  p = PoseAt(a, 2501);
  ASSERT_TRUE(p);
  ExpectPose(*p, TCameraPos{CalcMoveVector(mid.pxyz, to.pxyz, -1, 1, 2500),
                            CalcMoveVector(mid.txyz, to.txyz, -1, 1, 2500)});
}

TEST(MotionLawTest, AccelerateDecelerateShortDurations) {
  const TCameraPos from = Pose(0, 0, 0, 0, 0, 0);
  const TCameraPos to = Pose(10, 20, 30, 40, 50, 60);
  const TCameraPos mid = Pose(5, 10, 15, 20, 25, 30);
  // D = 1: the halves last 0 ms; the only active millisecond stays at the start.
  auto p = PoseAt(MakeAction(0, 1, cmAccelerateDecelerate, from, to), 0);
  ASSERT_TRUE(p);
  // Elapsed 0 is not past the half of 0.5, so the first half applies; its length rounds to 0, and
  // CalcMoveValue answers a zero duration with the start.
  ExpectPose(*p, from);
  // D = 3: H = 2 (1.5 to even); 1 <= 1.5 is the first half, 2 starts the second at the midpoint.
  const TCameraAction three = MakeAction(0, 3, cmAccelerateDecelerate, from, to);
  p = PoseAt(three, 2);
  ASSERT_TRUE(p);
  ExpectPose(*p, mid);
  p = PoseAt(three, 1);
  ASSERT_TRUE(p);
  ExpectPose(*p, TCameraPos{CalcMoveVector(from.pxyz, mid.pxyz, 1, 1, 2), CalcMoveVector(from.txyz, mid.txyz, 1, 1, 2)});
  // D = 2: H = 1, elapsed 1 equals the half and reaches the midpoint.
  p = PoseAt(MakeAction(0, 2, cmAccelerateDecelerate, from, to), 1);
  ASSERT_TRUE(p);
  ExpectPose(*p, mid);
}

TEST(ComputeActionPoseTest, NothingComputedLeavesTheMessageAlone) {
  const TCameraPos from = Pose(1, 2, 3, 4, 5, 6), to = Pose(6, 5, 4, 3, 2, 1);
  std::vector<TCameraAction> none;
  for (int kind : {1, 2, 3, 4, 255}) {
    TCameraAction a = MakeAction(0, 1000, cmLinear, from, to);
    a.ActionKind = static_cast<TCameraActionKind>(kind);
    none.push_back(a);
  }
  // An unsupported motion must be refused even though the kind is akSetPos and the action is
  // active.
  for (int motion : {4, 44, 255}) {
    TCameraAction a = MakeAction(0, 1000, cmLinear, from, to);
    a.Motion = static_cast<TCameraMotion>(motion);
    none.push_back(a);
  }
  // At time 500 this action is one millisecond short of starting; the next one ended at -4000.
  none.push_back(MakeAction(501, 1000, cmLinear, from, to));
  none.push_back(MakeAction(-5000, 1000, cmLinear, from, to));
  // A distance beyond the float range cannot be eased into a finite pose.
  none.push_back(MakeAction(0, 1000, cmAccelerate, Pose(-kFloatMax, 0, 0, 0, 0, 0), Pose(kFloatMax, 0, 0, 0, 0, 0)));
  for (const TCameraAction& a : none) {
    TCamera message{};
    // Recognisable values in each field reveal a partial write. This matters most for the
    // overflowing move: it fails in one coordinate alone, and the other five must not have been
    // stored by then.
    message.Description[0] = 0x5a;
    message.Position = {9, 9, 9};
    message.Target = {8, 8, 8};
    TCamera before = message;
    EXPECT_FALSE(ComputeActionPose(a, 500, message)) << int(a.ActionKind) << " " << int(a.Motion);
    EXPECT_EQ(std::memcmp(&before, &message, sizeof message), 0);
  }
}

TEST(ComputeActionPoseTest, WritesOnlyPositionAndTarget) {
  TCamera message{};
  // The description belongs to the caller, so its bytes must come through a successful call
  // unchanged as well.
  std::memset(message.Description, 0x33, sizeof message.Description);
  const TCameraAction a = MakeAction(0, 1000, cmLinear, Pose(0, 0, 0, 0, 0, 0), Pose(10, 10, 10, 10, 10, 10));
  ASSERT_TRUE(ComputeActionPose(a, 500, message));
  for (uint8_t b : message.Description) ASSERT_EQ(b, 0x33);
  ExpectPose(PoseOf(message), Pose(5, 5, 5, 5, 5, 5));
}

// --- the playback step --------------------------------------------------------

}  // namespace
