/*
 * Holds the scenario as a vector of owning pointers, so an action keeps its address while the list
 * grows or is sorted. Adding, removing or retiming an action neither sorts nor chains: the caller
 * runs SortByTime() first and ChainStartPoses() after it, since each start pose comes from the
 * element before. Poses travel to and from the host inside a TCamera record.
 */
#include "model/CameraActions.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/EventsConst.h"
#include "host/SystemInterfaces.h"

QString DefaultActionCaption() { return QStringLiteral("Без названия"); }

TCameraAction* TCameraActionList::Items(int index) const {
  // For an empty list every index fails, and the message reads "outside 0..-1".
  if (index < 0 || index >= Count())
    throw std::out_of_range("camera action index " + std::to_string(index) + " outside 0.." +
                            std::to_string(Count() - 1));
  return items_[static_cast<size_t>(index)].get();
}

TCameraAction* TCameraActionList::Add(std::unique_ptr<TCameraAction> action) {
  // Null is kept out because the searches, the sort and the chaining dereference items without a
  // check.
  if (!action) return nullptr;
  items_.push_back(std::move(action));
  return items_.back().get();
}

void TCameraActionList::Delete(int index) {
  Items(index);  // the range check
  items_.erase(items_.begin() + index);
}

uint64_t NewActionIdentity() {
  // The first identity is 1, so 0 never belongs to an action made this way.
  static uint64_t last = 0;
  return ++last;
}

TCameraAction* TCameraActionList::FindByIdentity(uint64_t identity) const {
  for (const auto& item : items_)
    if (item->Identity == identity) return item.get();
  return nullptr;
}

int TCameraActionList::IndexOf(const TCameraAction* action) const {
  if (!action) return -1;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == action) return static_cast<int>(i);
  return -1;
}

int TCameraActionList::Remove(const TCameraAction* action) {
  const int index = IndexOf(action);
  if (index >= 0) items_.erase(items_.begin() + index);
  return index;
}

std::unique_ptr<TCameraAction> TCameraActionList::Extract(const TCameraAction* action) {
  const int index = IndexOf(action);
  if (index < 0) return nullptr;
  // Ownership moves out first, so the erase destroys an empty pointer and not the action.
  std::unique_ptr<TCameraAction> taken = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  return taken;
}

void TCameraActionList::Clear() {
  // Free after detaching, so that an action's destructor never sees a list
  // that still holds it.
  Storage old;
  old.swap(items_);
  StartPose.reset();
}

void TCameraActionList::SortByTime() {
  // A stable sort moves exactly what an adjacent-swap sort on "strictly less"
  // moves, without its quadratic cost on long scenarios.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const std::unique_ptr<TCameraAction>& a, const std::unique_ptr<TCameraAction>& b) {
                     return a->Time < b->Time;
                   });
}

void TCameraActionList::ChainStartPoses(const TCameraPos& first) {
  static_assert(sizeof(TCameraPos) == sizeof(TCameraActionParam));
  const TCameraActionParam* previous = nullptr;
  for (const auto& action : items_) {
    // Copies all 24 bytes whatever the kind. After an akLookAt action, for example, its tx, ty, tz
    // become the next pxyz, and the 12 bytes behind them become txyz.
    if (previous)
      std::memcpy(&action->StartPos, previous, sizeof(TCameraPos));
    else
      action->StartPos = first;
    previous = &action->Params;
  }
}

TCameraPos CameraPose(const TCamera& camera) { return TCameraPos{camera.Position, camera.Target}; }

void SetCameraPose(TCamera& camera, const TCameraPos& pose) {
  // Only the pose is written; Description keeps what the record held.
  camera.Position = pose.pxyz;
  camera.Target = pose.txyz;
}

std::unique_ptr<TCameraAction> NewCameraAction(const TCamera& queried, int32_t currentTime) {
  auto action = std::make_unique<TCameraAction>();
  action->Caption = DefaultActionCaption();
  action->Time = currentTime;
  action->Duration = DefaultActionDuration;
  action->Motion = cmSmooth;
  action->ActionKind = akSetPos;
  action->Params.asSetPos = CameraPose(queried);
  return action;
}

TCameraPos QueryHostCamera(IEventManager& events) {
  // Zeroed first, so that if no handler fills the record the result is an all-zero pose and not
  // indeterminate floats.
  TCamera camera{};
  events.Send(evGetCamera, &camera);
  return CameraPose(camera);
}

void SendHostCamera(IEventManager& events, const TCameraPos& pose) {
  TCamera camera{};
  SetCameraPose(camera, pose);
  events.Send(evSetCamera, &camera);
}
