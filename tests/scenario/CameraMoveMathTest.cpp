#include "scenario/CameraMoveMath.h"

#include <gtest/gtest.h>

namespace {

TEST(CameraMoveMathTest, CaptionAndHintNumberFromOne) {
  EXPECT_EQ(CameraMoveCaption(0, "Обзор"), "1. Обзор");
  EXPECT_EQ(CameraMoveHint(0, "Обзор"), "Позиция 1: Обзор");
}

}  // namespace
