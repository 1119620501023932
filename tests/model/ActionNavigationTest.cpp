#include "model/ActionNavigation.h"
#include "model/Flight.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace {

TCameraActionList Scenario(const std::vector<std::pair<int32_t, int32_t>>& startsAndDurations) {
  TCameraActionList list;
  for (const auto& [time, duration] : startsAndDurations) {
    auto action = std::make_unique<TCameraAction>();
    action->Time = time;
    action->Duration = duration;
    list.Add(std::move(action));
  }
  return list;
}

// a and b start together, d lasts nothing, e ends the show.
//                     a             b            c            d          e
const std::vector<std::pair<int32_t, int32_t>> kShow = {
    {1000, 2000}, {1000, 500}, {4000, 1000}, {6000, 0}, {8000, 2000}};

TEST(ActionNavigationTest, PlayingActionsAreThoseWhoseSpanHoldsTheTime) {
  const TCameraActionList show = Scenario(kShow);
  const struct {
    int32_t now;
    std::vector<int> playing;
  } cases[] = {
      {INT32_MIN, {}}, {999, {}},    {1000, {0, 1}}, {1499, {0, 1}}, {1500, {0}}, {2999, {0}},
      {3000, {}},      {4000, {2}},  {4999, {2}},    {6000, {}},     {9999, {4}}, {10000, {}},
      {INT32_MAX, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TFlight(show).PlayingActions(c.now), c.playing) << "at " << c.now;
  EXPECT_TRUE(TFlight(TCameraActionList()).PlayingActions(1000).empty());
  // Near the end of the time line the interval is not cut short.
  EXPECT_EQ(TFlight(Scenario({{INT32_MAX - 10, 100}})).PlayingActions(INT32_MAX), std::vector<int>{0});
}

struct StepCase {
  int32_t now;
  int current;  // the selected action, -1 none
  int previous;
  int next;
};

void ExpectSteps(const TCameraActionList& show, const std::vector<StepCase>& cases) {
  for (const StepCase& c : cases) {
    EXPECT_EQ(PreviousActionIndex(show, c.now, c.current), c.previous) << "at " << c.now << " on " << c.current;
    EXPECT_EQ(NextActionIndex(show, c.now, c.current), c.next) << "at " << c.now << " on " << c.current;
  }
}

TEST(ActionNavigationTest, PreviousAndNextStepThroughTheStartsInListOrder) {
  ExpectSteps(Scenario(kShow), {
      // Before the first action: nothing before, the first one next.
      {INT32_MIN, -1, -1, 0},
      {500, -1, -1, 0},
      // At a's start with nothing chosen there: next takes a, without moving.
      {1000, -1, -1, 0},
      // a and b start together: stepped through one by one.
      {1000, 0, -1, 1},
      {1000, 1, 0, 2},
      // Inside b (and a), past its start: previous goes back to the last
      // start passed, in list order b; the selection no longer counts.
      {1200, 1, 1, 2},
      {1200, -1, 1, 2},
      {4000, 2, 1, 3},
      // Inside c: back to its own start.
      {5000, 2, 2, 3},
      // An action of no duration is still a place to go to.
      {6000, 3, 2, 4},
      {8000, 4, 3, -1},
      {9000, -1, 4, -1},
      // After the end: the last action is the previous one, none next.
      {20000, -1, 4, -1},
      {INT32_MAX, -1, 4, -1},
      // A selection that does not start at the time, or none at all, counts
      // as no selection.
      {1000, 2, -1, 0},
      {1000, 7, -1, 0},
      {1000, -5, -1, 0},
  });
}

TEST(ActionNavigationTest, AnUnsortedScenarioIsTakenInTheOrderOfItsStarts) {
  //                                       x            y           z
  const TCameraActionList show = Scenario({{5000, 100}, {1000, 100}, {1000, 100}});
  ExpectSteps(show, {
      {1000, -1, -1, 1},
      {1000, 1, -1, 2},
      {1000, 2, 1, 0},
      {3000, -1, 2, 0},
      {5000, 0, 2, -1},
  });
}

TEST(ActionNavigationTest, AnEmptyScenarioHasNothingToGoTo) {
  ExpectSteps(TCameraActionList(), {{0, -1, -1, -1}, {1000, 0, -1, -1}});
}

}  // namespace
