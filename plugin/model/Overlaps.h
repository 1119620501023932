#pragma once
// Actions that start while another still plays. The camera is then taken
// over mid-move (a smooth action) or jumps to where the later action starts
// (the older laws), so the list, the plan and the dialog point it out.

#include "model/CameraActions.h"

// The list index of the action that still plays when action `index` starts:
// the last one before it in the list that plays and whose own stretch
// (Time up to, not including, Time + Duration) holds that start. -1 when
// there is none, when `index` is out of range, or when the action itself
// never plays.
int OverlappedBy(const TCameraActionList& actions, int index);
