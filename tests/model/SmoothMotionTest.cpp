// The smooth motion against a reference written apart (SmoothReference.h),
// and the properties a designer relies on: keys hit, no jump in speed at a
// join, no coordinate outside its move's range, rest where a chain ends.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "SmoothReference.h"
#include "model/CameraPlayback.h"
#include "model/Flight.h"

namespace {

using TSix = std::array<float, 6>;

struct TSpec {
  int32_t Time;
  int32_t Duration;
  TCameraMotion Motion;
  TSix End;
  TCameraActionKind Kind = akSetPos;
};

TCameraPos Pose(const TSix& v) { return TCameraPos{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}}; }
TSix Six(const TCameraPos& p) { return {p.pxyz.x, p.pxyz.y, p.pxyz.z, p.txyz.x, p.txyz.y, p.txyz.z}; }
TSix All(float v) { return {v, v, v, v, v, v}; }

struct TShow {
  std::vector<TSpec> Specs;  // sorted by time
  TSix First{};
  std::optional<TSix> Start;

  TCameraActionList List() const {
    TCameraActionList list;
    for (const TSpec& s : Specs) {
      auto a = std::make_unique<TCameraAction>();
      a->Time = s.Time;
      a->Duration = s.Duration;
      a->Motion = s.Motion;
      a->ActionKind = s.Kind;
      if (s.Kind == akSetPos) a->Params.asSetPos = Pose(s.End);
      list.Add(std::move(a));
    }
    if (Start) list.StartPose = Pose(*Start);
    list.ChainStartPoses(Pose(Start ? *Start : First));
    return list;
  }

  smoothref::Scenario Reference(int k) const {
    smoothref::Scenario sc;
    sc.chainedFirst = Start ? (*Start)[size_t(k)] : First[size_t(k)];
    if (Start) sc.startValue = (*Start)[size_t(k)];
    for (const TSpec& s : Specs)
      sc.moves.push_back({s.Time, s.Duration, int(s.Motion), s.Kind == akSetPos ? double(s.End[size_t(k)]) : 0.0,
                          s.Kind == akSetPos});
    return sc;
  }
};

// Every 10 ms over the show and a little beyond, each coordinate within
// `tolerance` of the reference, and a pose exactly where the reference has one.
void ExpectMatchesReference(const TShow& show, double tolerance, int32_t step = 10) {
  const TCameraActionList list = show.List();
  const TFlight flight(list);
  int64_t first = INT64_MAX, last = INT64_MIN;
  for (const TSpec& s : show.Specs) {
    first = std::min<int64_t>(first, s.Time);
    last = std::max<int64_t>(last, int64_t(s.Time) + s.Duration);
  }
  std::vector<smoothref::Scenario> reference;
  for (int k = 0; k < 6; ++k) reference.push_back(show.Reference(k));
  int mismatches = 0;
  for (int64_t t = first - 100; t <= last + 100 && mismatches < 5; t += step) {
    const std::optional<TCameraPos> pose = flight.PoseAt(int32_t(t));
    for (int k = 0; k < 6; ++k) {
      const std::optional<double> expected = smoothref::ValueAt(reference[size_t(k)], t);
      if (pose.has_value() != expected.has_value()) {
        ADD_FAILURE() << "at " << t << " a pose " << (pose ? "where the reference has none" : "missing");
        ++mismatches;
        break;
      }
      if (!pose) break;
      const double got = Six(*pose)[size_t(k)];
      if (std::fabs(got - *expected) > tolerance) {
        ADD_FAILURE() << "at " << t << " coordinate " << k << ": " << got << " instead of " << *expected
                      << " playing " << flight.PlayingAt(int32_t(t)) << " motion "
                      << (flight.PlayingAt(int32_t(t)) >= 0 ? int(list[flight.PlayingAt(int32_t(t))].Motion) : -1);
        ++mismatches;
      }
    }
  }
}

// The value of coordinate k at time t.
double ValueAt(const TFlight& flight, int32_t t, int k) { return Six(*flight.PoseAt(t))[size_t(k)]; }

