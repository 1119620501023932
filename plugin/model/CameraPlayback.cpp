#include "model/CameraPlayback.h"

#include <cmath>
#include <limits>

#include "host/SystemInterfaces.h"
#include "numeric/Rounding.h"


float CalcMoveValue(float delta, float start, int32_t sign, int32_t elapsed, int32_t duration) {
  // A zero-length half of an accelerate-decelerate move of 1 ms lands here
  // with duration 0: it has nowhere to move, so it stays at its start.
  if (delta == 0 || duration == 0) return start;
  const double T = duration / 1000.0;
  const double t = elapsed / 1000.0;
  const float a = ToSingle(static_cast<double>(sign) * delta / (2 * T));
  const float u = ToSingle((delta - T * T / 2 * a) / T);
  return ToSingle(t * t / 2 * a + (t * u + start));
}

TD3DVectorCamera CalcMoveVector(const TD3DVectorCamera& start, const TD3DVectorCamera& finish, int32_t sign,
                                int32_t elapsed, int32_t duration) {
  auto move = [&](float s, float e) {
    return CalcMoveValue(ToSingle(static_cast<double>(e) - s), s, sign, elapsed, duration);
  };
  return TD3DVectorCamera{move(start.x, finish.x), move(start.y, finish.y), move(start.z, finish.z)};
}

bool IsActionActive(const TCameraAction& action, int32_t now) {
  const int64_t begin = action.Time;
  const int64_t end = begin + action.Duration;
  return now >= begin && now < end;
}

namespace {

float LinearValue(float s, float e, int32_t elapsed, int32_t duration) {
  // The product comes before the division, as the time line expects.
  return ToSingle(s + elapsed * (static_cast<double>(e) - s) / duration);
}

TD3DVectorCamera LinearVector(const TD3DVectorCamera& s, const TD3DVectorCamera& e, int32_t elapsed,
                              int32_t duration) {
  return TD3DVectorCamera{LinearValue(s.x, e.x, elapsed, duration), LinearValue(s.y, e.y, elapsed, duration),
                          LinearValue(s.z, e.z, elapsed, duration)};
}

TD3DVectorCamera Midpoint(const TD3DVectorCamera& s, const TD3DVectorCamera& e) {
  auto mid = [](float a, float b) { return ToSingle((static_cast<double>(a) + b) / 2); };
  return TD3DVectorCamera{mid(s.x, e.x), mid(s.y, e.y), mid(s.z, e.z)};
}

bool IsFinite(const TD3DVectorCamera& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool OlderMotionRunsBack(TCameraMotion motion, int32_t duration) {
  // The law starts (or ends) with the speed delta (1/T - 1/4) per second.
  constexpr int32_t restsAt = 4000;
  switch (motion) {
    case cmAccelerate:
    case cmDecelerate:
      return duration > restsAt;
    case cmAccelerateDecelerate:
      return RoundToInt(duration / 2.0) > restsAt;
    default:
      return false;
  }
}

std::optional<TCameraPos> OlderMotionPose(TCameraMotion motion, const TCameraPos& from, const TCameraPos& to,
                                          int32_t elapsed, int32_t duration) {
  TCameraPos pose;
  switch (motion) {
    case cmLinear:
      pose.pxyz = LinearVector(from.pxyz, to.pxyz, elapsed, duration);
      pose.txyz = LinearVector(from.txyz, to.txyz, elapsed, duration);
      break;
    case cmAccelerate:
    case cmDecelerate: {
      const int32_t sign = motion == cmAccelerate ? 1 : -1;
      pose.pxyz = CalcMoveVector(from.pxyz, to.pxyz, sign, elapsed, duration);
      pose.txyz = CalcMoveVector(from.txyz, to.txyz, sign, elapsed, duration);
      break;
    }
    case cmAccelerateDecelerate: {
      const TCameraPos mid{Midpoint(from.pxyz, to.pxyz), Midpoint(from.txyz, to.txyz)};
      const int32_t half = RoundToInt(duration / 2.0);
      // The exact half decides, not the rounded one: with an odd duration the
      // millisecond at the rounded half may still belong to the first half.
      if (2 * static_cast<int64_t>(elapsed) <= duration) {
        pose.pxyz = CalcMoveVector(from.pxyz, mid.pxyz, 1, elapsed, half);
        pose.txyz = CalcMoveVector(from.txyz, mid.txyz, 1, elapsed, half);
      } else {
        pose.pxyz = CalcMoveVector(mid.pxyz, to.pxyz, -1, elapsed - half, half);
        pose.txyz = CalcMoveVector(mid.txyz, to.txyz, -1, elapsed - half, half);
      }
      break;
    }
    default:
      return std::nullopt;
  }
  // Only absurd stored poses overflow; an infinite camera helps no one.
  if (!IsFinite(pose.pxyz) || !IsFinite(pose.txyz)) return std::nullopt;
  return pose;
}

bool ComputeActionPose(const TCameraAction& action, int32_t now, TCamera& message) {
  if (!IsActionActive(action, now) || action.ActionKind != akSetPos) return false;
  // Active means 0 <= elapsed < Duration <= INT32_MAX, so it fits.
  const auto elapsed = static_cast<int32_t>(static_cast<int64_t>(now) - action.Time);
  const std::optional<TCameraPos> pose =
      OlderMotionPose(action.Motion, action.StartPos, action.Params.asSetPos, elapsed, action.Duration);
  if (!pose) return false;
  SetCameraPose(message, *pose);
  return true;
}
