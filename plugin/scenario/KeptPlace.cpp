/*
 * Carries the selection and the camera's state across an exchange of the scenario's action
 * objects. KeysOfActions must run while the old objects still exist; FindActionsByKeys then turns
 * its keys into pointers into the new list. PlayingKey gives bytes to compare, so that a caller
 * fetches PlayingPose only when they differ.
 */
#include "scenario/KeptPlace.h"

#include <algorithm>

#include "model/CameraPlayback.h"
#include "model/Flight.h"

std::vector<TActionKey> KeysOfActions(const TCameraActionList& actions,
                                      const std::vector<const TCameraAction*>& selected) {
  std::vector<TActionKey> keys;
  for (const TCameraAction* action : selected) {
    const int index = actions.IndexOf(action);
    // An action is read only once the list is found to hold it; one it lacks gets no key.
    if (index >= 0) keys.push_back({action->Caption, action->Time, action->Duration, index});
  }
  return keys;
}

std::vector<const TCameraAction*> FindActionsByKeys(const TCameraActionList& actions,
                                                    const std::vector<TActionKey>& keys, int countBefore) {
  // Matches by content first, for every key, so that a key found only by its
  // place cannot take the action another key holds exactly.
  std::vector<const TCameraAction*> match(keys.size(), nullptr);
  // Makes equal keys take different actions: the second of two identical keys skips the one
  // already in match.
  const auto taken = [&match](const TCameraAction* a) { return std::find(match.begin(), match.end(), a) != match.end(); };
  for (size_t k = 0; k < keys.size(); ++k)
    for (const TCameraAction& action : actions)
      if (action.Caption == keys[k].Caption && action.Time == keys[k].Time && action.Duration == keys[k].Duration &&
          !taken(&action)) {
        match[k] = &action;
        break;
      }
  // With an equal count an index is taken to mean the same action still: a key with Index 2 whose
  // caption has changed gets item 2, unless another key holds it.
  if (countBefore == actions.Count())
    for (size_t k = 0; k < keys.size(); ++k) {
      const int index = keys[k].Index;
      if (!match[k] && index >= 0 && index < actions.Count() && !taken(actions.Items(index)))
        match[k] = actions.Items(index);
    }
  // Closes the gaps, so positions in the result need not line up with those in keys.
  std::erase(match, nullptr);
  return match;
}

std::optional<TCameraPos> PlayingPose(const TCameraActionList& actions, int32_t now) {
  const TFlight flight(actions);
  if (flight.PlayingAt(now) < 0) return std::nullopt;
  return flight.PoseAt(now);
}

QByteArray PlayingKey(const TCameraActionList& actions, int32_t now) {
  QByteArray key;
  // Copies raw bytes, so it suits plain values only; a QString would add its pointer, not its
  // text.
  const auto add = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  int index = 0;
  for (const TCameraAction& action : actions) {
    if (IsActionActive(action, now)) {
      add(index);
      add(action.Time);
      add(action.Duration);
      add(action.Motion);
      add(action.ActionKind);
      add(action.Params);
      if (index > 0) add(action.StartPos);
    }
    ++index;
  }
  return key;
}
