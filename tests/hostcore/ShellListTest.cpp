/*
 * Drives a ShellList and a plain vector through the same pseudo-random adds and removes, first
 * with repeats allowed and then as a unique list. The vector, searched from the front, supplies
 * the expected count, order and index, so IndexOf has to give the first occurrence of a repeated
 * shell. Both then go through RetainOnly and Clear, where positions left over from before would
 * show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Project.h"

namespace {

using skylance::MakeCom;
using skylance::Shell;
using skylance::ShellList;
using skylance::ShellModel;

// The list's answers against a plain vector with a plain scan, through a
// long mixed run of adds and removes with repeated shells.
TEST(ShellList, IndexOfAgreesWithAScanThroughAddsRemovesAndRepeats) {
  auto model = MakeCom<ShellModel>(QString("Fan"), TColor(0));
  std::vector<ComPtr<Shell>> shells;
  for (int i = 0; i < 40; ++i) shells.push_back(MakeCom<Shell>(model.Get()));
  for (bool unique : {false, true}) {
    auto list = MakeCom<ShellList>(unique);
    std::vector<IShell*> mirror;
    uint32_t seed = 7;
    auto next = [&seed] {
      // Unsigned arithmetic wraps, and the fixed seed of 7 gives both passes the same sequence.
      // Results run from 0 to 999; as 1000 is a multiple of 40, the modulo favours no shell.
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % 1000;
    };
    for (int step = 0; step < 4000; ++step) {
      IShell* s = shells[next() % shells.size()].Get();
      if (next() % 3 == 0) {
        list->Remove(s);
        // A remove takes out just the first occurrence of a repeated shell, and nothing when the
        // shell is absent.
        auto it = std::find(mirror.begin(), mirror.end(), s);
        if (it != mirror.end()) mirror.erase(it);
      } else {
        list->Add(s);
        if (!unique || std::find(mirror.begin(), mirror.end(), s) == mirror.end()) mirror.push_back(s);
      }
      if (step % 97 == 0) {
        ASSERT_EQ(list->Count(), int32_t(mirror.size()));
        for (const auto& shell : shells) {
          auto it = std::find(mirror.begin(), mirror.end(), shell.Get());
          const int32_t expected = it == mirror.end() ? -1 : int32_t(it - mirror.begin());
          ASSERT_EQ(list->IndexOf(shell.Get()), expected) << unique << " step " << step;
        }
        for (size_t i = 0; i < mirror.size(); ++i) ASSERT_EQ(list->At(int(i)), mirror[i]);
      }
    }
    // Keeping only some shells renumbers the rest.
    auto keep = MakeCom<ShellList>(true);
    for (size_t i = 0; i < shells.size(); i += 2) keep->Add(shells[i].Get());
    list->RetainOnly(*keep);
    std::erase_if(mirror, [&keep](IShell* s) { return keep->IndexOf(s) < 0; });
    ASSERT_EQ(list->Count(), int32_t(mirror.size()));
    for (size_t i = 0; i < mirror.size(); ++i) {
      ASSERT_EQ(list->At(int(i)), mirror[i]);
      ASSERT_EQ(list->IndexOf(mirror[i]), int32_t(std::find(mirror.begin(), mirror.end(), mirror[i]) - mirror.begin()));
    }
    list->Clear();
    EXPECT_EQ(list->IndexOf(shells[0].Get()), -1);
    EXPECT_EQ(list->Count(), 0);
  }
}

}  // namespace
