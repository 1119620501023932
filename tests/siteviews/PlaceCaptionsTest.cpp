/*
 * Checks the grouping of product captions by pixel position in two ways: against expected groups
 * written out by hand, and against a plain scan that states the joining rule in a few lines. Both
 * helpers turn their result into the same nested vectors of name and count, so groups, names and
 * their order compare directly. The later tests work on the class itself for extreme coordinates,
 * clearing and moving, and on the offset shared by two point lists.
 */
#include "siteviews/PlaceCaptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Product {
  TPoint at;
  std::string name;
};

// Reference: the groups looked through in creation order, as a plain scan.
std::vector<std::vector<std::pair<std::string, int>>> ScanGroups(const std::vector<Product>& products) {
  // An anchor is the position of the product that opened the group. Later joins leave it alone, so
  // a group cannot creep along a row of close products.
  std::vector<TPoint> anchors;
  std::vector<std::vector<std::pair<std::string, int>>> groups;
  for (const Product& p : products) {
    int found = -1;
    for (size_t g = 0; g < anchors.size() && found < 0; ++g) {
      const double dx = anchors[g].X - p.at.X, dy = anchors[g].Y - p.at.Y;
      // Strictly less: a product exactly 5 pixels away does not join.
      if (std::sqrt(dx * dx + dy * dy) < 5.0) found = int(g);
    }
    if (found < 0) {
      anchors.push_back(p.at);
      groups.push_back({{p.name, 1}});
      continue;
    }
    auto& entries = groups[size_t(found)];
    bool counted = false;
    for (auto& e : entries)
      if (e.first == p.name) {
        ++e.second;
        counted = true;
        break;
      }
    // The limit applies to new names only. A listed name is still counted in a full group, while a
    // new one is dropped without opening another group.
    if (!counted && entries.size() < 1000) entries.push_back({p.name, 1});
  }
  return groups;
}

// Relies on Items and ItemCounts running in parallel up to Count, and on Groups() listing the
// groups in creation order, because the comparison with the scan is sensitive to order.
std::vector<std::vector<std::pair<std::string, int>>> IndexGroups(const std::vector<Product>& products) {
  TPlaceCaptionGroups groups;
  for (const Product& p : products) groups.Add(p.at, p.name);
  std::vector<std::vector<std::pair<std::string, int>>> result;
  for (const auto& g : groups.Groups()) {
    result.emplace_back();
    for (int32_t i = 0; i < g->Count; ++i)
      result.back().push_back({g->Items[size_t(i)].toStdString(), g->ItemCounts[size_t(i)]});
  }
  return result;
}

using Groups = std::vector<std::vector<std::pair<std::string, int>>>;

