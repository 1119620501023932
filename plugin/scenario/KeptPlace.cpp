#include "scenario/KeptPlace.h"

#include <algorithm>
#include <cstring>

#include "model/CameraPlayback.h"

std::vector<TActionKey> KeysOfActions(const TCameraActionList& actions,
                                      const std::vector<const TCameraAction*>& selected) {
  std::vector<TActionKey> keys;
  for (const TCameraAction* action : selected) {
    const int index = actions.IndexOf(action);
    if (index >= 0) keys.push_back({action->Caption, action->Time, action->Duration, index});
  }
  return keys;
}

std::vector<const TCameraAction*> FindActionsByKeys(const TCameraActionList& actions,
                                                    const std::vector<TActionKey>& keys, int countBefore) {
  std::vector<const TCameraAction*> found;
  const auto taken = [&found](const TCameraAction* a) { return std::find(found.begin(), found.end(), a) != found.end(); };
  for (const TActionKey& key : keys) {
    const TCameraAction* match = nullptr;
    for (const TCameraAction& action : actions)
      if (action.Caption == key.Caption && action.Time == key.Time && action.Duration == key.Duration &&
          !taken(&action)) {
        match = &action;
        break;
      }
    if (!match && countBefore == actions.Count() && key.Index >= 0 && key.Index < actions.Count() &&
        !taken(actions.Items(key.Index)))
      match = actions.Items(key.Index);
    if (match) found.push_back(match);
  }
  return found;
}

std::optional<TCameraPos> PlayingPose(const TCameraActionList& actions, int32_t now) {
  std::optional<TCameraPos> pose;
  TCamera message{};
  for (const TCameraAction& action : actions)
    if (IsActionActive(action, now) && ComputeActionPose(action, now, message)) pose = CameraPose(message);
  return pose;
}

bool IdenticalPoses(const TCameraPos& a, const TCameraPos& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
