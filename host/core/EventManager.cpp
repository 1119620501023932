/*
 * Keeps one list of subscriptions, from plug-ins and host alike, and calls the matching ones
 * synchronously when an event is sent. Handlers may change the list while it is being walked, so
 * removal happens in two stages: an entry is first marked inactive, then erased by Compact once no
 * Send is running. The depth counter, shared by nested Sends, tells when that is.
 */
#include "core/EventManager.h"

#include <algorithm>

namespace skylance {

void EventManager::Subscribe(const TGUID& eventId, void* context, TEventHandler handler) {
  (void)context;
  if (!handler) return;
  auto sub = std::make_shared<Subscription>();
  sub->id = nextId_++;
  sub->eventId = eventId;
  sub->owner = currentOwner_;
  sub->handler = [handler](const TGUID& id, void* data) { handler(id, data); };
  subs_.push_back(std::move(sub));
}

// Ids start at 1, so the 0 returned for an empty handler matches no subscription when passed to
// Unsubscribe.
SubscriptionId EventManager::SubscribeHost(const TGUID& eventId, HostEventHandler handler) {
  if (!handler) return 0;
  auto sub = std::make_shared<Subscription>();
  sub->id = nextId_++;
  sub->eventId = eventId;
  sub->owner = HostOwner;
  sub->handler = std::move(handler);
  subs_.push_back(sub);
  return sub->id;
}

void EventManager::Send(const TGUID& eventId, void* data) {
  // Index iteration over a snapshot length: handlers may subscribe (the vector
  // grows and may move) or unsubscribe (entries are only marked) meanwhile.
  struct DepthGuard {
    EventManager& m;
    explicit DepthGuard(EventManager& em) : m(em) { ++m.sendDepth_; }
    ~DepthGuard() {
      // Erasing waits for the outermost Send, because it shifts indices: with A, B, C listed and A
      // removing itself, B would slide to index 0 and the loop would go on with C. Being in a
      // destructor, this also runs when a handler throws.
      if (--m.sendDepth_ == 0 && m.needsCompact_) m.Compact();
    }
  } guard(*this);
  const TGUID id = eventId;  // the caller's GUID may live in memory a handler frees
  const size_t count = subs_.size();
  for (size_t i = 0; i < count && i < subs_.size(); ++i) {
    if (!subs_[i]->active || !(subs_[i]->eventId == id)) continue;
    std::shared_ptr<Subscription> sub = subs_[i];
    sub->handler(id, data);
  }
}

void EventManager::Unsubscribe(SubscriptionId id) {
  for (auto& sub : subs_) {
    if (sub->id == id && sub->active) {
      // A running Send tests this flag just before each call, so the removal takes effect at once.
      sub->active = false;
      needsCompact_ = true;
    }
  }
  if (sendDepth_ == 0 && needsCompact_) Compact();
}

void EventManager::RemoveOwner(OwnerToken owner) {
  for (auto& sub : subs_) {
    if (sub->owner == owner && sub->active) {
      sub->active = false;
      needsCompact_ = true;
    }
  }
  if (sendDepth_ == 0 && needsCompact_) Compact();
}

void EventManager::Compact() {
  subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [](const auto& s) { return !s->active; }), subs_.end());
  needsCompact_ = false;
}

int EventManager::SubscriptionCount() const {
  return int(std::count_if(subs_.begin(), subs_.end(), [](const auto& s) { return s->active; }));
}

int EventManager::SubscriptionCount(OwnerToken owner) const {
  return int(
      std::count_if(subs_.begin(), subs_.end(), [owner](const auto& s) { return s->active && s->owner == owner; }));
}

int EventManager::SubscriptionCount(const TGUID& eventId) const {
  return int(std::count_if(subs_.begin(), subs_.end(),
                           [&eventId](const auto& s) { return s->active && s->eventId == eventId; }));
}

}  // namespace skylance
