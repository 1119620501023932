#pragma once
// The user's place in the scenario across a show put back by the host's
// undo: which actions were selected (the actions themselves are read anew,
// so they are found again by what they hold) and which camera pose the
// playing action gave, so that it is sent again only when it changed.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/CameraActions.h"

// What finds a selected action again in a scenario read anew.
struct TActionKey {
  QString Caption;
  int32_t Time = 0;
  int32_t Duration = 0;
  int Index = -1;  // in the scenario's time order
};

std::vector<TActionKey> KeysOfActions(const TCameraActionList& actions,
                                      const std::vector<const TCameraAction*>& selected);

// The actions of `actions` that the keys name, in the keys' order: each key
// takes the first action not yet taken with its caption, time and duration;
// failing that, when the scenario kept its length (an edit of the action
// undone), the action at its index. Keys that find none are left out.
std::vector<const TCameraAction*> FindActionsByKeys(const TCameraActionList& actions,
                                                    const std::vector<TActionKey>& keys, int countBefore);

// The pose of the flight at `now` while an action plays there; none in a
// gap or before the first action.
std::optional<TCameraPos> PlayingPose(const TCameraActionList& actions, int32_t now);

// What the playing pose at `now` is made of: the stored values of every
// action active then, and the chained start of each but the first action,
// whose start follows the host's camera (so a pose sent moves it: it is
// left out, or every refresh would send the camera a little further).
QByteArray PlayingKey(const TCameraActionList& actions, int32_t now);
