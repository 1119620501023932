/*
 * Evaluates the smooth curve and its speed for one coordinate, and picks the speeds at which moves
 * meet. SharedSpeed and InheritedSpeed yield values fit for the m0 and m1 of SmoothValue and
 * SmoothSpeed, while OlderMotionSpeed gives the speed of an older motion that InheritedSpeed can
 * then limit.
 */
#include "model/SmoothMotion.h"

#include <algorithm>
#include <cmath>

#include "model/CameraActions.h"
#include "numeric/Rounding.h"

double SmoothValue(double S, double E, double T, double m0, double m1, double u) {
  const double v = 1 - u;
  return S + (E - S) * u * u * (3 - 2 * u) + T * (m0 * u * v * v + m1 * u * u * (u - 1));
}

double SmoothSpeed(double S, double E, double T, double m0, double m1, double u) {
  // d/du of the curve, divided by T for a speed per second.
  const double dCurve = (E - S) * 6 * u * (1 - u) / T;
  const double dStart = m0 * (1 - u) * (1 - 3 * u);
  const double dEnd = m1 * u * (3 * u - 2);
  return dCurve + dStart + dEnd;
}

double SharedSpeed(double before, double after, double durationBefore, double durationAfter) {
  if (before == 0 || after == 0 || (before < 0) != (after < 0)) return 0;
  const double w1 = 2 * durationAfter + durationBefore;
  const double w2 = durationAfter + 2 * durationBefore;
  // Slopes 2 and 4 over equal durations of 1 give 6 / (3/2 + 3/4), about 2.67, nearer the slower
  // move. The sign test above keeps the divisor from being 0.
  return (w1 + w2) / (w1 / before + w2 / after);
}

double InheritedSpeed(double speed, double slope) {
  if (slope == 0 || speed == 0 || (speed < 0) != (slope < 0)) return 0;
  const double limit = 3 * std::fabs(slope);
  // With slope 2, a speed of 9 is cut to 6.
  return std::clamp(speed, -limit, limit);
}

namespace {

// The accelerate and decelerate law a t^2 / 2 + u t + s: its speed a t + u.
double EasedSpeed(double delta, int32_t sign, double t, double T) {
  if (delta == 0 || T == 0) return 0;
  const double a = sign * delta / (2 * T);
  // Chosen so that the law covers exactly delta in T: for delta 8, T 2 and sign 1, a is 2 and u is
  // 2, so the speed runs from 2 to 6.
  const double u = (delta - T * T / 2 * a) / T;
  return a * std::min(t, T) + u;
}

}  // namespace

double OlderMotionSpeed(uint8_t motion, float s, float e, int32_t elapsed, int32_t duration) {
  if (duration <= 0) return 0;
  const double T = duration / 1000.0;
  const double t = elapsed / 1000.0;
  const double delta = static_cast<double>(ToSingle(static_cast<double>(e) - s));
  switch (motion) {
    case cmLinear:
      return (static_cast<double>(e) - s) / T;
    case cmAccelerate:
      return EasedSpeed(delta, 1, t, T);
    case cmDecelerate:
      return EasedSpeed(delta, -1, t, T);
    case cmAccelerateDecelerate: {
      const float mid = ToSingle((static_cast<double>(s) + e) / 2);
      const int32_t half = RoundToInt(duration / 2.0);
      const double Th = half / 1000.0;
      // EasedSpeed would return 0 for a half of no length, so the mean speed stands in.
      if (half == 0) return (static_cast<double>(e) - s) / T;
      if (2 * static_cast<int64_t>(elapsed) <= duration)
        return EasedSpeed(ToSingle(static_cast<double>(mid) - s), 1, t, Th);
      return EasedSpeed(ToSingle(static_cast<double>(e) - mid), -1, (elapsed - half) / 1000.0, Th);
    }
    default:
      return 0;
  }
}
