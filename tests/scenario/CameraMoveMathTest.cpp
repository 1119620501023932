/*
 * Checks the arithmetic between a camera pose and its mark on the plan, in both directions. A pose
 * is first reduced to a ground position, a length and a direction; a drag or a turn then combines
 * the pose, an anchor taken from it, and an offset, length and angle into a new pose. The cases
 * insist that an unchanged angle brings the target back exactly and that overflow or NaN never
 * reaches a pose. The rest covers what is drawn with the mark: captions and hints, the caption's
 * place in the view, line clipping and colour. The tests share small helpers but no data, so they
 * can run in any order.
 */
#include "canvas/ExtCanvasMath.h"
#include "scenario/CameraMoveMath.h"

#include "siteviews/PlaceOptions.h"
#include "utils/VisualStyles.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <cstring>
#include <random>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Twice this value overflows a float but still fits in a double, so the cases below can tell
// whether a result is checked after narrowing to float.
constexpr float kMax = std::numeric_limits<float>::max();

// The first vector is the camera's position and the second the point it looks at; y is the height,
// and x and z span the ground.
TCameraPos Pose(TD3DVectorCamera p, TD3DVectorCamera t) {
  TCameraPos pose;
  pose.pxyz = p;
  pose.txyz = t;
  return pose;
}

// The anchor a mark bound to `pose` starts its drags from.
TCameraAnchor AnchorOf(const TCameraPos& pose) {
  // The heights are dropped here: the second plan coordinate is the pose's z, not its y.
  return CameraAnchor({pose.pxyz.x, pose.pxyz.z}, {pose.txyz.x, pose.txyz.z});
}

// Looks at the heights too, so a bad value in any of the six coordinates counts.
bool AllFinite(const TCameraPos& p) {
  for (float v : {p.pxyz.x, p.pxyz.y, p.pxyz.z, p.txyz.x, p.txyz.y, p.txyz.z})
    if (!std::isfinite(v)) return false;
  return true;
}

