#include "model/ActionNavigation.h"

#include <utility>


namespace {

// An action's place in the order of starts: its start, then its index.
using TPlace = std::pair<int64_t, int64_t>;

// Where the time line stands, as a place between or on the actions' places.
TPlace TimeLinePlace(const TCameraActionList& actions, int32_t now, int current) {
  if (current >= 0 && current < actions.Count() && actions[current].Time == now) return {now, current};
  return {now, -1};
}

// The action whose place is nearest to `here` after it (or before it), or -1.
int NearestActionIndex(const TCameraActionList& actions, TPlace here, bool after) {
  int found = -1;
  TPlace best;
  int index = 0;
  for (const TCameraAction& action : actions) {
    const TPlace place{action.Time, index};
    const bool beyond = after ? here < place : place < here;
    if (beyond && (found < 0 || (after ? place < best : best < place))) {
      found = index;
      best = place;
    }
    ++index;
  }
  return found;
}

}  // namespace

int PreviousActionIndex(const TCameraActionList& actions, int32_t now, int current) {
  return NearestActionIndex(actions, TimeLinePlace(actions, now, current), false);
}

int NextActionIndex(const TCameraActionList& actions, int32_t now, int current) {
  return NearestActionIndex(actions, TimeLinePlace(actions, now, current), true);
}
