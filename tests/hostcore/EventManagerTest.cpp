/*
 * Checks how the event manager delivers, adds and drops subscriptions. Handlers append a name to
 * one shared log, so the log shows both who was called and in what order. Bound listener methods
 * stand for plug-in handlers and lambdas for host handlers, and both go into the same manager. The
 * tests that send subscribe first, then send and compare the log, clearing it between rounds so
 * that old calls do not count.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "host/EventsConst.h"

using skylance::EventManager;
using skylance::MakeCom;

namespace {

// A plug-in-side object whose method is bound as the handler.
struct Listener {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void Handle(const TGUID&, void*) { log->push_back(name); }
  // Binds this very object, so the listener has to stay alive and in place while a subscription
  // can still call it.
  TEventHandler Bound() { return TEventHandler::Bind<&Listener::Handle>(this); }
};

class EventManagerTest : public ::testing::Test {
 protected:
  ComPtr<EventManager> events = MakeCom<EventManager>();
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
};

TEST_F(EventManagerTest, SendCallsHandlersOfThatEventInSubscriptionOrder) {
  events->Subscribe(evSystemIdle, nullptr, b.Bound());
  events->Subscribe(evProjectClear, nullptr, c.Bound());
  events->Subscribe(evSystemIdle, nullptr, a.Bound());
  events->SubscribeHost(evSystemIdle, [&](const TGUID& id, void* data) {
    EXPECT_EQ(id, evSystemIdle);
    EXPECT_EQ(data, &log);
    log.push_back("host");
  });
  events->Send(evSystemIdle, &log);
  // b comes before a because it subscribed first, and c is absent because it listens to another
  // event.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "host"}));
  log.clear();
  events->Send(evStyleChanged, nullptr);  // nobody listens
  EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, HandlersMaySendAgainAndSubscribeDuringASend) {
  // Lets just the first call subscribe and send. Without the counter the two host handlers would
  // send to each other without end.
  int nested = 0;
  events->SubscribeHost(evSystemIdle, [&](const TGUID&, void*) {
    log.push_back("outer");
    if (nested++ == 0) {
      // Subscriptions made now join from the next send on.
      for (int i = 0; i < 100; ++i) events->Subscribe(evProjectClear, nullptr, c.Bound());
      // The hundred subscriptions above go to another event: they add entries while a send is
      // under way, but none of them may show in the log.
      events->Subscribe(evSystemIdle, nullptr, b.Bound());
      events->Send(evProjectChanged, nullptr);
    }
  });
  events->SubscribeHost(evProjectChanged, [&](const TGUID&, void*) {
    log.push_back("inner");
    events->Send(evSystemIdle, nullptr);  // re-enters the outer event
  });
  events->Subscribe(evSystemIdle, nullptr, a.Bound());
  // The outer send logs "outer", whose handler leads to "inner" and a nested idle send that logs
  // "outer", "a", "b". Back in the outer send only "a" is left to call.
  events->Send(evSystemIdle, nullptr);
  // The nested send already sees b; the outer one stops at what existed when it began.
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner", "outer", "a", "b", "a"}));
  log.clear();
  events->Send(evSystemIdle, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "a", "b"}));
}

TEST_F(EventManagerTest, RemovedOwnerIsNeverCalledAgainEvenWithinTheSameSend) {
  // The first handler drops owner 7, whose handler comes later in this send.
  events->SubscribeHost(evSystemIdle, [&](const TGUID&, void*) {
    log.push_back("dropper");
    events->RemoveOwner(7);
  });
  {
    EventManager::OwnerScope scope(*events, 7);
    events->Subscribe(evSystemIdle, nullptr, b.Bound());
    events->Subscribe(evProjectClear, nullptr, b.Bound());
  }
  // Subscribed after the scope has closed, so it belongs to the host and survives the removal of
  // owner 7.
  events->Subscribe(evSystemIdle, nullptr, a.Bound());
  EXPECT_EQ(events->SubscriptionCount(7), 2);
  events->Send(evSystemIdle, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"dropper", "a"}));
  EXPECT_EQ(events->SubscriptionCount(7), 0);
  // The dropper and a.
  EXPECT_EQ(events->SubscriptionCount(skylance::HostOwner), 2);
  log.clear();
  events->Send(evProjectClear, nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, OwnerScopeRestoresTheOwnerAndNullHandlersAreIgnored) {
  {
    EventManager::OwnerScope outer(*events, 3);
    {
      EventManager::OwnerScope inner(*events, 4);
      EXPECT_EQ(events->CurrentOwner(), 4u);
    }
    EXPECT_EQ(events->CurrentOwner(), 3u);
    // An empty handler must add no entry, not even under owner 3, which is why the total below
    // stays 0.
    events->Subscribe(evSystemIdle, nullptr, TEventHandler{});
  }
  EXPECT_EQ(events->CurrentOwner(), skylance::HostOwner);
  EXPECT_EQ(events->SubscriptionCount(), 0);
}

TEST_F(EventManagerTest, AnExceptionFromAHandlerReachesTheSenderAndLeavesTheManagerUsable) {
  skylance::SubscriptionId thrower = events->SubscribeHost(evSystemIdle, [&](const TGUID&, void*) {
    // Removes a later subscription and then leaves by exception, so the manager must finish its
    // bookkeeping for the send while the stack unwinds.
    events->RemoveOwner(9);
    throw std::runtime_error("boom");
  });
  {
    EventManager::OwnerScope scope(*events, 9);
    events->Subscribe(evSystemIdle, nullptr, b.Bound());
  }
  EXPECT_THROW(events->Send(evSystemIdle, nullptr), std::runtime_error);
  // Without this the next send would throw again before it reached a.
  events->Unsubscribe(thrower);
  events->Subscribe(evSystemIdle, nullptr, a.Bound());
  events->Send(evSystemIdle, nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  EXPECT_EQ(events->SubscriptionCount(evSystemIdle), 1);
}

}  // namespace
