#pragma once
// The older motions of the camera scenario: which actions are active at a
// moment by their interval, and the eased moves of their laws.

#include <cstdint>
#include <optional>

#include "host/Objects3DInterfaces.h"
#include "host/Scene3DInterfaces.h"
#include "model/CameraActions.h"
#include "numeric/Rounding.h"

// Eased value of one coordinate. delta = finish - start. With t = elapsed / 1000
// and T = duration / 1000 (seconds): a = sign * delta / (2 T) and
// u = (delta - T^2 / 2 * a) / T, both kept as floats, and the result is
// t^2 / 2 * a + (t * u + start). A zero delta or a zero duration gives start.
float CalcMoveValue(float delta, float start, int32_t sign, int32_t elapsed, int32_t duration);

// CalcMoveValue on x, y and z, each with its own float delta.
TD3DVectorCamera CalcMoveVector(const TD3DVectorCamera& start, const TD3DVectorCamera& finish, int32_t sign,
                                int32_t elapsed, int32_t duration);

// Time <= now < Time + Duration, in 64-bit arithmetic: an empty interval
// (Duration <= 0) is never active.
bool IsActionActive(const TCameraAction& action, int32_t now);

// Whether an older law moves against its direction on a move of `duration` ms:
// accelerate runs back first and decelerate overshoots when the move lasts
// longer than 4 s; accelerate/decelerate does both when each half does.
bool OlderMotionRunsBack(TCameraMotion motion, int32_t duration);

// The pose of an older motion (linear, accelerate, decelerate,
// accelerate/decelerate) from `from` to `to` at `elapsed` ms of `duration`
// (0 <= elapsed < duration); nullopt for another motion or a pose that is not
// finite.
std::optional<TCameraPos> OlderMotionPose(TCameraMotion motion, const TCameraPos& from, const TCameraPos& to,
                                          int32_t elapsed, int32_t duration);

// The pose of an active akSetPos action at `now`, by its Motion, written to
// Position and Target of `message`. Returns false, leaving `message` as it was,
// when the action is inactive, is of another kind, has a motion outside the
// four known ones or yields a pose that is not finite.
bool ComputeActionPose(const TCameraAction& action, int32_t now, TCamera& message);

