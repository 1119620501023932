#pragma once
// A reference of the flight, written from the laws of the motions alone and
// kept apart from the plug-in's code: every query works the whole scenario out
// anew, in double precision, one coordinate at a time.
//
// The smooth motion: with T = D / 1000 s and u = elapsed / D,
//   p(u) = S + (E - S) u^2 (3 - 2u) + T (m0 u (1 - u)^2 + m1 u^2 (u - 1)).
// Entry (p = the action before in the list): p plays and has not ended at
// this action's start: S = p's value then, m0 = inherited(p's speed then); p
// plays and ends right at the start: S = chained, m0 = shared(slope p, slope)
// for a smooth p, inherited(p's end speed) for another; otherwise S = chained,
// m0 = 0. Exit (s = the action after): s plays and starts right at the end:
// m1 = shared(slope, slope s) for a smooth s, inherited(s's start speed) for
// another; otherwise m1 = 0. A smooth action plays until its end or until the
// next action that plays starts. In a gap the last ended action's end value
// holds; before every action the start value, when there is one.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace smoothref {

enum Law { Linear = 0, Accelerate = 1, Decelerate = 2, AccelerateDecelerate = 3, Smooth = 4 };

struct Move {
  int64_t time;
  int64_t duration;
  int law;
  double end;       // end value of the coordinate
  bool setPos = true;
};

struct Scenario {
  std::vector<Move> moves;     // sorted by time
  double chainedFirst = 0;     // where the first move starts
  std::optional<double> startValue;  // the scenario's start pose, when set
};

inline bool Plays(const Move& m) { return m.setPos && m.duration > 0 && m.law >= 0 && m.law <= 4; }

inline double Chained(const Scenario& sc, size_t i) { return i == 0 ? sc.chainedFirst : sc.moves[i - 1].end; }

// The older laws, as Part of the legacy playback describes them, in doubles.
inline double EasedValue(double s, double delta, int sign, double t, double T) {
  if (delta == 0 || T == 0) return s;
  const double a = sign * delta / (2 * T);
  const double v0 = (delta - T * T / 2 * a) / T;
  return s + v0 * t + a * t * t / 2;
}
inline double EasedSpeed(double delta, int sign, double t, double T) {
  if (delta == 0 || T == 0) return 0;
  const double a = sign * delta / (2 * T);
  return (delta - T * T / 2 * a) / T + a * t;
}

inline double OlderValue(int law, double s, double e, double elapsedMs, double durationMs) {
  const double T = durationMs / 1000, t = elapsedMs / 1000;
  switch (law) {
    case Linear: return s + (e - s) * t / T;
    case Accelerate: return EasedValue(s, e - s, 1, t, T);
    case Decelerate: return EasedValue(s, e - s, -1, t, T);
    default: {
      const double mid = (s + e) / 2;
      const double half = std::nearbyint(durationMs / 2) / 1000;  // halves to even
      if (elapsedMs * 2 <= durationMs) return EasedValue(s, mid - s, 1, t, half);
      return EasedValue(mid, e - mid, -1, t - half, half);
    }
  }
}

inline double OlderSpeed(int law, double s, double e, double elapsedMs, double durationMs) {
  const double T = durationMs / 1000, t = elapsedMs / 1000;
  switch (law) {
    case Linear: return (e - s) / T;
    case Accelerate: return EasedSpeed(e - s, 1, t, T);
    case Decelerate: return EasedSpeed(e - s, -1, t, T);
    default: {
      const double mid = (s + e) / 2;
      const double half = std::nearbyint(durationMs / 2) / 1000;
      if (half == 0) return (e - s) / T;
      if (elapsedMs * 2 <= durationMs) return EasedSpeed(mid - s, 1, std::min(t, half), half);
      return EasedSpeed(e - mid, -1, std::min(t - half, half), half);
    }
  }
}

inline double Shared(double a, double b, double dBefore, double dAfter) {
  if (a == 0 || b == 0 || (a > 0) != (b > 0)) return 0;
  const double w1 = 2 * dAfter + dBefore, w2 = dAfter + 2 * dBefore;
  return (w1 + w2) / (w1 / a + w2 / b);
}

inline double Inherited(double v, double slope) {
  if (slope == 0 || v * slope <= 0) return 0;
  return std::fabs(v) > 3 * std::fabs(slope) ? 3 * slope : v;
}

