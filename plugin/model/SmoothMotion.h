#pragma once
// The smooth motion of one coordinate: a cubic Hermite curve from S to E over
// T seconds with the speeds m0 at its start and m1 at its end, and the rules
// that pick those speeds where actions meet. The older motions' speeds, which
// a smooth neighbour continues, come from their own laws.

#include <cstdint>

// S + (E - S) u^2 (3 - 2u) + T (m0 u (1 - u)^2 + m1 u^2 (u - 1)), u in 0..1.
double SmoothValue(double S, double E, double T, double m0, double m1, double u);
// Its speed per second at u (T > 0).
double SmoothSpeed(double S, double E, double T, double m0, double m1, double u);

// The speed of a join between two chained smooth moves of slopes `before` and
// `after` (distance per second) and durations `durationBefore` and
// `durationAfter`: 0 where the slopes differ in sign or one is 0, else their
// harmonic mean weighted by the durations, so that neither move overshoots.
double SharedSpeed(double before, double after, double durationBefore, double durationAfter);

// A speed handed over to a smooth move of slope `slope`: nothing when it points
// against the slope or the move stands still, and at most three times the
// slope, beyond which the curve would leave the move's range.
double InheritedSpeed(double speed, double slope);

// The speed per second at `elapsed` ms of an older motion (linear, accelerate,
// decelerate, accelerate/decelerate) of one coordinate from s to e over
// `duration` ms, as its law moves it. Past the law's last half it is the
// speed the law ends with. 0 for any other motion and for no duration.
double OlderMotionSpeed(uint8_t motion, float s, float e, int32_t elapsed, int32_t duration);
