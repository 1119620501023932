#include "model/ShowLength.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<TCameraAction> Action(int32_t time, int32_t duration) {
  auto action = std::make_unique<TCameraAction>();
  action->Time = time;
  action->Duration = duration;
  return action;
}

TEST(ShowLengthTest, ScenarioEndsWithTheLatestEndOfAnActionThatPlays) {
  const struct {
    std::vector<std::pair<int32_t, int32_t>> actions;
    int32_t end;
  } cases[] = {
      {{}, 0},
      {{{1000, 2000}}, 3000},
      {{{8000, 2000}, {1000, 500}, {4000, 9000}}, 13000},  // not the last start: the latest end
      {{{50000, 0}, {2000, 1000}}, 3000},                  // an action of no length plays never
      {{{5000, -300}}, 0},
      {{{INT32_MAX - 10, 100}}, INT32_MAX},                // held at the largest time
      {{{-4000, 1000}}, 0},                                 // ends before the show starts
  };
  for (const auto& c : cases) {
    TCameraActionList list;
    for (const auto& [time, duration] : c.actions) list.Add(Action(time, duration));
    EXPECT_EQ(ScenarioEnd(list), c.end) << c.actions.size();
  }
}

TEST(ShowLengthTest, ActionsPastTheShowAndTheStretchThatPlaysOne) {
  const struct {
    int32_t time, duration, length;
    bool past;
    int32_t from, to;
  } cases[] = {
      {1000, 2000, 60000, false, 0, 3000},     // starts within the lead-in: from 0
      {58000, 2000, 60000, false, 57000, 60000},  // ends on the end: not past
      {58000, 2001, 60000, true, 57000, 60001},
      {70000, 5000, 60000, true, 69000, 75000},
      {70000, 5000, 0, false, 69000, 75000},    // length unknown: never marked
      {70000, 0, 60000, false, 69000, 70000},   // never plays: not marked
      {INT32_MAX - 10, 100, 60000, true, INT32_MAX - 1010, INT32_MAX},
      {-5000, 1000, 60000, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time << "+" << c.duration << " in " << c.length);
    const auto action = Action(c.time, c.duration);
    EXPECT_EQ(EndsPastShow(*action, c.length), c.past);
    const PlayStretch stretch = ActionPlayStretch(*action);
    EXPECT_EQ(stretch.From, c.from);
    EXPECT_EQ(stretch.To, c.to);
  }
}

}  // namespace
