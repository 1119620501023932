/*
 * Checks how TShellIdentityIndex picks among several items bound to one shell. Each lookup passes
 * a function that gives an item's place in the list, and the highest place decides, not the order
 * of binding.
 */
#include "siteviews/ShellIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FakeItem {
  int position;
};

// Makes distinct non-null addresses for n from 1, such as 16 and 32. No object lies there, so they
// serve for comparison only.
const IShell* ShellNo(uintptr_t n) { return reinterpret_cast<const IShell*>(n * 16); }

TEST(ShellIdentityIndex, TheLaterOfTwoItemsOfOneShellWins) {
  std::vector<FakeItem> items{{0}, {1}, {2}, {3}};
  TShellIdentityIndex<FakeItem> index;
  auto position = [](const FakeItem* item) { return int32_t(item->position); };
  index.Bind(ShellNo(1), &items[0]);
  index.Bind(ShellNo(2), &items[1]);
  index.Bind(ShellNo(1), &items[3]);
  index.Bind(ShellNo(1), &items[2]);  // bound later, but earlier in the list
  EXPECT_EQ(index.Find(ShellNo(1), position), &items[3]);
  EXPECT_EQ(index.Find(ShellNo(2), position), &items[1]);
  EXPECT_EQ(index.Find(ShellNo(3), position), nullptr);
  EXPECT_EQ(index.Find(nullptr, position), nullptr);

  // Removing the winner leaves positions 0 and 2, so the lookup falls back to 2.
  index.Unbind(ShellNo(1), &items[3]);
  EXPECT_EQ(index.Find(ShellNo(1), position), &items[2]);
  index.Unbind(ShellNo(1), &items[2]);
  index.Unbind(ShellNo(1), &items[0]);
  EXPECT_EQ(index.Find(ShellNo(1), position), nullptr);
  // A shell stops counting once its last item is unbound.
  EXPECT_EQ(index.ShellCount(), 1u);
  // Binding twice, unbinding what was never bound: no change.
  index.Bind(ShellNo(2), &items[1]);
  index.Unbind(ShellNo(2), &items[0]);
  index.Unbind(ShellNo(9), &items[0]);
  EXPECT_EQ(index.Find(ShellNo(2), position), &items[1]);
}

}  // namespace
