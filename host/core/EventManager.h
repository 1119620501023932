#pragma once
// Events and messages by GUID: synchronous, re-entrant, in subscription order.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ComObject.h"

namespace skylance {

// Who made a subscription (or a window, or a command): 0 is the host itself,
// every loaded plug-in gets its own token, so that everything a failed or
// finalized plug-in left behind can be dropped at once.
using OwnerToken = uint64_t;
constexpr OwnerToken HostOwner = 0;

using HostEventHandler = std::function<void(const TGUID& eventId, void* data)>;
using SubscriptionId = uint64_t;

class EventManager final : public ComObject<IEventManager> {
 public:
  EventManager() = default;

  // IEventManager. Subscribe records the current owner; a null handler is ignored.
  void Subscribe(const TGUID& eventId, void* context, TEventHandler handler) override;
  // Calls every handler of eventId that was subscribed before the Send began,
  // in subscription order, skipping those removed meanwhile. Handlers may send
  // again and subscribe; an exception from a handler propagates to the caller.
  void Send(const TGUID& eventId, void* data) override;

  // The host's own listeners (owner HostOwner).
  SubscriptionId SubscribeHost(const TGUID& eventId, HostEventHandler handler);
  void Unsubscribe(SubscriptionId id);

  // The owner that Subscribe records; the loader sets it around InitializePlugin.
  void SetCurrentOwner(OwnerToken owner) { currentOwner_ = owner; }
  OwnerToken CurrentOwner() const { return currentOwner_; }
  // Drops every subscription of owner; none of them is called again, not even
  // by a Send that is under way.
  void RemoveOwner(OwnerToken owner);

  int SubscriptionCount() const;
  int SubscriptionCount(OwnerToken owner) const;
  int SubscriptionCount(const TGUID& eventId) const;

  // Sets the owner for a scope.
  class OwnerScope {
   public:
    OwnerScope(EventManager& events, OwnerToken owner) : events_(events), saved_(events.CurrentOwner()) {
      events_.SetCurrentOwner(owner);
    }
    ~OwnerScope() { events_.SetCurrentOwner(saved_); }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

   private:
    EventManager& events_;
    OwnerToken saved_;
  };

 private:
  struct Subscription {
    SubscriptionId id = 0;
    TGUID eventId;
    OwnerToken owner = HostOwner;
    HostEventHandler handler;
    bool active = true;
  };
  void Compact();

  std::vector<std::shared_ptr<Subscription>> subs_;
  OwnerToken currentOwner_ = HostOwner;
  SubscriptionId nextId_ = 1;
  int sendDepth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace skylance