TEST(PlaceCaptions, GroupsJoinTheFirstAnchorCloserThanFivePixels) {
  struct Case {
    const char* what;
    std::vector<Product> products;
    Groups expected;
  } cases[] = {
      {"3 px apart, same model: one line counting two", {{{100, 100}, "A"}, {{103, 100}, "A"}}, {{{"A", 2}}}},
      {"4 and 8 px on a line: C opens a group although 4 px from B",
       {{{100, 100}, "A"}, {{104, 100}, "B"}, {{108, 100}, "C"}},
       {{{"A", 1}, {"B", 1}}, {{"C", 1}}}},
      {"exactly 5 px apart: a new group", {{{100, 100}, "A"}, {{103, 104}, "A"}}, {{{"A", 1}}, {{"A", 1}}}},
      {"diagonal 3,3 (4.24 px) joins", {{{0, 0}, "A"}, {{3, 3}, "A"}}, {{{"A", 2}}}},
      {"names are case-sensitive", {{{0, 0}, "Fan"}, {{1, 0}, "fan"}, {{0, 1}, "Fan"}}, {{{"Fan", 2}, {"fan", 1}}}},
      {"negative pixels across the cell border", {{{-1, -1}, "A"}, {{2, 2}, "A"}, {{-4, 0}, "A"}}, {{{"A", 3}}}},
      {"the earlier of two reachable groups wins",
       {{{0, 0}, "A"}, {{8, 0}, "B"}, {{4, 0}, "C"}},
       {{{"A", 1}, {"C", 1}}, {{"B", 1}}}},
      {"the group opened first wins, also from another cell",
       {{{10, 0}, "A"}, {{2, 0}, "B"}, {{6, 0}, "C"}},
       {{{"A", 1}, {"C", 1}}, {{"B", 1}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexGroups(c.products), c.expected) << c.what;
    EXPECT_EQ(ScanGroups(c.products), c.expected) << c.what;
  }
}

std::string ModelName(uint32_t n) {
  std::string name = "M";
  name += char('0' + n % 10);
  return name;
}

TEST(PlaceCaptions, IndexAgreesWithTheScanOnADenseRandomPlan) {
  std::vector<Product> products;
  uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same plan on each run.
    // The low bits of such a generator repeat in short cycles, hence the shift below.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // Braced initializers are evaluated left to right, so x, y and name take their draws in a fixed
  // order.
  for (int i = 0; i < 3000; ++i)
    products.push_back({{int32_t(next() % 200) - 100, int32_t(next() % 200) - 100},
                        ModelName(next() % 7)});
  EXPECT_EQ(IndexGroups(products), ScanGroups(products));
}

// name0 to name999 fill the group and name1000 is refused. Afterwards name5 still counts up to 2,
// while the second name1000 is dropped like the first.
TEST(PlaceCaptions, AThousandAndFirstNameIsCountedNowhere) {
  TPlaceCaptionGroups groups;
  for (int i = 0; i < 1001; ++i) {
    std::string name = "name";
    name += std::to_string(i);
    groups.Add({7, 7}, name);
  }
  groups.Add({7, 7}, "name5");
  groups.Add({7, 7}, "name1000");
  ASSERT_EQ(groups.Count(), 1);
  const TPlaceShellCaptions& g = *groups.Groups()[0];
  EXPECT_EQ(g.Count, 1000);
  EXPECT_EQ(g.Items.size(), 1000u);
  EXPECT_EQ(g.ItemCounts[5], 2);
  EXPECT_EQ(g.Items[999], QByteArray("name999"));
}

TEST(PlaceCaptions, FarOutAnchorsAndOddBytes) {
  TPlaceCaptionGroups groups;
  // The explicit length keeps the zero byte and the z after it; without it the string would end
  // after two bytes.
  const std::string odd("\xff\xfe\x00z", 4);
  groups.Add({INT32_MAX, INT32_MIN}, odd);
  groups.Add({INT32_MAX - 2, INT32_MIN + 2}, odd);
  // The opposite corner of the range. A 32-bit difference to the first anchor would wrap to 1 or
  // -1 and join its group, so the count of 2 below needs a wider subtraction.
  groups.Add({INT32_MIN, INT32_MAX}, std::string(255, 'x'));
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_EQ(groups.Groups()[0]->ItemCounts[0], 2);
  EXPECT_EQ(groups.Groups()[0]->Items[0].size(), 4);
  groups.Clear();
  EXPECT_EQ(groups.Count(), 0);
  // The lookup has to be emptied along with the list, or it would still find the cleared group
  // here.
  EXPECT_EQ(groups.FindGroup({INT32_MAX, INT32_MIN}), nullptr);
}

TEST(PlaceCaptions, AUniformOffsetIsFoundOnlyWhenEveryPointMovedAlike) {
  const struct {
    const char* what;
    std::vector<TPoint> from, to;
    std::optional<TPoint> offset;
  } cases[] = {
      {"none", {}, {}, TPoint{0, 0}},
      {"all alike", {{1, 2}, {5, -3}, {0, 0}}, {{4, 0}, {8, -5}, {3, -2}}, TPoint{3, -2}},
      {"unmoved", {{1, 2}, {5, -3}}, {{1, 2}, {5, -3}}, TPoint{0, 0}},
      {"one apart", {{1, 2}, {5, -3}, {0, 0}}, {{4, 0}, {8, -5}, {3, -1}}, std::nullopt},
      {"another count", {{1, 2}}, {{1, 2}, {3, 3}}, std::nullopt},
      {"beyond the integer range", {{-2147483647 - 1, 0}}, {{2147483647, 0}}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<TPoint> offset = UniformOffset(c.from, c.to);
    // Stops on a mismatch, so that the expected offset is known to hold a value when it is
    // dereferenced below.
    ASSERT_EQ(offset.has_value(), c.offset.has_value()) << c.what;
    if (offset) {
      EXPECT_TRUE(*offset == *c.offset) << c.what;
    }
  }
}

TEST(PlaceCaptions, MovedGroupsKeepTheirCountsAndTakeProductsNearTheirNewPlace) {
  TPlaceCaptionGroups groups;
  for (const Product& p : std::vector<Product>{{{0, 0}, "A"}, {{3, 0}, "A"}, {{10, 0}, "B"}, {{12, 1}, "A"}})
    groups.Add(p.at, p.name);
  ASSERT_EQ(groups.Count(), 2);
  // Before the move, (12, 1) joined the anchor at (10, 0), 2.24 pixels away, so both groups hold
  // an A. Only the first group's count may change when (103, -39) arrives, 3.16 pixels from its
  // moved anchor.
  groups.MoveBy({100, -40});
  EXPECT_TRUE(groups.Groups()[0]->Pos == (TPoint{100, -40}));
  EXPECT_TRUE(groups.Groups()[1]->Pos == (TPoint{110, -40}));
  EXPECT_EQ(groups.Groups()[0]->ItemCounts, std::vector<int32_t>{2});
  // The grid follows the anchors: a product beside a moved anchor joins it,
  // one where an anchor stood before opens a group of its own.
  groups.Add({103, -39}, "A");
  groups.Add({1, 0}, "A");
  ASSERT_EQ(groups.Count(), 3);
  EXPECT_EQ(groups.Groups()[0]->ItemCounts, std::vector<int32_t>{3});
  EXPECT_TRUE(groups.Groups()[2]->Pos == (TPoint{1, 0}));
}

}  // namespace
