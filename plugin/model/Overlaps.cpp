/*
 * Finds actions whose play stretches collide, either within a stored list or between one edited
 * action and the others. OverlapsOfList leaves the search to OverlappedBy and calls it only when
 * an earlier end makes a hit possible. Ends are summed in 64 bits, since Time + Duration can pass
 * 32.
 */
#include "model/Overlaps.h"

#include "model/Flight.h"

#include <algorithm>
#include <climits>

int OverlappedBy(const TCameraActionList& actions, int index) {
  if (index < 0 || index >= actions.Count()) return -1;
  const TCameraAction& later = actions[index];
  if (!ActionPlays(later)) return -1;
  for (int i = index - 1; i >= 0; --i) {
    const TCameraAction& earlier = actions[i];
    if (!ActionPlays(earlier)) continue;
    const int64_t end = static_cast<int64_t>(earlier.Time) + earlier.Duration;
    // The end is exclusive: after an action from 0 for 1000 ms, one starting at 1000 does not
    // overlap and one at 999 does.
    if (earlier.Time <= later.Time && later.Time < end) return i;
  }
  return -1;
}

std::vector<int> OverlapsOfList(const TCameraActionList& actions) {
  std::vector<int> overlaps(size_t(actions.Count()), -1);
  // The latest end among the earlier actions that play: an action that
  // starts at or after it overlaps none of them, and needs no search.
  int64_t latestEnd = INT64_MIN;
  int index = 0;
  for (const TCameraAction& action : actions) {
    if (ActionPlays(action)) {
      if (int64_t(action.Time) < latestEnd) overlaps[size_t(index)] = OverlappedBy(actions, index);
      latestEnd = std::max(latestEnd, int64_t(action.Time) + action.Duration);
    }
    ++index;
  }
  return overlaps;
}

TEditedOverlap EditedOverlap(const std::vector<TPlayStretch>& others, int32_t time, int32_t duration) {
  if (duration <= 0) return {};
  const int64_t start = time, end = int64_t(time) + duration;
  int during = -1, interrupting = -1;
  for (int i = 0; i < int(others.size()); ++i) {
    const TPlayStretch& o = others[size_t(i)];
    if (o.Duration <= 0) continue;
    const int64_t oStart = o.Time, oEnd = int64_t(o.Time) + o.Duration;
    if (oStart <= start && start < oEnd) {
      // With >= the later entry wins among equal starts; the strict test for `interrupting` below
      // keeps the earlier one.
      if (during < 0 || oStart >= others[size_t(during)].Time) during = i;
    } else if (start < oStart && oStart < end) {
      if (interrupting < 0 || oStart < others[size_t(interrupting)].Time) interrupting = i;
    }
  }
  // Starting during another wins even if a third action also interrupts.
  if (during >= 0) return {TEditedOverlap::StartsDuring, during};
  if (interrupting >= 0) return {TEditedOverlap::Interrupted, interrupting};
  return {};
}
