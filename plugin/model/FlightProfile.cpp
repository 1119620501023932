#include "model/FlightProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

int32_t ClampedTime(int64_t t) {
  return int32_t(std::clamp<int64_t>(t, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double PositionSpeed(const TCameraPos& speed) {
  return std::sqrt(double(speed.pxyz.x) * speed.pxyz.x + double(speed.pxyz.y) * speed.pxyz.y +
                   double(speed.pxyz.z) * speed.pxyz.z);
}

// The speed arriving at `time`: by the motion that plays just before it, at
// `time` itself (its own end where it ends there).
double SpeedArriving(const TFlight& flight, int32_t time) {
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

int32_t ProfileColumnTime(int column, int columns, int32_t length) {
  columns = std::max(columns, 2);
  column = std::clamp(column, 0, columns - 1);
  return ClampedTime(int64_t(std::nearbyint(double(std::max<int32_t>(length, 0)) * column / (columns - 1))));
}

int ProfileTimeColumn(int32_t time, int columns, int32_t length) {
  columns = std::max(columns, 2);
  if (length <= 0) return 0;
  const double column = std::nearbyint(double(time) * (columns - 1) / length);
  return int(std::clamp(column, 0.0, double(columns - 1)));
}

std::vector<TProfileSample> SampleFlightProfile(const TFlight& flight, int32_t length, int columns) {
  columns = std::max(columns, 2);
  std::vector<TProfileSample> samples(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    TProfileSample& s = samples[size_t(i)];
    s.Time = ProfileColumnTime(i, columns, length);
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
  joins.erase(std::unique(joins.begin(), joins.end()), joins.end());
  std::vector<TProfileMark> jumps;
  for (const int64_t at : joins) {
    if (at < std::numeric_limits<int32_t>::min() || at > std::numeric_limits<int32_t>::max()) continue;
    const int32_t join = int32_t(at);
    const double jump = FlightSpeedAt(flight, join) - SpeedArriving(flight, join);
    if (!(std::abs(jump) > ProfileSpeedJump)) continue;
    int action = flight.PlayingAt(join);
    if (action < 0) action = flight.PlayingAt(join - 1);
    jumps.push_back({TProfileMark::SpeedJump, action, join, jump});
  }
  return jumps;
}

std::vector<TProfileMark> FlightWarnings(const TFlight& flight, double speedLimit) {
  std::vector<TProfileMark> warnings;
  // Which actions already have each kind of mark.
  std::vector<char> under, over;
  const auto firstFor = [](std::vector<char>& seen, int action) {
    if (size_t(action) >= seen.size()) seen.resize(size_t(action) + 1, 0);
    return !std::exchange(seen[size_t(action)], 1);
  };
  const auto look = [&](int32_t time) {
    const int action = flight.PlayingAt(time);
    if (action < 0) return;
    const std::optional<double> height = FlightHeightAt(flight, time);
    if (height && *height < 0 && firstFor(under, action))
      warnings.push_back({TProfileMark::BelowGround, action, time, *height});
    const double speed = FlightSpeedAt(flight, time);
    if (speed > speedLimit && firstFor(over, action)) warnings.push_back({TProfileMark::OverLimit, action, time, speed});
  };
  for (const TFlightSpan& span : flight.Spans()) {
    const int64_t begin = std::max<int64_t>(span.Begin, std::numeric_limits<int32_t>::min());
    const int64_t last = std::min<int64_t>(span.End - 1, std::numeric_limits<int32_t>::max());
    for (int64_t t = begin; t < last; t += ProfileScanStep) look(int32_t(t));
    if (last >= begin) look(int32_t(last));
  }
  std::stable_sort(warnings.begin(), warnings.end(), Earlier);
  return warnings;
}

std::vector<TProfileMark> FlightMarks(const TFlight& flight, double speedLimit) {
  std::vector<TProfileMark> marks = SpeedJumps(flight);
  const std::vector<TProfileMark> warnings = FlightWarnings(flight, speedLimit);
  marks.insert(marks.end(), warnings.begin(), warnings.end());
  std::stable_sort(marks.begin(), marks.end(), Earlier);
  return marks;
}

std::vector<TProfileMark> MarksOfAction(const std::vector<TProfileMark>& marks, int action) {
  std::vector<TProfileMark> own;
  for (const TProfileMark& m : marks)
    if (m.Action == action) own.push_back(m);
  return own;
}

double RoundScaleTop(double value) {
  if (!(value > 1) || !std::isfinite(value)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : {1.0, 2.0, 5.0})
    if (step * power >= value) return step * power;
  return 10 * power;
}

TProfileScale ProfileScaleOf(const std::vector<TProfileSample>& samples) {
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

double ProfileRowOf(double value, double bottom, double top, int plotTop, int plotHeight) {
  const double span = top - bottom;
  const double share = span > 0 ? (value - bottom) / span : 0;
  return plotTop + (1 - share) * std::max(plotHeight - 1, 0);
}
