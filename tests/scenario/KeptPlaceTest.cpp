// Finding the selected actions again in a scenario read anew after an undo.

#include "scenario/KeptPlace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Row {
  const char* caption;
  int32_t time;
};

// Builds the actions in row order, so an index in a case's table is also the index in the list.
TCameraActionList Scenario(const std::vector<Row>& rows) {
  TCameraActionList list;
  for (const Row& row : rows) {
    auto action = std::make_unique<TCameraAction>();
    action->Caption = QString::fromUtf8(row.caption);
    action->Time = row.time;
    // A fixed second each, so rows 2000 ms apart leave a gap: an action at 2000 plays until 3000,
    // and nothing plays until the next at 4000.
    action->Duration = 1000;
    list.Add(std::move(action));
  }
  return list;
}

TEST(KeptPlaceTest, SelectedActionsAreFoundAgainByWhatTheyHoldOrByPlace) {
  struct Case {
    const char* what;
    std::vector<Row> before;
    std::vector<int> selected;  // indices in `before`, the current one first
    std::vector<Row> after;     // the scenario as the undo put it back
    std::vector<int> found;     // indices in `after`
  };
  // In the last row "B" is found exactly at index 0. The key of "A" has no exact match, and its
  // old place 0 is already held by "B", so it finds nothing and the result is {0}.
  const Case cases[] = {
      {"read back unchanged", {{"A", 0}, {"B", 2000}, {"C", 4000}}, {2, 0}, {{"A", 0}, {"B", 2000}, {"C", 4000}}, {2, 0}},
      {"an added action undone: the others move up",
       {{"A", 0}, {"New", 1000}, {"B", 2000}},
       {2},
       {{"A", 0}, {"B", 2000}},
       {1}},
      {"a deletion undone: the action comes back, the selection stays",
       {{"A", 0}, {"C", 4000}},
       {1},
       {{"A", 0}, {"B", 2000}, {"C", 4000}},
       {2}},
      {"an edited caption undone: found at its place", {{"A", 0}, {"Finale", 2000}}, {1}, {{"A", 0}, {"B", 2000}}, {1}},
      {"the selected action deleted by a redo: nothing", {{"A", 0}, {"B", 2000}}, {1}, {{"A", 0}}, {}},
      {"twins are two actions", {{"T", 0}, {"T", 0}}, {0, 1}, {{"T", 0}, {"T", 0}}, {0, 1}},
      {"a key found by place does not take the action another key holds exactly",
       {{"A", 0}, {"B", 2000}},
       {0, 1},
       {{"B", 2000}, {"Z", 3000}},
       {0}},
  };
  for (const Case& c : cases) {
    const TCameraActionList before = Scenario(c.before);
    std::vector<const TCameraAction*> selected;
    for (int i : c.selected) selected.push_back(before.Items(i));
    // The two lists share no action objects, so pointers into `before` can't be looked up in
    // `after`; only the keys link them.
    const std::vector<TActionKey> keys = KeysOfActions(before, selected);
    const TCameraActionList after = Scenario(c.after);
    std::vector<int> found;
    for (const TCameraAction* a : FindActionsByKeys(after, keys, before.Count())) found.push_back(after.IndexOf(a));
    // The order counts too: a selection of {2, 0} must come back as {2, 0}, with the current
    // action still first.
    EXPECT_EQ(found, c.found) << c.what;
  }
}

TEST(KeptPlaceTest, ThePlayingKeyChangesWithThePlayingActionsOnly) {
  TCameraActionList show = Scenario({{"A", 0}, {"B", 2000}, {"C", 4000}});
  const QByteArray atB = PlayingKey(show, 2500);
  EXPECT_TRUE(PlayingKey(show, 3500).isEmpty()) << "nothing plays";
  // "C" starts at 4000, so changing it must leave the key at 2500 alone.
  show.Items(2)->Params.asSetPos.pxyz.x = 5;  // "C"
  EXPECT_EQ(PlayingKey(show, 2500), atB);
  show.Items(1)->StartPos.pxyz.x = 7;  // where "B" starts: the end of "A"
  EXPECT_NE(PlayingKey(show, 2500), atB);
  // The first action starts from the host's camera, which a sent pose moves.
  const QByteArray atA = PlayingKey(show, 500);
  show.Items(0)->StartPos.pxyz.x = 9;
  EXPECT_EQ(PlayingKey(show, 500), atA);
  // Where the first action ends is its own data, so unlike its start it does change the key.
  show.Items(0)->Params.asSetPos.pxyz.x = 9;
  EXPECT_NE(PlayingKey(show, 500), atA);
}

}  // namespace
