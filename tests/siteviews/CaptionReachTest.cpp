// Which still products a moved product can pull into or out of a caption
// group: a table of layouts, and random plans on which the groups of all
// products must be those of the products out of reach plus those of the
// reached and moved ones grouped apart, by a plain scan of the rule.

#include "siteviews/CaptionReach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

TEST(CaptionReachTest, FindsWhatIsLinkedToAMovedProduct) {
  const struct {
    const char* name;
    std::vector<TPoint> still;
    std::vector<TPoint> moved;
    std::vector<int32_t> reached;
  } cases[] = {
      {"nothing stays", {}, {{0, 0}}, {}},
      {"nothing moves", {{0, 0}}, {}, {}},
      {"on the same pixel", {{7, 7}}, {{7, 7}}, {0}},
      {"4.24 pixels away joins", {{0, 0}}, {{3, 3}}, {0}},
      {"exactly 5 pixels away does not", {{0, 0}, {10, 0}}, {{3, 4}, {10, 5}}, {}},
      {"4 pixels across a cell's edge, below zero", {{-2, -1}}, {{2, -1}}, {0}},
      {"a chain of 4-pixel steps is reached whole", {{4, 0}, {8, 0}, {12, 0}, {16, 0}, {30, 0}}, {{0, 0}}, {0, 1, 2, 3}},
      {"a gap of 5 pixels ends the chain", {{4, 0}, {9, 0}, {13, 0}}, {{0, 0}}, {0}},
      {"two moved products, two clusters", {{100, 100}, {103, 100}, {-50, 20}, {-50, 24}, {0, 60}},
       {{101, 97}, {-53, 22}}, {0, 1, 2, 3}},
      {"a product is linked to the place, not to the anchor of a group",
       {{0, 0}, {4, 0}, {8, 0}}, {{11, 0}}, {0, 1, 2}},
      {"far apart on a large plan", {{-2000000, 5}, {2000000, 5}}, {{2000003, 8}}, {1}},
  };
  for (const auto& c : cases) {
    TCaptionReach reach;
    reach.Build(c.still);
    EXPECT_EQ(reach.Reached(c.moved), c.reached) << c.name;
  }
}

// The rule of the groups written out plainly: a product joins the first
// group, in the order they were opened, whose anchor lies less than 5
// pixels from it; otherwise it opens one.
struct Product {
  TPoint at;
  std::string name;
};
using Groups = std::map<std::pair<int32_t, int32_t>, std::map<std::string, int>>;

Groups ScanGroups(const std::vector<Product>& products) {
  std::vector<TPoint> anchors;
  Groups groups;
  for (const Product& p : products) {
    const TPoint* found = nullptr;
    for (const TPoint& a : anchors) {
      const double dx = a.X - p.at.X, dy = a.Y - p.at.Y;
      if (std::sqrt(dx * dx + dy * dy) < 5.0) {
        found = &a;
        break;
      }
    }
    if (!found) {
      anchors.push_back(p.at);
      found = &anchors.back();
    }
    ++groups[{found->X, found->Y}][p.name];
  }
  return groups;
}

TEST(CaptionReachTest, GroupsOutOfReachAreTheGroupsOfTheWholePlan) {
  uint32_t seed = 5;
  const auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return int32_t((seed >> 8) % uint32_t(n));
  };
  for (int plan = 0; plan < 300; ++plan) {
    // Dense enough for chains: 60 products on 80 x 60 pixels, a few moved.
    std::vector<Product> products;
    std::vector<bool> moving;
    for (int i = 0; i < 60; ++i) {
      static const char* const names[] = {"M0", "M1", "M2"};
      products.push_back({{next(80), next(60)}, names[next(3)]});
      moving.push_back(next(20) == 0);
    }
    std::vector<TPoint> still, moved;
    std::vector<size_t> stillIndex;
    for (size_t i = 0; i < products.size(); ++i) {
      if (moving[i]) {
        moved.push_back(products[i].at);
      } else {
        still.push_back(products[i].at);
        stillIndex.push_back(i);
      }
    }
    TCaptionReach reach;
    reach.Build(still);
    const std::vector<int32_t> reached = reach.Reached(moved);
    std::vector<bool> live = moving;
    for (const int32_t r : reached) live[stillIndex[size_t(r)]] = true;
    // The plan split in two, each part grouped on its own, in list order.
    std::vector<Product> apart, together;
    for (size_t i = 0; i < products.size(); ++i) (live[i] ? together : apart).push_back(products[i]);
    Groups split = ScanGroups(apart);
    for (const auto& [anchor, names] : ScanGroups(together)) {
      ASSERT_FALSE(split.contains(anchor)) << "plan " << plan << ": two groups at one anchor";
      split[anchor] = names;
    }
    EXPECT_EQ(split, ScanGroups(products)) << "plan " << plan;
  }
}

}  // namespace
