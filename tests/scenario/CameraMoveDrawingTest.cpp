#include "scenario/CameraMoveDrawing.h"

#include "scenario/CameraMoveMath.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr QRgb kInk = 0xFF102030u;
constexpr QRgb kPaper = 0xFFFFFFFFu;

QImage Paper(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kPaper);
  return image;
}

// Row y of the image as '#' for ink and '.' for paper.
std::string Row(const QImage& image, int y) {
  std::string row;
  for (int x = 0; x < image.width(); ++x) row += image.pixel(x, y) == kInk ? '#' : '.';
  return row;
}

TEST(CameraMoveDrawingTest, PatternsStartOnAtTheFirstEndAndRepeat) {
  const struct {
    TLinePattern pattern;
    TPoint a, b;
    std::string row;
  } cases[] = {
      {DashLinePattern, {0, 0}, {15, 0}, "####..####..####"},
      {DotLinePattern, {0, 0}, {15, 0}, "#..#..#..#..#..#"},
      {DashLinePattern, {15, 0}, {0, 0}, "####..####..####"},   // from the right end
      {DotLinePattern, {3, 0}, {9, 0}, "...#..#..#......"},
      {TLinePattern{1, 0}, {2, 0}, {5, 0}, "..####.........."},  // solid, both ends included
      {DashLinePattern, {7, 0}, {7, 0}, ".......#........"},    // a point
  };
  for (const auto& c : cases) {
    QImage image = Paper(16, 1);
    DrawPatternLineOnImage(image, c.a, c.b, kInk, c.pattern);
    EXPECT_EQ(Row(image, 0), c.row) << c.a.X << "->" << c.b.X;
  }
}

TEST(CameraMoveDrawingTest, AClippedLineKeepsItsPhaseFromTheFarEnd) {
  const struct {
    TPoint a, b;
    std::string row;
  } cases[] = {
      {{-6, 0}, {15, 0}, "####..####..####"},   // one whole period before the edge
      {{-4, 0}, {15, 0}, "..####..####..##"},   // the dash ends just before the edge
      {{-2, 0}, {15, 0}, "##..####..####.."},
      {{-6000000, 0}, {15, 0}, "####..####..####"},
  };
  for (const auto& c : cases) {
    QImage image = Paper(16, 1);
    DrawPatternLineOnImage(image, c.a, c.b, kInk, DashLinePattern);
    EXPECT_EQ(Row(image, 0), c.row) << c.a.X;
  }
}

TEST(CameraMoveDrawingTest, EndsAtTheLimitsOfTheIntegerRangeInkOnlyTheFrame) {
  QImage image = Paper(8, 8);
  DrawPatternLineOnImage(image, {-2147483647 - 1, -2147483647 - 1}, {2147483647, 2147483647}, kInk,
                         TLinePattern{1, 0});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(image.pixel(i, i), kInk) << i;  // steps longer than the pattern
  EXPECT_EQ(image.pixel(1, 0), kPaper);
  QImage missed = Paper(8, 8);
  DrawPatternLineOnImage(missed, {-100, 50}, {100, 50}, kInk, DashLinePattern);
  EXPECT_EQ(missed, Paper(8, 8));
  QImage empty;
  DrawPatternLineOnImage(empty, {0, 0}, {5, 5}, kInk, DashLinePattern);  // nothing to draw on
}

TEST(CameraMoveDrawingTest, DiagonalDashesAreMeasuredAlongTheLine) {
  QImage image = Paper(16, 16);
  DrawPatternLineOnImage(image, {0, 0}, {15, 15}, kInk, DashLinePattern);
  // Steps of sqrt(2) into a period of 6: three or four pixels on, one or two off.
  std::string diagonal;
  for (int i = 0; i < 16; ++i) diagonal += image.pixel(i, i) == kInk ? '#' : '.';
  EXPECT_EQ(diagonal, "###..###.###.###");
}

// The pattern walked with every pixel checked against the image: the part
// of the line within the image, starting at the phase the far end gives it.
void PlainPatternLine(QImage& target, TPoint a, TPoint b, QRgb color, const TLinePattern& pattern) {
  const int w = target.width(), h = target.height();
  const auto clipped = ClipSegment(a, b, TRect{0, 0, w - 1, h - 1});
  if (!clipped) return;
  const double period = pattern.On + pattern.Off;
  TPoint p = clipped->A;
  const TPoint end = clipped->B;
  const int64_t dx = std::llabs(int64_t(end.X) - p.X), dy = -std::llabs(int64_t(end.Y) - p.Y);
  const int sx = p.X < end.X ? 1 : -1, sy = p.Y < end.Y ? 1 : -1;
  const int64_t steps = dx > -dy ? dx : -dy;
  const double step = steps > 0 ? std::hypot(double(end.X) - p.X, double(end.Y) - p.Y) / double(steps) : 0;
  double along = std::fmod(std::hypot(double(p.X) - a.X, double(p.Y) - a.Y), period);
  int64_t err = dx + dy;
  for (;;) {
    if (along < pattern.On && p.X >= 0 && p.Y >= 0 && p.X < w && p.Y < h) target.setPixel(p.X, p.Y, color);
    if (p.X == end.X && p.Y == end.Y) break;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.X += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.Y += sy;
    }
    along += step;
    if (along >= period) along = along - period < period ? along - period : std::fmod(along, period);
  }
}

TEST(CameraMoveDrawingTest, LinesInEveryDirectionMatchAPlainWalk) {
  // Ends inside and outside a small image: clipping, every octant and the
  // phase at the edge all show.
  uint32_t seed = 7;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % uint32_t(range));
  };
  for (const TLinePattern& pattern : {DashLinePattern, DotLinePattern}) {
    for (int i = 0; i < 400; ++i) {
      const TPoint a{next(80) - 28, next(60) - 21}, b{next(80) - 28, next(60) - 21};
      QImage fast = Paper(24, 18), plain = Paper(24, 18);
      DrawPatternLineOnImage(fast, a, b, kInk, pattern);
      PlainPatternLine(plain, a, b, kInk, pattern);
      ASSERT_EQ(fast, plain) << a.X << "," << a.Y << " -> " << b.X << "," << b.Y;
    }
  }
}

TEST(CameraMoveDrawingTest, APainterWithATransformDrawsThroughThePen) {
  QImage image = Paper(16, 4);
  {
    QPainter painter(&image);
    painter.translate(0, 1);  // no longer plain: the painter draws
    DrawPatternLine(painter, {0, 0}, {15, 0}, QColor(kInk), Qt::SolidLine, TRect{-4, -4, 20, 8});
  }
  EXPECT_EQ(Row(image, 1), std::string(16, '#'));
  QImage direct = Paper(16, 4);
  {
    QPainter painter(&direct);
    DrawPatternLine(painter, {0, 1}, {15, 1}, QColor(kInk), Qt::DotLine, TRect{-4, -4, 20, 8});
  }
  EXPECT_EQ(Row(direct, 1), "#..#..#..#..#..#");
}

}  // namespace
