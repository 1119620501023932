// The lines of an action's mark read back from the painted pixels: the path
// back to the start is dashed (4 pixels on, 2 off), the view direction dotted
// (1 on, 2 off), both in the mark's colour.

#include "CameraMoveTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

struct CameraMovePatternTest : ::testing::Test, CameraMoveHostFixture {};

// The lengths of the runs of `color` and of other pixels along `pixels`,
// without the first and the last run (they may be cut).
struct Runs {
  std::vector<int> on;
  std::vector<int> off;
};
Runs RunsOf(const std::vector<bool>& inked) {
  Runs runs;
  std::vector<std::pair<bool, int>> all;
  for (const bool ink : inked) {
    if (all.empty() || all.back().first != ink)
      all.push_back({ink, 1});
    else
      ++all.back().second;
  }
  for (size_t i = 1; i + 1 < all.size(); ++i) (all[i].first ? runs.on : runs.off).push_back(all[i].second);
  return runs;
}

TEST_F(CameraMovePatternTest, ThePathIsDashedAndTheViewDirectionDotted) {
  // At 5 pixels a metre around the centre (200, 150): the first action ends
  // at pixel (50, 150), the second at (250, 150), both looking up the screen.
  actions.Add(MakeAction("first", 1000, {-30, 5, 0}, {-30, 5, 10}));
  actions.Add(MakeAction("second", 2000, {10, 5, 0}, {10, 5, 10}));
  // A move of one second: no tick of a whole second crosses its path.
  actions[1].Duration = 1000;
  RefreshScenario();
  Canvas()->Paint();
  const QPoint p = Pixel({10, 0});
  ASSERT_EQ(p, QPoint(250, 150));
  ASSERT_EQ(Pixel({-30, 0}), QPoint(50, 150));
  const QColor color = ToQColor(Moves()[1]->DrawColor());

  // The path from the second mark back to where it starts, left along the row.
  std::vector<bool> path;
  for (int x = p.x() - 9; x > 60; --x) path.push_back(PixelAt({x, p.y()}) == color);
  const Runs dashes = RunsOf(path);
  ASSERT_GE(dashes.on.size(), 10u);
  for (const int n : dashes.on) EXPECT_EQ(n, 4);
  for (const int n : dashes.off) EXPECT_EQ(n, 2);

  // The view direction straight up from the mark to the frame's edge.
  std::vector<bool> view;
  for (int y = p.y() - 9; y > 5; --y) view.push_back(PixelAt({p.x(), y}) == color);
  const Runs dots = RunsOf(view);
  ASSERT_GE(dots.on.size(), 20u);
  for (const int n : dots.on) EXPECT_EQ(n, 1);
  for (const int n : dots.off) EXPECT_EQ(n, 2);
}

}  // namespace
