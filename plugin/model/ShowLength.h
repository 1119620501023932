#pragma once
// How the scenario meets the host's time line: where the scenario ends,
// which actions run past the end of the show (the time line stops there),
// and the stretch that plays one action.

#include <cstdint>

#include "model/CameraActions.h"

// The latest end (Time + Duration, ms) of an action that plays at all; 0 for
// a scenario without one. Ends beyond 32 bits are held at the largest time.
int32_t ScenarioEnd(const TCameraActionList& actions);

// The stretch of the time line that shows one action as it flies: from a
// second before its start (not before 0) to its end.
struct PlayStretch {
  int32_t From = 0;
  int32_t To = 0;
};
inline constexpr int32_t PlayLeadIn = 1000;  // ms
PlayStretch ActionPlayStretch(const TCameraAction& action);

// Whether the action plays on past a show of the given length (ms); never
// for an unknown length (0).
bool EndsPastShow(const TCameraAction& action, int32_t showLength);
