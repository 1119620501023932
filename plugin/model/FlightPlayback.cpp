#include "model/FlightPlayback.h"

#include <cstring>

#include "host/EditorInterfaces.h"
#include "host/EventsConst.h"
#include "host/SystemInterfaces.h"

const TFlight& TFlightCache::Of(const TCameraActionList& actions) {
  if (!flight_.Matches(actions)) flight_ = TFlight(actions);
  return flight_;
}

namespace {

bool SamePose(const std::optional<TCameraPos>& a, const std::optional<TCameraPos>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || std::memcmp(&*a, &*b, sizeof(TCameraPos)) == 0;
}

}  // namespace

void TFlightPlayback::Step(const TCameraActionList& actions, IEditor& editor, IEventManager& events) {
  const TFlight& flight = flight_.Of(actions);
  const int32_t now = editor.GetCurrentTime();
  const TFlightPlace place = flight.PlaceAt(now);
  const std::optional<TCameraPos> pose = flight.PoseAt(now);
  // A held pose is sent when the time line arrives where it is held (or when
  // an edit changed it), not again while the time stays there.
  const bool stays = last_ && place.What != TFlightPlace::Playing && last_->Place == place && SamePose(last_->Pose, pose);
  last_ = TWhere{place, pose};
  if (stays || !pose) return;
  TCamera message{};
  SetCameraPose(message, *pose);
  events.Send(evSetCamera, &message);
}
