/*
 * Compares the ends of actions with the time line, in 64 bits so that Time + Duration cannot
 * overflow before it is held to 32.
 */
#include "model/ShowLength.h"

#include <algorithm>
#include <limits>

namespace {

int64_t EndOf(const TCameraAction& action) { return int64_t(action.Time) + int64_t(action.Duration); }

}  // namespace

int32_t ScenarioEnd(const TCameraActionList& actions) {
  int64_t end = 0;
  for (const TCameraAction& action : actions)
    if (action.Duration > 0) end = std::max(end, EndOf(action));
  return int32_t(std::min<int64_t>(end, std::numeric_limits<int32_t>::max()));
}

PlayStretch ActionPlayStretch(const TCameraAction& action) {
  const int64_t start = action.Time;
  const int64_t end = start + std::max<int64_t>(0, action.Duration);
  const auto held = [](int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
  };
  // An action at 400 ms would lead in from -600, so From is held at 0; one at 5000 for 2000 ms
  // gives 4000 to 7000.
  return {held(start - PlayLeadIn), held(end)};
}

bool EndsPastShow(const TCameraAction& action, int32_t showLength) {
  return showLength > 0 && action.Duration > 0 && EndOf(action) > showLength;
}