// Speed by finite differences over 1 ms, just before and just after t.
std::pair<double, double> SpeedsAround(const TFlight& flight, int32_t t, int k) {
  return {(ValueAt(flight, t, k) - ValueAt(flight, t - 1, k)) * 1000,
          (ValueAt(flight, t + 1, k) - ValueAt(flight, t, k)) * 1000};
}

// Where action i ends and i + 1 begins, the speed is the same on both sides:
// by the two actions' own speeds, and on the poses flown, where the steps of
// 1 ms before and after the join differ by no more than `stepTolerance` m/s
// (what acceleration and float noise give; a jump in speed shows as its size).
void ExpectSameSpeedAtJoin(const TShow& show, const TFlight& flight, int i, double stepTolerance) {
  const int32_t join = show.Specs[size_t(i)].Time + show.Specs[size_t(i)].Duration;
  for (int k = 0; k < 6; ++k) {
    const double before = Six(flight.ActionSpeedAt(i, join))[size_t(k)];
    const double after = Six(flight.ActionSpeedAt(i + 1, join))[size_t(k)];
    EXPECT_NEAR(before, after, 1e-4 * (1 + std::fabs(before))) << "join " << join << " coordinate " << k;
    const auto [stepBefore, stepAfter] = SpeedsAround(flight, join, k);
    EXPECT_NEAR(stepBefore, stepAfter, stepTolerance) << "join " << join << " coordinate " << k;
  }
}

const TSix kA{0, 2, -90, 0, 2, 0};
const TSix kB{60, 30, -40, 5, 3, 2};
const TSix kC{90, 45, 40, 10, 8, 6};
const TSix kD{-40, 20, 100, -5, 5, 9};
const TSix kE{-100, 60, 0, 0, 1, 0};

TShow SmoothChain() {
  return TShow{{{1000, 4000, cmSmooth, kB}, {5000, 5000, cmSmooth, kC}, {10000, 3000, cmSmooth, kD},
                {13000, 6000, cmSmooth, kE}},
               kA,
               std::nullopt};
}

TEST(SmoothMotion, ASingleActionIsAnEasedCubicFromRestToRest) {
  const TShow show{{{1000, 4000, cmSmooth, kB}}, kA, std::nullopt};
  ExpectMatchesReference(show, 1e-4, 1);
  const TFlight flight(show.List());
  // Half way it stands half way; it starts and ends with no speed.
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(ValueAt(flight, 3000, k), (kA[size_t(k)] + kB[size_t(k)]) / 2.0, 1e-5) << k;
    EXPECT_EQ(Six(flight.ActionSpeedAt(0, 1000))[size_t(k)], 0.0f) << k;
    EXPECT_EQ(Six(flight.ActionSpeedAt(0, 5000))[size_t(k)], 0.0f) << k;
  }
}

TEST(SmoothMotion, ChainedKeysAreHitExactlyAtTheirTimes) {
  const TShow show = SmoothChain();
  const TFlight flight(show.List());
  const TSix keys[] = {kA, kB, kC, kD, kE};
  const int32_t at[] = {1000, 5000, 10000, 13000, 19000};
  for (int i = 0; i < 5; ++i) {
    const TCameraPos pose = *flight.PoseAt(at[i]);
    EXPECT_EQ(std::memcmp(&pose, &keys[i], sizeof pose), 0) << "key " << i;
  }
  ExpectMatchesReference(show, 1e-4, 1);
}

TEST(SmoothMotion, SpeedIsContinuousAtChainedJoinsAndZeroAtTheChainsEnds) {
  const TShow show = SmoothChain();
  const TFlight flight(show.List());
  for (int i = 0; i < 3; ++i) ExpectSameSpeedAtJoin(show, flight, i, 0.25);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(Six(flight.ActionSpeedAt(0, 1000))[size_t(k)], 0.0f);
    EXPECT_EQ(Six(flight.ActionSpeedAt(3, 19000))[size_t(k)], 0.0f);
  }
}

