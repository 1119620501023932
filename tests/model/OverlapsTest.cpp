/*
 * Checks which action of a scenario flies over which other, first for the actions of a list and
 * then for one being edited against the rest. Both tests run tables of cases through the functions
 * and compare the index of the action named. A stretch holds its start but not its end, so moves
 * that only touch do not overlap, and one of no length neither overlaps nor is overlapped.
 */
#include "model/Overlaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// The defaults make a move that flies, so a case spells out kind and motion only where they
// matter.
struct Move {
  int32_t time;
  int32_t duration;
  TCameraActionKind kind = akSetPos;
  TCameraMotion motion = cmSmooth;
};

TEST(OverlapsTest, AnActionIsMarkedByTheLastEarlierOneStillPlayingAtItsStart) {
  // -1 stands for no overlap. The mark always sits on the later action: with moves at 0 to 10000,
  // 2000 to 7000 and 4000 to 5000, the third starts inside both others and names index 1, the one
  // that started last.
  const struct {
    const char* what;
    std::vector<Move> moves;
    std::vector<int> overlappedBy;  // per list index
  } cases[] = {
      {"chained: one ends where the next starts", {{0, 4000}, {4000, 5000}}, {-1, -1}},
      {"a gap", {{0, 4000}, {6000, 1000}}, {-1, -1}},
      {"starts a millisecond before the end", {{0, 4000}, {3999, 1000}}, {-1, 0}},
      {"equal start times", {{2000, 3000}, {2000, 1000}}, {-1, 0}},
      {"a long move overlaps two later ones", {{0, 10000}, {2000, 1000}, {5000, 1000}}, {-1, 0, 0}},
      {"the latest earlier one is named", {{0, 10000}, {2000, 5000}, {4000, 1000}}, {-1, 0, 1}},
      {"an earlier move of no length plays never", {{1000, 0}, {1000, 2000}}, {-1, -1}},
      {"a later move of no length is not marked", {{0, 5000}, {1000, 0}}, {-1, -1}},
      {"a look-at action does not fly", {{0, 5000, akLookAt}, {1000, 1000}}, {-1, -1}},
      {"an unknown motion does not fly", {{0, 5000, akSetPos, TCameraMotion(9)}, {1000, 1000}}, {-1, -1}},
      {"an older law overlaps as well", {{0, 5000, akSetPos, cmLinear}, {1000, 1000, akSetPos, cmAccelerate}},
       {-1, 0}},
      {"an end beyond 32 bits", {{INT32_MAX - 10, 100}, {INT32_MAX - 1, 1}}, {-1, 0}},
  };
  for (const auto& c : cases) {
    TCameraActionList list;
    for (const Move& m : c.moves) {
      auto action = std::make_unique<TCameraAction>();
      action->Time = m.time;
      action->Duration = m.duration;
      action->ActionKind = m.kind;
      action->Motion = m.motion;
      list.Add(std::move(action));
    }
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(OverlappedBy(list, i), c.overlappedBy[i]) << c.what << ", " << i;
    // Indexes just outside the list must give -1 too.
    EXPECT_EQ(OverlappedBy(list, -1), -1) << c.what;
    EXPECT_EQ(OverlappedBy(list, list.Count()), -1) << c.what;
    // The answer for the whole list has to agree with the single ones checked above.
    EXPECT_EQ(OverlapsOfList(list), c.overlappedBy) << c.what;
  }
}

TEST(OverlapsTest, AnEditedActionIsToldWhichOtherItMeets) {
  using K = TEditedOverlap;
  // Others: A [1000, 5000), B [4000, 6000), C [8000, 9000), D of no length at 2000.
  const std::vector<TPlayStretch> others = {{1000, 4000}, {4000, 2000}, {8000, 1000}, {2000, 0}};
  // An index in `expected` counts in `others`. The case 5500+3000 runs to 8500: it starts inside B
  // and C starts inside it, and B is named because starting during another goes first.
  const struct {
    int32_t time, duration;
    TEditedOverlap expected;
  } cases[] = {
      {0, 1000, {}},                          // ends as A starts
      {0, 1001, {K::Interrupted, 0}},         // A starts while it plays
      {0, 9000, {K::Interrupted, 0}},         // the first to start is named
      {1000, 500, {K::StartsDuring, 0}},      // starts with A
      {4500, 100, {K::StartsDuring, 1}},      // in A and B: B started last
      {6000, 2000, {}},                       // between B and C, touching both
      {6000, 2001, {K::Interrupted, 2}},
      {7000, 0, {}},                          // no duration: plays never
      {5500, 3000, {K::StartsDuring, 1}},     // starting in B wins over C starting later
      {8999, 10, {K::StartsDuring, 2}},
      {INT32_MAX - 5, 100, {}},               // an end beyond 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(EditedOverlap(others, c.time, c.duration), c.expected) << c.time << "+" << c.duration;
  EXPECT_EQ(EditedOverlap({}, 0, 1000), TEditedOverlap{});
}

}  // namespace
