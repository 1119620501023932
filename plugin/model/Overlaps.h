#pragma once
// Actions that start while another still plays. The camera is then taken
// over mid-move (a smooth action) or jumps to where the later action starts
// (the older laws), so the list, the plan and the dialog point it out.

#include "model/CameraActions.h"

#include <cstdint>
#include <vector>

// The list index of the action that still plays when action `index` starts:
// the last one before it in the list that plays and whose own stretch
// (Time up to, not including, Time + Duration) holds that start. -1 when
// there is none, when `index` is out of range, or when the action itself
// never plays.
int OverlappedBy(const TCameraActionList& actions, int index);

// OverlappedBy of every action of the list, in list order, in about one pass.
std::vector<int> OverlapsOfList(const TCameraActionList& actions);

// An action being edited against the others that play: each from its Time
// for its Duration, as the list holds them.
struct TPlayStretch {
  int32_t Time = 0;
  int32_t Duration = 0;
};
struct TEditedOverlap {
  enum Kind : uint8_t {
    None,
    StartsDuring,  // it starts while `Other` still plays (or as it starts)
    Interrupted,   // `Other` starts while it still plays
  };
  Kind What = None;
  int Other = -1;  // index in `others`
  friend bool operator==(const TEditedOverlap&, const TEditedOverlap&) = default;
};
// How an action that plays from `time` for `duration` would overlap the
// others: first whether it starts while one of them plays (the one that
// started last, the later in `others` on a tie), else whether one of them
// starts while it plays (the first to start). An action of no duration
// plays never and overlaps nothing.
TEditedOverlap EditedOverlap(const std::vector<TPlayStretch>& others, int32_t time, int32_t duration);