TEST(SmoothMotion, NoCoordinateLeavesTheRangeOfItsMove) {
  // Sharp turns, a short move between long ones, a reversal, a still coordinate.
  const TShow show{{{0, 10000, cmSmooth, {100, 10, 0, 0, 0, 0}},
                    {10000, 300, cmSmooth, {101, 50, 0, 1, 0, 0}},
                    {10300, 10000, cmSmooth, {300, 49, 0, -50, 0, 0}},
                    {20300, 2000, cmSmooth, {-300, 49, 0, 50, 0, 0}}},
                   All(0),
                   std::nullopt};
  const TCameraActionList list = show.List();
  const TFlight flight(list);
  for (int i = 0; i < list.Count(); ++i) {
    const TSix from = Six(list[i].StartPos), to = Six(list[i].Params.asSetPos);
    for (int32_t t = list[i].Time; t <= list[i].Time + list[i].Duration; ++t) {
      const TSix v = Six(*flight.PoseAt(t));
      for (size_t k = 0; k < 6; ++k) {
        ASSERT_GE(v[k], std::min(from[k], to[k])) << "action " << i << " at " << t << " coordinate " << k;
        ASSERT_LE(v[k], std::max(from[k], to[k])) << "action " << i << " at " << t << " coordinate " << k;
      }
    }
  }
  ExpectMatchesReference(show, 1e-4, 1);
}

TEST(SmoothMotion, AShortMoveBetweenLongOnesKeepsTheSpeedContinuous) {
  const TShow show{{{0, 10000, cmSmooth, kB}, {10000, 300, cmSmooth, kC}, {10300, 10000, cmSmooth, kD}},
                   kA,
                   std::nullopt};
  const TFlight flight(show.List());
  // A 0.3 s move accelerates by some 10 m/s in 1 ms: steps say little there.
  for (int i = 0; i < 2; ++i) ExpectSameSpeedAtJoin(show, flight, i, 20);
  ExpectMatchesReference(show, 1e-4, 1);
}

TEST(SmoothMotion, RestsAtGapsAndHoldsTheKeyInThem) {
  const TShow show{{{0, 3000, cmSmooth, kB}, {5000, 3000, cmSmooth, kC}}, kA, std::nullopt};
  const TFlight flight(show.List());
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(Six(flight.ActionSpeedAt(0, 3000))[size_t(k)], 0.0f);
    EXPECT_EQ(Six(flight.ActionSpeedAt(1, 5000))[size_t(k)], 0.0f);
  }
  for (const int32_t t : {3000, 4000, 4999}) {
    const TCameraPos pose = *flight.PoseAt(t);
    EXPECT_EQ(std::memcmp(&pose, &kB, sizeof pose), 0) << t;
  }
  ExpectMatchesReference(show, 1e-4, 1);
}

TEST(SmoothMotion, TakesOverFromWhereTheCameraIsAtAnOverlap) {
  // The second move starts half way through the first one.
  const TShow show{{{0, 8000, cmSmooth, kB}, {4000, 4000, cmSmooth, kC}}, kA, std::nullopt};
  const TFlight flight(show.List());
  for (int k = 0; k < 6; ++k) {
    // No jump: one millisecond moves the camera by about its speed's worth.
    const double jump = std::fabs(ValueAt(flight, 4000, k) - ValueAt(flight, 3999, k));
    EXPECT_LT(jump, 0.05) << k;
    const auto [before, after] = SpeedsAround(flight, 4000, k);
    // The speed it had is kept where it points the new way (and at most
    // three times the new slope), dropped where it points against it.
    const double slope = (kC[size_t(k)] - ValueAt(flight, 4000, k)) / 4.0;
    if (before * slope > 0) {
      EXPECT_NEAR(after, std::min(std::fabs(before), 3 * std::fabs(slope)) * (slope > 0 ? 1 : -1), 0.05) << k;
    } else {
      EXPECT_NEAR(after, 0, 0.05) << k;
    }
  }
  EXPECT_EQ(flight.PlayingAt(3999), 0);
  EXPECT_EQ(flight.PlayingAt(4000), 1);
  EXPECT_EQ(flight.PlaceAt(8000).What, TFlightPlace::Holding);
  ExpectMatchesReference(show, 1e-4, 1);
}

