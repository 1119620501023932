// The axis box's arithmetic: where each axis and its arrow head are drawn at
// a plan rotation, the rotation recorded at a press, and the turn of a drag.

#include <gtest/gtest.h>

#include <QImage>
#include <numbers>

#include "scenario/AxisBox.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(AxisBoxGlyphs, AxesAndArrowHeadsOnWholePixels) {
  const struct {
    const char* name;
    int32_t size;
    double rotation;
    TAxisGlyph x, y;
  } cases[] = {
      // Straight: X to the right with its arrow there, Y up with its arrow at the top.
      {"straight", 84, 0,
       {{42, 42}, {80, 42}, {4, 42}, {71, 39}, {80, 42}, {71, 45}},
       {{42, 42}, {42, 80}, {42, 4}, {39, 13}, {42, 4}, {45, 13}}},
      // A quarter turn: X up, Y to the left.
      {"quarter", 84, kPi / 2,
       {{42, 42}, {42, 4}, {42, 80}, {39, 13}, {42, 4}, {45, 13}},
       {{42, 42}, {80, 42}, {4, 42}, {13, 45}, {4, 42}, {13, 39}}},
      // Odd size: centre by integer halving, radius 37.5, ends halved to even.
      {"odd", 83, 0,
       {{41, 41}, {78, 41}, {4, 41}, {69, 38}, {78, 41}, {69, 44}},
       {{41, 41}, {41, 78}, {41, 4}, {38, 13}, {41, 4}, {44, 13}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AxisBoxXAxis(c.size, c.size, c.rotation), c.x);
    EXPECT_EQ(AxisBoxYAxis(c.size, c.size, c.rotation), c.y);
  }
}

TEST(AxisBoxGlyphs, DrawnInLimeAndBlueOnTheBackground) {
  QImage image(84, 84, QImage::Format_RGB32);
  const TColor background = RGBColor(10, 20, 30);
  DrawAxisBox(image, background, 0);
  EXPECT_EQ(image.pixelColor(60, 42), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(20, 42), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(42, 20), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(42, 70), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(3, 3), QColor(10, 20, 30));
  EXPECT_EQ(image.pixelColor(60, 60), QColor(10, 20, 30));
  // Arrow heads: on the X arrow's wing, not on the opposite end.
  EXPECT_EQ(image.pixelColor(71, 39), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(13, 39), QColor(10, 20, 30));
}

TEST(AxisDrag, PressRecordsTheRotationInWholeDegreesNegated) {
  const struct {
    double rotation;
    int32_t recorded;
  } cases[] = {
      {0.3, -17}, {0, 0}, {kPi, -180}, {6.0, -344}, {0.5 * kPi / 180, 0}, {1.5 * kPi / 180, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    EXPECT_EQ(AxisDragStartRotation(c.rotation), c.recorded);
  }
}

TEST(AxisDrag, TheMouseTurnAroundTheCentreTurnsThePlanTheOtherWay) {
  const struct {
    const char* name;
    TPoint down, now;
    int32_t start;
    double rotation;
  } cases[] = {
      {"no turn", {80, 42}, {80, 42}, 0, 0},
      {"no turn keeps the rounded start", {80, 42}, {60, 42}, -17, 17 * kPi / 180},
      {"a quarter clockwise on screen", {80, 42}, {42, 80}, 0, -kPi / 2},
      {"a quarter the other way", {80, 42}, {42, 4}, 0, kPi / 2},
      {"from a turned start", {42, 80}, {80, 42}, -90, kPi},
      // Straight left is angle -pi: the turn comes out a whole turn up (the
      // canvas folds it into one turn).
      {"across the branch of the angle", {42, 80}, {4, 42}, -90, 2 * kPi},
      {"a press on the centre counts as angle 0", {42, 42}, {42, 80}, 0, -kPi / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(AxisDragRotation(c.down, c.now, 84, 84, c.start), c.rotation, 1e-6);
  }
}

TEST(AxisDrag, InsideTheBox) {
  const struct {
    TPoint p;
    bool inside;
  } cases[] = {{{0, 0}, true}, {{83, 83}, true}, {{84, 10}, false}, {{10, 84}, false}, {{-1, 10}, false},
               {{10, -1}, false}};
  for (const auto& c : cases) EXPECT_EQ(AxisBoxContains(c.p, 84, 84), c.inside) << c.p.X << "," << c.p.Y;
}

}  // namespace
