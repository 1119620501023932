#include "CameraMoveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

constexpr double kPi = 3.14159265358979323846;

struct CameraMoveViewTest : ::testing::Test, CameraMoveHostFixture {};

TEST_F(CameraMoveViewTest, RefreshDeletesSurplusItemsAndRebindsTheRestToTheSortedActions) {
  for (int i = 0; i < 3; ++i) Canvas()->AddCameraMove();
  const std::vector<TCameraMove*> before = Moves();
  actions.Add(MakeAction("late", 2000, {10, 5, 20}, {10, 5, 30}));
  actions.Add(MakeAction("early", 1000, {-4, 6, 3}, {6, 2, 3}));
  RefreshScenario();
  const std::vector<TCameraMove*> after = Moves();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);  // reused by index, the third one deleted
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[0]->Data(), actions.Items(0));
  EXPECT_EQ(after[0]->Data()->Caption, "early");
  EXPECT_EQ(after[1]->Data()->Caption, "late");
  EXPECT_EQ(after[0]->Index(), 0);
  EXPECT_EQ(after[1]->Index(), 1);
  EXPECT_EQ(after[0]->Level(), 4);
  EXPECT_EQ(after[0]->Position(), (TPointF{-4, 3}));
  EXPECT_FLOAT_EQ(after[0]->Length(), 10);
  EXPECT_FLOAT_EQ(after[0]->RotateValue(), 0);
  EXPECT_EQ(after[1]->Position(), (TPointF{10, 20}));
  EXPECT_FLOAT_EQ(after[1]->Length(), 10);
  EXPECT_FLOAT_EQ(after[1]->RotateValue(), float(kPi / 2));
}

}  // namespace
