#pragma once
// Where the editor's time line stands among the camera actions: which one
// "previous action" and "next action" go to. Plain functions over the
// scenario; the window only shows and selects.

#include <cstdint>

#include "model/CameraActions.h"

// The place in the scenario is the time `now`, refined by `current` (the
// selected action's index, or -1): the actions are taken in the order of their
// starts, equal starts in list order, and the selected action counts as the
// place only while the time line stands exactly at its start. Otherwise the
// place lies just before the actions that start at `now`.
//
// So, from a time inside an action, "previous" goes back to that action's
// start and "next" to the first action that starts later; actions of equal
// start are stepped through one by one in list order; before the first
// action there is no previous one, and from the last start on no next one.
// Both return an index, or -1 when there is none. The list need not be sorted.
int PreviousActionIndex(const TCameraActionList& actions, int32_t now, int current);
int NextActionIndex(const TCameraActionList& actions, int32_t now, int current);