TEST(CameraMoveMathTest, GroundPoseIsPositionDistanceAndDirectionOnThePlan) {
  // The direction is the angle from +X toward +Z, so {3, 4} on the ground gives length 5 and
  // atan2(4, 3). Straight along -X is expected as -pi, although std::atan2(0, -10) gives +pi.
  const struct {
    TCameraPos end;
    TPointF position;
    float length, rotate;
  } cases[] = {
      {Pose({1, 9, 2}, {4, 0, 6}), {1, 2}, 5, float(std::atan2(4.0, 3.0))},
      {Pose({0, 5, 0}, {-10, 5, 0}), {0, 0}, 10, float(-kPi)},
      {Pose({0, 5, 0}, {0, 5, -3}), {0, 0}, 3, float(-kPi / 2)},
      // Straight above or below: direction 0.
      {Pose({2, 30, 2}, {2, 0, 2}), {2, 2}, 0, 0},
      // Nothing that is not finite gives a length or a direction.
      {Pose({0, 5, 0}, {kNaN, 5, 0}), {0, 0}, 0, 0},
      {Pose({0, 5, 0}, {kInf, 5, 0}), {0, 0}, 0, 0},
      {Pose({kMax, 5, 0}, {-kMax, 5, 0}), {kMax, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    const TCameraMoveGround g = CameraMoveGround(c.end);
    EXPECT_EQ(g.Position, c.position);
    EXPECT_FLOAT_EQ(g.Length, c.length) << c.end.txyz.x;
    EXPECT_FLOAT_EQ(g.Rotate, c.rotate) << c.end.txyz.x;
  }
  // A position that is not finite is kept as it is (the mark is not drawn).
  EXPECT_TRUE(std::isnan(CameraMoveGround(Pose({kNaN, 0, 1}, {0, 0, 0})).Position.X));
}

TEST(CameraMoveMathTest, ADragMovesPositionAndTargetOverTheGroundKeepingHeights) {
  const TCameraPos start = Pose({5, 8, 5}, {5, 3, 15});
  // The new position is grip plus offset, (5 + 10, 5 - 2) = (15, 3). The anchor's own direction is
  // pi/2, so the target moves by the same offset, from (5, 15) to (15, 13).
  const TCameraPos moved = MovedEndPose(start, AnchorOf(start), {5, 5}, {10, -2}, 10, kPi / 2);
  EXPECT_FLOAT_EQ(moved.pxyz.x, 15);
  EXPECT_FLOAT_EQ(moved.pxyz.z, 3);
  EXPECT_FLOAT_EQ(moved.txyz.x, 15);
  EXPECT_FLOAT_EQ(moved.txyz.z, 13);
  EXPECT_EQ(moved.pxyz.y, 8);
  EXPECT_EQ(moved.txyz.y, 3);
  // The angle includes the turn of the preview.
  const TCameraPos turned = MovedEndPose(start, AnchorOf(start), {5, 5}, {0, 0}, 10, 0);
  // Angle 0 differs from the anchor's pi/2, so the target is rebuilt from length and angle: (5 +
  // 10, 5).
  EXPECT_FLOAT_EQ(turned.txyz.x, 15);
  EXPECT_FLOAT_EQ(turned.txyz.z, 5);
}

TEST(CameraMoveMathTest, ADragAddsItsOffsetToTheTargetWithoutGoingThroughTheAngle) {
  // A pose whose target the length and angle do not give back exactly.
  const TCameraPos start = Pose({12.345678f, 2, -98.7654f}, {-3.3333333f, 1, 41.111111f});
  const TCameraAnchor anchor = AnchorOf(start);
  // The length passed is 0, so a target rebuilt from length and angle would fall onto the
  // position. The values expected below hold only when an angle equal to the anchor's makes the
  // offset be added to the old target instead.
  const TCameraPos moved = MovedEndPose(start, anchor, {12.345678f, -98.7654f}, {10, -2}, 0, anchor.Rotate);
  EXPECT_EQ(moved.pxyz.x, float(12.345678f + 10.0));
  // The shift is measured from the position after its rounding to float, not taken as the nominal
  // 10, and is added in double so that only the final result is rounded.
  EXPECT_EQ(moved.txyz.x, float(double(-3.3333333f) + (double(moved.pxyz.x) - 12.345678f)));
  EXPECT_EQ(moved.txyz.z, float(double(41.111111f) + (double(moved.pxyz.z) - double(-98.7654f))));
  // Dropped back where it was, the target is the very one it had.
  const TCameraPos back = MovedEndPose(moved, anchor, {12.345678f, -98.7654f}, {0, 0}, 0, anchor.Rotate);
  // The pose handed in was the moved one, so the old target can only come back exactly by way of
  // the anchor, which still holds the original ground points.
  EXPECT_TRUE(SameGroundPose(back, start));
}

TEST(CameraMoveMathTest, ThousandRandomPosesComeBackBitForBitFromADragAndATurnOfNothing) {
  // The fixed seed gives the same poses on every run with the same standard library, so a failing
  // index can be reproduced.
  std::mt19937 random(20);
  std::uniform_real_distribution<float> coordinate(-2000, 2000);
  for (int i = 0; i < 1000; ++i) {
    const TCameraPos start =
        Pose({coordinate(random), coordinate(random), coordinate(random)},
             {coordinate(random), coordinate(random), coordinate(random)});
    const TCameraAnchor anchor = AnchorOf(start);
    const TCameraMoveGround ground = CameraMoveGround(start);
    const TPointF at{start.pxyz.x, start.pxyz.z};
    const TCameraPos moved = MovedEndPose(start, anchor, at, {0, 0}, ground.Length, double(ground.Rotate));
    const TCameraPos turned = TurnedEndPose(start, anchor, at, {0, 0}, ground.Length, double(ground.Rotate));
    // Comparing bytes is stricter than ==, which would let -0 pass for 0; it also covers the
    // heights.
    EXPECT_EQ(std::memcmp(&moved, &start, sizeof start), 0) << i;
    EXPECT_EQ(std::memcmp(&turned, &start, sizeof start), 0) << i;
  }
}

TEST(CameraMoveMathTest, ATurnMovesOnlyTheTargetAboutThePosition) {
  const TCameraPos start = Pose({-5, 4, 10}, {5, 2, 10});
  // The target circles (-5, 10) at radius 10: a quarter turn gives (-5 + 0, 10 + 10) = (-5, 20).
  // The comparison needs a tolerance because the cosine of a rounded pi/2 is not exactly 0.
  const struct {
    double angle;
    float tx, tz;
  } cases[] = {{0, 5, 10}, {kPi / 2, -5, 20}, {kPi, -15, 10}, {-kPi / 2, -5, 0}};
  for (const auto& c : cases) {
    const TCameraPos t = TurnedEndPose(start, AnchorOf(start), {-5, 10}, {}, 10, c.angle);
    EXPECT_EQ(t.pxyz.x, -5);
    EXPECT_EQ(t.pxyz.z, 10);
    EXPECT_EQ(t.pxyz.y, 4);
    EXPECT_EQ(t.txyz.y, 2);
    EXPECT_NEAR(t.txyz.x, c.tx, 1e-5) << c.angle;
    EXPECT_NEAR(t.txyz.z, c.tz, 1e-5) << c.angle;
  }
}

TEST(CameraMoveMathTest, DragsAndTurnsWriteOnlyFiniteValues) {
  // In the infinite offset case x alone would come to a finite 0, yet x must stay 7: a position is
  // written whole or not at all. A NaN angle spoils only the target, so that position is still
  // written.
  const struct {
    const char* name;
    TPointF position, offset;
    float length;
    double angle;
    bool positionWritten;
  } cases[] = {
      {"beyond the float range", {kMax, 0}, {kMax, 0}, 1, 0, false},
      {"NaN position", {kNaN, 0}, {1, 0}, 1, 0, false},
      {"infinite offset", {0, 0}, {0, -kInf}, 1, 0, false},
      {"target beyond the range", {kMax, 0}, {0, 0}, kMax, 0, true},
      {"NaN angle", {1, 2}, {1, 0}, 5, std::nan(""), true},
      {"huge but finite", {1e30f, -1e30f}, {1e30f, 0}, 1e30f, 1, true},
  };
  const TCameraPos start = Pose({7, 1, 7}, {8, 2, 8});
  for (const auto& c : cases) {
    const TCameraPos moved = MovedEndPose(start, AnchorOf(start), c.position, c.offset, c.length, c.angle);
    EXPECT_TRUE(AllFinite(moved)) << c.name;
    EXPECT_EQ(moved.pxyz.x != 7, c.positionWritten) << c.name;
    const TCameraPos turned = TurnedEndPose(start, AnchorOf(start), c.position, c.offset, c.length, c.angle);
    EXPECT_TRUE(AllFinite(turned)) << c.name;
    // A turn leaves the pose's position alone even when the position and offset passed in are
    // usable.
    EXPECT_EQ(turned.pxyz.x, 7) << c.name;
  }
  // A target that cannot be placed goes onto the position: straight down.
  const TCameraPos down = MovedEndPose(start, AnchorOf(start), {kMax, 0}, {0, 0}, kMax, 0);
  // The target's x would be kMax + kMax, so both of its coordinates fall back to the position,
  // (kMax, 0).
  EXPECT_EQ(down.txyz.x, kMax);
  EXPECT_EQ(down.txyz.z, 0);
}

TEST(CameraMoveMathTest, CaptionAndHintNumberFromOneAndStayShort) {
  EXPECT_EQ(CameraMoveCaption(0, "Обзор"), "1. Обзор");
  EXPECT_EQ(CameraMoveCaption(41, ""), "42. ");
  EXPECT_EQ(CameraMoveHint(0, "Обзор"), "Позиция 1: Обзор");
  // The largest 32-bit index still counts up by one, so the addition has to be done in a wider
  // type.
  EXPECT_EQ(CameraMoveHint(2147483647, "x"), "Позиция 2147483648: x");
  const QString huge(1 << 20, QChar('W'));
  // The 3 is the prefix "1. " and the final 1 the ellipsis: the limit applies to the name alone.
  // In the hint the prefix takes 11 characters.
  EXPECT_EQ(CameraMoveCaption(0, huge).size(), 3 + CameraMoveCaptionMaxChars + 1);
  EXPECT_EQ(CameraMoveHint(0, huge).size(), 11 + CameraMoveHintMaxChars + 1);
  EXPECT_TRUE(CameraMoveCaption(0, huge).endsWith(QChar(0x2026)));
}

TEST(CameraMoveMathTest, HeightsHintGivesCameraAndTargetInMetres) {
  const QString sep = UserDecimalSeparator();
  struct Case {
    double camera, target;
    const char* text;  // '.' stands for the user's separator
  };
  // Numbers carry one decimal and no grouping of thousands; a value that is not finite becomes a
  // question mark.
  const Case cases[] = {
      {12.5, 0, "Высота: камера 12.5 м, цель 0.0 м"},
      {-12.1, 3.04, "Высота: камера -12.1 м, цель 3.0 м"},  // under the ground stays visible
      {-0.04, 0.05, "Высота: камера 0.0 м, цель 0.0 м"},     // no "-0.0"; half of a tenth to even
      {1234.56, -0.26, "Высота: камера 1234.6 м, цель -0.3 м"},
      {std::nan(""), INFINITY, "Высота: камера ? м, цель ? м"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CameraMoveHeightsHint(c.camera, c.target), QString::fromUtf8(c.text).replace('.', sep)) << c.text;
}

TEST(CameraMoveMathTest, LimitedTextNeverSplitsASurrogatePair) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two code units
  // The limit counts UTF-16 code units and the ellipsis comes on top of it. "ab" plus the smile is
  // 4 units; a cut at 3 would halve the pair, so it backs up to 2. In "a", smile, "b" the cut at 3
  // falls just after the pair and stays.
  const struct {
    QString text;
    qsizetype max;
    QString expected;
  } cases[] = {
      {"abc", 3, "abc"},
      {"abcd", 3, QString("abc") + QChar(0x2026)},
      {"ab" + smile, 3, QString("ab") + QChar(0x2026)},
      {"a" + smile + "b", 3, "a" + smile + QChar(0x2026)},
      {"abc", 0, QString(QChar(0x2026))},
  };
  for (const auto& c : cases) EXPECT_EQ(LimitedText(c.text, c.max), c.expected) << c.text.toStdString();
}

TEST(CameraMoveMathTest, ACaptionMovesIntoTheViewWhileItsMarkIsInIt) {
  // The start is held between 0 and view - length, here 200 - 50 = 150; a caption of 260 does not
  // fit, and then the left edge wins. A mark slightly outside still counts as in view: -5 and 204
  // move the caption, -9 and 208 leave it where it was wanted.
  struct Case {
    const char* what;
    int64_t wanted, mark, length, view, expected;
  } cases[] = {
      {"inside: where it was put", 40, 60, 50, 200, 40},
      {"cut on the left", -20, 5, 50, 200, 0},
      {"cut on the right", 180, 197, 50, 200, 150},
      {"mark on the last pixel", 175, 199, 50, 200, 150},
      {"longer than the view", -30, 100, 260, 200, 0},
      {"half of the mark off the left", -30, -5, 50, 200, 0},
      {"half of the mark off the right", 180, 204, 50, 200, 150},
      {"mark off the left", -40, -9, 50, 200, -40},
      {"mark off the right", 190, 208, 50, 200, 190},
      {"mark far off", int64_t(1) << 40, int64_t(1) << 40, 50, 200, int64_t(1) << 40},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptionStartWithin(c.wanted, c.mark, c.length, c.view), c.expected) << c.what;
}

TEST(CameraMoveMathTest, SegmentsAreClippedToTheFrame) {
  const TRect box{0, 0, 100, 50};
  // The right and bottom edges belong to the box, so ends land on 100 and 50 themselves. The
  // diagonal over the full integer range has differences that do not fit in 32 bits. The line x +
  // y = 200 passes the corner, where the sum is only 150.
  const struct {
    TPoint a, b;
    bool visible;
    TPoint ca, cb;
  } cases[] = {
      {{10, 10}, {20, 20}, true, {10, 10}, {20, 20}},                  // inside: unchanged
      {{50, 25}, {250, 25}, true, {50, 25}, {100, 25}},                // one end outside
      {{-100, 25}, {200, 25}, true, {0, 25}, {100, 25}},               // across
      {{-10, -10}, {-20, 40}, false, {}, {}},                          // beside
      {{50, 25}, {50, 2147483647}, true, {50, 25}, {50, 50}},          // to the end of the range
      {{-2147483647 - 1, -2147483647 - 1}, {2147483647, 2147483647}, true, {0, 0}, {50, 50}},
      {{200, 0}, {0, 200}, false, {}, {}},                             // misses the corner
      {{7, 7}, {7, 7}, true, {7, 7}, {7, 7}},                          // a point
  };
  for (const auto& c : cases) {
    const auto s = ClipSegment(c.a, c.b, box);
    ASSERT_EQ(s.has_value(), c.visible) << c.a.X << "," << c.a.Y << " " << c.b.X << "," << c.b.Y;
    if (!s) continue;
    EXPECT_EQ(s->A, c.ca) << c.a.X << "," << c.a.Y;
    EXPECT_EQ(s->B, c.cb) << c.b.X << "," << c.b.Y;
  }
}

TEST(CameraMoveMathTest, ColourIsTheHighlightOrYellowThirtyPercentTowardTheCanvas) {
  if (!QApplication::instance()) {
    // QApplication keeps references to argc and argv for its whole life, so they are static, and
    // the object is left alive for whatever runs later in the process.
    static int argc = 1;
    static char name[] = "scenario_path_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  EXPECT_EQ(CameraMoveColor(true, clWhite), ColorToRGB(PlaceSelectedColor));
  EXPECT_EQ(CameraMoveColor(false, clWhite), RGBColor(255, 255, 76));  // 76.5 halves to even
  EXPECT_EQ(CameraMoveColor(false, clBlack), RGBColor(179, 179, 0));   // 255 + (-76.5 -> -76)
  // The shift is rounded, not the blended result: 255 - 76.5 = 178.5 would round to the even 178,
  // while 255 - 76 gives 179.
  EXPECT_EQ(CameraMoveColor(false, RGBColor(0, 0, 255)), RGBColor(179, 179, 76));
}

}  // namespace