TEST(SmoothMotion, AnActionOfTheSameStartTakesOverFromItsFirstMillisecond) {
  const TShow show{{{1000, 5000, cmSmooth, kB}, {1000, 2000, cmSmooth, kC}, {3000, 2000, cmSmooth, kD}},
                   kA,
                   std::nullopt};
  const TFlight flight(show.List());
  // The first never plays; the second starts where the camera is, at A.
  EXPECT_FALSE(flight.SpanOf(0));
  const TCameraPos start = *flight.PoseAt(1000);
  EXPECT_EQ(std::memcmp(&start, &kA, sizeof start), 0);
  EXPECT_EQ(flight.PlayingAt(1000), 1);
  ExpectMatchesReference(show, 1e-4, 1);
}

TEST(SmoothMotion, AMoveThatGoesNowhereStaysExactlyStill) {
  const TShow show{{{0, 3000, cmSmooth, kB}, {3000, 2000, cmSmooth, kB}, {5000, 3000, cmSmooth, kC}}, kA,
                   std::nullopt};
  const TFlight flight(show.List());
  for (int32_t t = 3000; t <= 5000; t += 7) {
    const TCameraPos pose = *flight.PoseAt(t);
    EXPECT_EQ(std::memcmp(&pose, &kB, sizeof pose), 0) << t;
  }
  ExpectMatchesReference(show, 1e-4, 1);
}

// Each older motion beside a smooth one: the older one plays its own law bit
// for bit, the smooth one carries its speed on (or hands its own to it).
TEST(SmoothMotion, NeighboursOfEachOlderMotion) {
  for (const TCameraMotion older : {cmLinear, cmAccelerate, cmDecelerate, cmAccelerateDecelerate}) {
    SCOPED_TRACE("motion " + std::to_string(int(older)));
    const TShow show{{{0, 3000, cmSmooth, kB}, {3000, 5001, older, kC}, {8001, 3000, cmSmooth, kD}}, kA,
                     std::nullopt};
    const TCameraActionList list = show.List();
    const TFlight flight(list);
    for (int32_t t = 3000; t < 8001; t += 13) {
      const TCameraPos pose = *flight.PoseAt(t);
      const std::optional<TCameraPos> own =
          OlderMotionPose(older, list[1].StartPos, list[1].Params.asSetPos, t - 3000, 5001);
      ASSERT_TRUE(own);
      EXPECT_EQ(std::memcmp(&pose, &*own, sizeof pose), 0) << t;
    }
    ExpectMatchesReference(show, 1e-4, 1);
  }
}

// 40 random scenarios: chains, gaps, overlaps, equal starts, short and long
// moves, mostly smooth with older neighbours, a start pose in some.
TEST(SmoothMotion, RandomScenariosFollowTheReference) {
  std::mt19937 random(30);
  auto between = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE("scenario " + std::to_string(n));
    TShow show;
    show.First = {float(between(-100, 100)), float(between(0, 50)), float(between(-100, 100)), 0, 2, 0};
    if (n % 3 == 0) show.Start = TSix{float(between(-80, 80)), 20, -90, 0, 0, 0};
    int32_t time = between(0, 2000);
    const int count = between(1, 7);
    for (int i = 0; i < count; ++i) {
      const int32_t duration = between(0, 9) == 0 ? between(1, 400) : between(5, 120) * 100 + between(0, 1);
      const TCameraMotion motion = between(0, 3) == 0 ? TCameraMotion(between(0, 3)) : cmSmooth;
      TSix end = {float(between(-150, 150)), float(between(0, 120)), float(between(-150, 150)),
                  float(between(-20, 20)),   float(between(0, 15)),  float(between(-20, 20))};
      if (between(0, 4) == 0) end[1] = 30;  // a height that repeats now and then
      show.Specs.push_back({time, duration, motion, end});
      switch (between(0, 6)) {
        case 0: break;                                 // the same start
        case 1: time += duration / 2 + 1; break;       // an overlap
        case 2: time += duration + between(1, 3000); break;  // a gap
        default: time += duration; break;              // a chain
      }
    }
    ExpectMatchesReference(show, 1e-4);
  }
}

}  // namespace
