#include "model/Overlaps.h"

#include "model/Flight.h"

int OverlappedBy(const TCameraActionList& actions, int index) {
  if (index < 0 || index >= actions.Count()) return -1;
  const TCameraAction& later = actions[index];
  if (!ActionPlays(later)) return -1;
  for (int i = index - 1; i >= 0; --i) {
    const TCameraAction& earlier = actions[i];
    if (!ActionPlays(earlier)) continue;
    const int64_t end = static_cast<int64_t>(earlier.Time) + earlier.Duration;
    if (earlier.Time <= later.Time && later.Time < end) return i;
  }
  return -1;
}
