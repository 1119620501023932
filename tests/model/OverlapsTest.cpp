#include "model/Overlaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

struct Move {
  int32_t time;
  int32_t duration;
  TCameraActionKind kind = akSetPos;
  TCameraMotion motion = cmSmooth;
};

TEST(OverlapsTest, AnActionIsMarkedByTheLastEarlierOneStillPlayingAtItsStart) {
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
    EXPECT_EQ(OverlappedBy(list, -1), -1) << c.what;
    EXPECT_EQ(OverlappedBy(list, list.Count()), -1) << c.what;
  }
}

}  // namespace
