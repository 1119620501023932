#pragma once
// The flight profile: over the show's time, the camera's speed and its height
// above the ground as playback flies them, taken from the one pose function
// (TFlight), and the moves no real camera could make: joins where the speed
// jumps, poses under the ground, speeds over a limit. Plain arithmetic; the
// window below the plan draws it.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/Flight.h"

inline constexpr double ProfileSpeedJump = 5.0;    // m/s: a join faster or slower by more is marked
inline constexpr double DefaultSpeedLimit = 50.0;  // m/s
inline constexpr double SpeedLimitMin = 0.1;       // m/s: the limit a user can set, at least
inline constexpr double SpeedLimitMax = 10000.0;   // m/s, at most

// The camera's speed (m/s) at `time` as playback flies it: the playing
// action's own motion there, 0 where the camera holds or nothing plays.
double FlightSpeedAt(const TFlight& flight, int32_t time);
// The camera's height above the ground (m, the pose's y) at `time`, or
// nullopt where playback shows nothing.
std::optional<double> FlightHeightAt(const TFlight& flight, int32_t time);

// One sample of the curves.
struct TProfileSample {
  int32_t Time = 0;
  bool Shown = false;  // playback holds a pose here
  double Height = 0;   // m
  double Speed = 0;    // m/s
  int Playing = -1;    // list index of the action playing here, or -1
};

// Pixel columns and times: `columns` columns (at least 2) span 0 .. length
// ms, the first at 0, the last at `length`; halves round to even.
int32_t ProfileColumnTime(int column, int columns, int32_t length);
// The column nearest to `time`, clamped to the columns.
int ProfileTimeColumn(int32_t time, int columns, int32_t length);

// One sample per pixel column over 0 .. length.
std::vector<TProfileSample> SampleFlightProfile(const TFlight& flight, int32_t length, int columns);

struct TProfileMark {
  enum Kind : uint8_t { SpeedJump, BelowGround, OverLimit };
  Kind What = SpeedJump;
  int Action = -1;   // list index of the action it belongs to
  int32_t Time = 0;  // where it is first seen
  double Value = 0;  // the jump (after - before) or the speed, m/s; the height, m
  friend bool operator==(const TProfileMark&, const TProfileMark&) = default;
};

// The joins where the speed jumps by more than ProfileSpeedJump: every start
// and end of a played span, the speed just before it (by the motion playing
// up to it, 0 where none) against the speed playback flies from it. The mark
// belongs to the action playing from the join, else to the one ending there.
std::vector<TProfileMark> SpeedJumps(const TFlight& flight);

// For each action, the first moment it flies under the ground and the first
// faster than `speedLimit`: every stretch where it plays is looked at in
// ProfileScanParts even parts (none shorter than ProfileScanStep), at their
// ends; where a part's end is the first found, the moment is narrowed down
// within the part to the millisecond. The motions bend gently: a part holds at
// most one crossing that matters.
inline constexpr int ProfileScanParts = 8;
inline constexpr int32_t ProfileScanStep = 40;  // ms: a frame at 25 frames a second
std::vector<TProfileMark> FlightWarnings(const TFlight& flight, double speedLimit);

// Every mark of the flight in time order (jumps, then warnings, at equal times).
std::vector<TProfileMark> FlightMarks(const TFlight& flight, double speedLimit);
// The marks of one action, in the order given.
std::vector<TProfileMark> MarksOfAction(const std::vector<TProfileMark>& marks, int action);

// The scales of the two curves: speed from 0 up, height from the ground (or
// the lowest pose under it) up, each to a round value (1, 2 or 5 times a power
// of ten) at least the largest sample, and never less than 1.
struct TProfileScale {
  double SpeedTop = 1;
  double HeightBottom = 0;
  double HeightTop = 1;
  friend bool operator==(const TProfileScale&, const TProfileScale&) = default;
};
double RoundScaleTop(double value);
TProfileScale ProfileScaleOf(const std::vector<TProfileSample>& samples);
// The row (pixels, fractional) of `value` on a scale from `bottom` (at the
// plot's last row) to `top` (at its first row).
double ProfileRowOf(double value, double bottom, double top, int plotTop, int plotHeight);