// The cubic of a smooth move, once its entry and exit are known.
struct Curve {
  double S, E, T, m0, m1;
  double At(double u) const {
    return S + (E - S) * u * u * (3 - 2 * u) + T * (m0 * u * (1 - u) * (1 - u) + m1 * u * u * (u - 1));
  }
  // The derivative of At by u, over T: a speed per second.
  double SpeedAt(double u) const {
    return ((E - S) * (6 * u - 6 * u * u) + T * (m0 * (1 - 4 * u + 3 * u * u) + m1 * (3 * u * u - 2 * u))) / T;
  }
};

Curve CurveOf(const Scenario& sc, size_t i);

inline double ValueOf(const Scenario& sc, size_t i, double time) {
  const Move& m = sc.moves[i];
  const double elapsed = std::clamp(time - double(m.time), 0.0, double(m.duration));
  if (m.law == Smooth) return CurveOf(sc, i).At(elapsed / double(m.duration));
  return OlderValue(m.law, Chained(sc, i), m.end, elapsed, double(m.duration));
}

inline double SpeedOf(const Scenario& sc, size_t i, double time) {
  const Move& m = sc.moves[i];
  const double elapsed = std::clamp(time - double(m.time), 0.0, double(m.duration));
  if (m.law == Smooth) return CurveOf(sc, i).SpeedAt(elapsed / double(m.duration));
  return OlderSpeed(m.law, Chained(sc, i), m.end, elapsed, double(m.duration));
}

inline Curve CurveOf(const Scenario& sc, size_t i) {
  const Move& m = sc.moves[i];
  Curve c{Chained(sc, i), m.end, double(m.duration) / 1000, 0, 0};
  auto slopeOf = [](const Curve& k) { return (k.E - k.S) / k.T; };
  if (i > 0 && Plays(sc.moves[i - 1])) {
    const Move& p = sc.moves[i - 1];
    const int64_t pEnd = p.time + p.duration;
    if (pEnd > m.time) {
      c.S = ValueOf(sc, i - 1, double(m.time));
      c.m0 = Inherited(SpeedOf(sc, i - 1, double(m.time)), slopeOf(c));
    } else if (pEnd == m.time) {
      if (p.law == Smooth) {
        const Curve pc = CurveOf(sc, i - 1);
        c.m0 = Shared(slopeOf(pc), slopeOf(c), double(p.duration), double(m.duration));
      } else {
        c.m0 = Inherited(OlderSpeed(p.law, Chained(sc, i - 1), p.end, double(p.duration), double(p.duration)),
                         slopeOf(c));
      }
    }
  }
  if (i + 1 < sc.moves.size() && Plays(sc.moves[i + 1]) && sc.moves[i + 1].time == m.time + m.duration) {
    const Move& s = sc.moves[i + 1];
    const double sSlope = (s.end - m.end) / (double(s.duration) / 1000);  // s starts chained from here
    c.m1 = s.law == Smooth ? Shared(slopeOf(c), sSlope, double(m.duration), double(s.duration))
                           : Inherited(OlderSpeed(s.law, m.end, s.end, 0, double(s.duration)), slopeOf(c));
  }
  return c;
}

// Until when move i plays.
inline int64_t PlaysUntil(const Scenario& sc, size_t i) {
  const Move& m = sc.moves[i];
  int64_t until = m.time + m.duration;
  if (m.law == Smooth)
    for (size_t j = i + 1; j < sc.moves.size(); ++j)
      if (Plays(sc.moves[j])) {
        until = std::max(m.time, std::min(until, sc.moves[j].time));
        break;
      }
  return until;
}

// The value the camera holds at `time`, or nothing.
inline std::optional<double> ValueAt(const Scenario& sc, int64_t time) {
  // The last in list order that plays at `time` wins.
  for (size_t k = sc.moves.size(); k-- > 0;)
    if (Plays(sc.moves[k]) && sc.moves[k].time <= time && time < PlaysUntil(sc, k)) return ValueOf(sc, k, double(time));
  // Otherwise the end of the one that ended last (the later in the list on a tie).
  std::optional<size_t> last;
  for (size_t k = 0; k < sc.moves.size(); ++k) {
    if (!Plays(sc.moves[k]) || PlaysUntil(sc, k) <= sc.moves[k].time || PlaysUntil(sc, k) > time) continue;
    if (!last || PlaysUntil(sc, k) >= PlaysUntil(sc, *last)) last = k;
  }
  if (last) return sc.moves[*last].end;
  return sc.startValue;
}

}  // namespace smoothref
