/*
 * Samples a flight column by column for a plot of height and speed, finds the moments worth
 * marking, and works out the scales and pixel rows. Each answer is computed afresh from the
 * arguments. The samples of SampleFlightProfile feed ProfileScaleOf, whose bounds then go to
 * ProfileRowOf; FlightMarks merges the results of SpeedJumps and FlightWarnings. Span ends are
 * 64-bit while the flight is asked at 32-bit times, so the code holds or skips times before
 * narrowing them.
 */
#include "model/FlightProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

int32_t ClampedTime(int64_t t) {
  return int32_t(std::clamp<int64_t>(t, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Only the pxyz part counts: a motion that changes txyz alone has speed 0. The squares are taken
// in double, where even the largest float does not overflow.
double PositionSpeed(const TCameraPos& speed) {
  return std::sqrt(double(speed.pxyz.x) * speed.pxyz.x + double(speed.pxyz.y) * speed.pxyz.y +
                   double(speed.pxyz.z) * speed.pxyz.z);
}

// The speed arriving at `time`: by the motion that plays just before it, at
// `time` itself (its own end where it ends there).
double SpeedArriving(const TFlight& flight, int32_t time) {
  // time - 1 below would overflow here.
  if (time == std::numeric_limits<int32_t>::min()) return 0;
  const int before = flight.PlayingAt(time - 1);
  return before >= 0 ? PositionSpeed(flight.ActionSpeedAt(before, time)) : 0;
}

bool Earlier(const TProfileMark& a, const TProfileMark& b) { return a.Time < b.Time; }

}  // namespace

double FlightSpeedAt(const TFlight& flight, int32_t time) {
  const int playing = flight.PlayingAt(time);
  return playing >= 0 ? PositionSpeed(flight.ActionSpeedAt(playing, time)) : 0;
}

std::optional<double> FlightHeightAt(const TFlight& flight, int32_t time) {
  const std::optional<TCameraPos> pose = flight.PoseAt(time);
  if (!pose) return std::nullopt;
  return double(pose->pxyz.y);
}

// At least two columns keep the divisor above 0. With length 10 and 5 columns, column 1 lies at
// 2.5 and gives 2, column 3 at 7.5 gives 8.
int32_t ProfileColumnTime(int column, int columns, int32_t length) {
  columns = std::max(columns, 2);
  column = std::clamp(column, 0, columns - 1);
  return ClampedTime(int64_t(std::nearbyint(double(std::max<int32_t>(length, 0)) * column / (columns - 1))));
}

int ProfileTimeColumn(int32_t time, int columns, int32_t length) {
  columns = std::max(columns, 2);
  if (length <= 0) return 0;
  const double column = std::nearbyint(double(time) * (columns - 1) / length);
  // Clamped while still a double, so a time far outside the show cannot overflow the int. With
  // length 1000 and 5 columns, time 300 gives 1.2 and so column 1.
  return int(std::clamp(column, 0.0, double(columns - 1)));
}

std::vector<TProfileSample> SampleFlightProfile(const TFlight& flight, int32_t length, int columns) {
  columns = std::max(columns, 2);
  std::vector<TProfileSample> samples(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    TProfileSample& s = samples[size_t(i)];
    s.Time = ProfileColumnTime(i, columns, length);
    s.Playing = flight.PlayingAt(s.Time);
    // Without a pose the sample keeps Shown false, and ProfileScaleOf passes over it. A held pose
    // is shown with Playing -1 and speed 0.
    if (const std::optional<double> height = FlightHeightAt(flight, s.Time)) {
      s.Shown = true;
      s.Height = *height;
      s.Speed = FlightSpeedAt(flight, s.Time);
    }
  }
  return samples;
}

std::vector<TProfileMark> SpeedJumps(const TFlight& flight) {
  std::vector<int64_t> joins;
  joins.reserve(flight.Spans().size() * 2);
  for (const TFlightSpan& span : flight.Spans()) {
    joins.push_back(span.Begin);
    joins.push_back(span.End);
  }
  std::sort(joins.begin(), joins.end());
  // Where one span ends as another begins, the join must be looked at once, or its jump would be
  // marked twice.
  joins.erase(std::unique(joins.begin(), joins.end()), joins.end());
  std::vector<TProfileMark> jumps;
  for (const int64_t at : joins) {
    if (at < std::numeric_limits<int32_t>::min() || at > std::numeric_limits<int32_t>::max()) continue;
    const int32_t join = int32_t(at);
    const double jump = FlightSpeedAt(flight, join) - SpeedArriving(flight, join);
    // The negated test also drops a NaN jump. From 10 to 2 m/s the jump is -8 and is marked; from
    // 10 to 5 it is exactly the limit and is not.
    if (!(std::abs(jump) > ProfileSpeedJump)) continue;
    int action = flight.PlayingAt(join);
    // Nothing plays from the join, so the jump comes from the arriving speed and the action at
    // join - 1 owns it. At the smallest time both speeds would be 0 and the join already passed
    // over, so the subtraction cannot overflow.
    if (action < 0) action = flight.PlayingAt(join - 1);
    jumps.push_back({TProfileMark::SpeedJump, action, join, jump});
  }
  return jumps;
}

namespace {

// What a warning looks at, at one moment of an action's own motion.
struct TWarningLook {
  // A reference: a look must not outlive the flight it was made from.
  const TFlight& Flight;
  int Action;
  double SpeedLimit;
  std::optional<double> Height(int32_t t) const {
    const std::optional<TCameraPos> pose = Flight.ActionPoseAt(Action, t);
    if (!pose) return std::nullopt;
    return double(pose->pxyz.y);
  }
  double Speed(int32_t t) const { return PositionSpeed(Flight.ActionSpeedAt(Action, t)); }
  bool Under(int32_t t) const {
    const std::optional<double> h = Height(t);
    // A missing pose is not under the ground, nor is a height of exactly 0.
    return h && *h < 0;
  }
  bool Over(int32_t t) const { return Speed(t) > SpeedLimit; }
};

// The first millisecond in (from, to] where `holds` does, given that it
// does not at `from` and does at `to`.
template <class Test>
int32_t FirstHolding(int32_t from, int32_t to, Test holds) {
  // The test fails at `from` and holds at `to` throughout, so `to` is a valid answer whenever the
  // loop ends. Between 100 and 140, with a test that holds from 113 on, the middles are 120, 110,
  // 115, 112 and 113.
  while (int64_t(to) - from > 1) {
    const int32_t mid = int32_t((int64_t(from) + to) / 2);
    if (holds(mid))
      to = mid;
    else
      from = mid;
  }
  return to;
}

// The stretch [begin, last] where one action plays, in parts; the first
// moment of each kind of warning that is still missing.
void ScanStretch(const TWarningLook& look, int32_t begin, int32_t last, bool wantUnder, bool wantOver,
                 std::vector<TProfileMark>& warnings) {
  const int64_t length = int64_t(last) - begin;
  // A stretch of 100 ms gets 2 parts and is looked at after 0, 50 and 100 ms; one of 1000 ms would
  // get 25 and is held to 8. A stretch under 40 ms still gets one part.
  const int parts = int(std::clamp<int64_t>(length / ProfileScanStep, 1, ProfileScanParts));
  int32_t previous = begin;
  for (int k = 0; k <= parts && (wantUnder || wantOver); ++k) {
    // Multiplying before dividing, in 64 bits, makes the final look fall exactly on `last`.
    const int32_t t = int32_t(begin + length * k / parts);
    if (wantUnder && look.Under(t)) {
      // At k = 0 there is no earlier look to narrow from. Later, the test is known to have failed
      // at `previous`, since a hit there would have cleared the want flag; FirstHolding relies on
      // that.
      const int32_t first = k == 0 ? t : FirstHolding(previous, t, [&](int32_t m) { return look.Under(m); });
      warnings.push_back({TProfileMark::BelowGround, look.Action, first, look.Height(first).value_or(0)});
      wantUnder = false;
    }
    if (wantOver && look.Over(t)) {
      const int32_t first = k == 0 ? t : FirstHolding(previous, t, [&](int32_t m) { return look.Over(m); });
      warnings.push_back({TProfileMark::OverLimit, look.Action, first, look.Speed(first)});
      wantOver = false;
    }
    previous = t;
  }
}

}  // namespace

std::vector<TProfileMark> FlightWarnings(const TFlight& flight, double speedLimit) {
  std::vector<TProfileMark> warnings;
  if (flight.Spans().empty()) return warnings;
  // Which actions already have each kind of mark.
  std::vector<char> under, over;
  // Grows the list to hold `action` before reading it, which also makes the later write at that
  // index valid.
  const auto seen = [](std::vector<char>& marks, int action) {
    if (size_t(action) >= marks.size()) marks.resize(size_t(action) + 1, 0);
    return marks[size_t(action)] != 0;
  };
  int64_t first = std::numeric_limits<int64_t>::max(), end = std::numeric_limits<int64_t>::min();
  for (const TFlightSpan& span : flight.Spans()) {
    first = std::min(first, span.Begin);
    end = std::max(end, span.End);
  }
  // Along the time line, stretch by stretch: where actions overlap, only
  // the one that plays is looked at.
  int64_t t = std::max<int64_t>(first, std::numeric_limits<int32_t>::min());
  // The end is exclusive, so it may be one past the largest time; every t inside the loop still
  // fits 32 bits.
  end = std::min<int64_t>(end, int64_t(std::numeric_limits<int32_t>::max()) + 1);
  while (t < end) {
    const TFlightPlace place = flight.PlaceAt(int32_t(t));
    // The walk advances only by this end, so PlaceAt must return an End after t or the loop would
    // not finish.
    const int64_t stretchEnd = std::min(place.End, end);
    if (place.What == TFlightPlace::Playing) {
      const TWarningLook look{flight, place.Action, speedLimit};
      const size_t before = warnings.size();
      ScanStretch(look, int32_t(t), int32_t(stretchEnd - 1), !seen(under, place.Action), !seen(over, place.Action),
                  warnings);
      for (size_t k = before; k < warnings.size(); ++k)
        (warnings[k].What == TProfileMark::BelowGround ? under : over)[size_t(place.Action)] = 1;
    }
    t = stretchEnd;
  }
  // Needed even within one stretch: the ground is tested before the speed, so a speed mark
  // narrowed to an earlier moment may have been added second.
  std::stable_sort(warnings.begin(), warnings.end(), Earlier);
  return warnings;
}

std::vector<TProfileMark> FlightMarks(const TFlight& flight, double speedLimit) {
  std::vector<TProfileMark> marks = SpeedJumps(flight);
  const std::vector<TProfileMark> warnings = FlightWarnings(flight, speedLimit);
  marks.insert(marks.end(), warnings.begin(), warnings.end());
  // The sort must be stable: the jumps were put in first and stay ahead of warnings at the same
  // time.
  std::stable_sort(marks.begin(), marks.end(), Earlier);
  return marks;
}

std::vector<TProfileMark> MarksOfAction(const std::vector<TProfileMark>& marks, int action) {
  std::vector<TProfileMark> own;
  for (const TProfileMark& m : marks)
    if (m.Action == action) own.push_back(m);
  return own;
}

// 37 has power 10, and of 10, 20 and 50 the first to reach it is 50; for 70 none does, so 100 is
// returned. NaN, infinite values and values up to 1 give 1.
double RoundScaleTop(double value) {
  if (!(value > 1) || !std::isfinite(value)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : {1.0, 2.0, 5.0})
    if (step * power >= value) return step * power;
  return 10 * power;
}

TProfileScale ProfileScaleOf(const std::vector<TProfileSample>& samples) {
  // Starting from 0 keeps the ground on the height scale. A lowest height of -3 gives the bottom
  // -5; with no shown samples both scales run from 0 to 1.
  double speed = 0, low = 0, high = 0;
  for (const TProfileSample& s : samples) {
    if (!s.Shown) continue;
    if (std::isfinite(s.Speed)) speed = std::max(speed, s.Speed);
    if (std::isfinite(s.Height)) {
      low = std::min(low, s.Height);
      high = std::max(high, s.Height);
    }
  }
  return {RoundScaleTop(speed), low < 0 ? -RoundScaleTop(-low) : 0.0, RoundScaleTop(high)};
}

// Rows grow downwards, hence 1 - share. Value 25 on a scale 0 to 50, with plotTop 10 and
// plotHeight 101, lands on row 60. Values off the scale are not clamped, and an empty scale gives
// the bottom row.
double ProfileRowOf(double value, double bottom, double top, int plotTop, int plotHeight) {
  const double span = top - bottom;
  const double share = span > 0 ? (value - bottom) / span : 0;
  return plotTop + (1 - share) * std::max(plotHeight - 1, 0);
}
