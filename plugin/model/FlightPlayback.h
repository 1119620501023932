#pragma once
// Playback of the flight against the editor's time line: at every step the
// pose the flight holds there goes to the host, inside a playing action at
// every step, in a gap or at the start pose once on arrival, so that the
// camera rests exactly at the key and the user may frame it afterwards.

#include <optional>

#include "model/Flight.h"

class IEditor;
class IEventManager;

// The flight of a list, derived again whenever the list no longer holds what
// it was derived from: valid by construction, whoever changed the list.
class TFlightCache {
 public:
  const TFlight& Of(const TCameraActionList& actions);

 private:
  TFlight flight_;
};

class TFlightPlayback {
 public:
  // One time-line step at the editor's current time: sends evSetCamera with
  // the flight's pose there, unless the time stays in the gap (or before the
  // first action) where the last step already sent the pose it holds.
  void Step(const TCameraActionList& actions, IEditor& editor, IEventManager& events);

  // The flight as the last step flew it.
  const TFlight& Flight(const TCameraActionList& actions) { return flight_.Of(actions); }

 private:
  // Where the last step stood, and what it held there.
  struct TWhere {
    TFlightPlace Place;
    std::optional<TCameraPos> Pose;
  };
  TFlightCache flight_;
  std::optional<TWhere> last_;
};
