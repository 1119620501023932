// The walk of a one-pixel line: the steps found within a rectangle by
// arithmetic are the steps a walk over all of them finds there.

#include <gtest/gtest.h>

#include "canvas/FrameDamage.h"
#include "canvas/PixelWalk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Every octant, flat and upright lines, a single pixel, steep and shallow
// slopes, and ends at negative coordinates.
const QLine kLines[] = {{0, 0, 40, 13},  {40, 13, 0, 0},   {3, 2, 9, 37},   {9, 37, 3, 2},     {-5, 20, 30, -4},
                        {30, -4, -5, 20}, {7, 30, 7, -2},   {-3, 8, 44, 8},  {12, 12, 12, 12},  {0, 0, 25, 25},
                        {25, 0, 0, 25},  {0, 0, 41, 1},    {0, 0, 1, 41},   {-20, -20, -1, 3}, {2, 5, 38, 6}};

const QRect kClips[] = {QRect(0, 0, 40, 40),  QRect(5, 4, 10, 6),  QRect(20, 0, 1, 40), QRect(0, 10, 40, 1),
                        QRect(-10, -10, 8, 8), QRect(100, 100, 5, 5), QRect(7, 7, 1, 1),  QRect(-30, -30, 30, 60),
                        QRect(11, 3, 3, 30)};

bool Inside(const QRect& r, QPoint p) { return r.contains(p); }

TEST(PixelWalkTest, StepsWithinAClipAreTheStepsWalkedThere) {
  for (const QLine& line : kLines)
    for (const QRect& clip : kClips)
      for (const auto& [from, to] : {std::pair<int64_t, int64_t>{0, INT64_MAX}, {3, 9}, {-4, 2}, {10, 5}}) {
        const TPixelWalk walk = TPixelWalk::Between(line);
        std::vector<int64_t> expected;
        for (int64_t i = std::max<int64_t>(from, 0); i <= std::min(to, walk.Steps); ++i)
          if (Inside(clip, walk.At(i))) expected.push_back(i);
        const auto [first, last] = walk.StepsWithin(clip, from, to);
        SCOPED_TRACE(testing::Message() << "line (" << line.x1() << "," << line.y1() << ")-(" << line.x2() << ","
                                        << line.y2() << ") clip " << clip.x() << "," << clip.y() << " "
                                        << clip.width() << "x" << clip.height() << " steps " << from << ".." << to);
        if (expected.empty()) {
          EXPECT_GT(first, last);
          continue;
        }
        EXPECT_EQ(first, expected.front());
        EXPECT_EQ(last, expected.back());
        // No step in between leaves the clip: the range is all of them.
        EXPECT_EQ(int64_t(expected.size()), last - first + 1);
        std::vector<QPoint> walked;
        walk.Walk(clip, from, to, [&](int64_t i, int64_t x, int64_t y) {
          EXPECT_EQ(walk.At(i), QPoint(int(x), int(y)));
          walked.emplace_back(int(x), int(y));
        });
        EXPECT_EQ(walked.size(), expected.size());
      }
}

TEST(PixelWalkTest, WalkEndsAtTheLinesEnds) {
  for (const QLine& line : kLines) {
    const TPixelWalk walk = TPixelWalk::Between(line);
    EXPECT_EQ(walk.At(0), line.p1());
    EXPECT_EQ(walk.End(), line.p2());
  }
}

TEST(PixelWalkTest, NoWalkHasNoSteps) {
  const TPixelWalk none = TPixelWalk::None();
  EXPECT_FALSE(none.IsLine());
  const auto [first, last] = none.StepsWithin(QRect(-100, -100, 200, 200), 0, INT64_MAX);
  EXPECT_GT(first, last);
  std::vector<QRect> pieces;
  none.AppendPieces(8, pieces);
  EXPECT_TRUE(pieces.empty());
}

// The damage of a changed line: every pixel of it, and for a long slanted
// line far less than its rectangle.
TEST(PixelWalkTest, PiecesHoldEveryPixelOfTheLine) {
  for (const QLine& line : kLines)
    for (const int64_t perPiece : {1, 5, 32, 1000}) {
      const TPixelWalk walk = TPixelWalk::Between(line);
      std::vector<QRect> pieces;
      walk.AppendPieces(perPiece, pieces);
      for (int64_t i = 0; i <= walk.Steps; ++i)
        EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [&](const QRect& r) { return r.contains(walk.At(i)); }))
            << "step " << i << " of " << walk.Steps << ", " << perPiece << " per piece";
    }
  const TPixelWalk diagonal = TPixelWalk::Between(QLine(0, 0, 999, 999));
  std::vector<QRect> pieces;
  diagonal.AppendPieces(32, pieces);
  int64_t area = 0;
  for (const QRect& r : pieces) area += int64_t(r.width()) * r.height();
  EXPECT_LT(area, 1000 * 40);
}

TEST(PixelWalkTest, ChangedLineLeafIsDamagedAlongItself) {
  TFrameLeaf line{1, QRect(0, 0, 500, 500), TPixelWalk::Between(QLine(0, 0, 499, 499))};
  TFrameLeaf box{2, QRect(10, 10, 5, 5)};
  std::vector<QRect> parts;
  AppendLeafDamage(box, parts);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], box.Bounds);
  parts.clear();
  AppendLeafDamage(line, parts);
  EXPECT_GT(parts.size(), 1u);
  for (const QRect& part : parts) EXPECT_TRUE(line.Bounds.contains(part));
  // Clipped to its rectangle: a recorded line never damages beyond it.
  TFrameLeaf cut{3, QRect(0, 0, 100, 100), TPixelWalk::Between(QLine(0, 0, 499, 499))};
  parts.clear();
  AppendLeafDamage(cut, parts);
  for (const QRect& part : parts) EXPECT_TRUE(part.isEmpty() || cut.Bounds.contains(part));
}

}  // namespace
