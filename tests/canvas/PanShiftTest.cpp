// The arithmetic of a pan that moves the picture: the whole-pixel offset
// between two views, the strips it leaves empty, the pixels moved in place,
// and the one-pixel line walk that keeps its pixels wherever the frame cuts it.

#include "canvas/PanShift.h"
#include "canvas/PixelDrawing.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

TViewTransform View(TPointF center, float zoom = 5, TPointF vector = {1, -1}, float rotate = 0) {
  return {zoom, zoom, center, rotate, vector, 400, 300};
}

TEST(PanShiftTest, TheOffsetOfTwoViewsIsWholeOrNothing) {
  const struct {
    const char* name;
    TViewTransform drawn, now;
    std::optional<QPoint> shift;
  } cases[] = {
      {"same view", View({10, 20}), View({10, 20}), QPoint(0, 0)},
      // World Y grows upwards: a centre moved up moves the picture down.
      {"3 px right, 2 down", View({10, 20}), View({10 - 0.6f, 20 + 0.4f}), QPoint(3, 2)},
      {"left and up", View({10, 20}), View({10 + 1.4f, 20 - 2.2f}), QPoint(-7, -11)},
      {"world Y down the screen", View({0, 0}, 2, {1, 1}), View({1.5f, 2}, 2, {1, 1}), QPoint(-3, -4)},
      {"float centre far out", View({1000.3f, -700.1f}), View({1000.3f - 0.2f, -700.1f}), QPoint(1, 0)},
      {"half a pixel", View({10, 20}), View({10.1f, 20}), std::nullopt},
      {"a tenth of a pixel", View({10, 20}), View({10.02f, 20}), std::nullopt},
      {"as wide as the view", View({0, 0}), View({-80, 0}), std::nullopt},
      {"as high as the view", View({0, 0}), View({0, 60}), std::nullopt},
      {"just inside the width", View({0, 0}), View({-79.8f, 0}), QPoint(399, 0)},
      {"another zoom", View({0, 0}, 5), View({0, 0}, 6), std::nullopt},
      {"turned", View({0, 0}, 5, {1, -1}, 0.3f), View({1, 0}, 5, {1, -1}, 0.3f), std::nullopt},
      {"turned by a quarter", View({0, 0}, 5, {1, -1}, 1.5707964f), View({1, 0}, 5, {1, -1}, 1.5707964f),
       std::nullopt},
      {"axes flipped", View({0, 0}, 5, {1, -1}), View({0, 0}, 5, {1, 1}), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(WholePixelShift(c.drawn, c.now), c.shift) << c.name;
  TViewTransform wider = View({0, 0});
  wider.Width = 401;
  EXPECT_EQ(WholePixelShift(View({0, 0}), wider), std::nullopt) << "another size";
}

TEST(PanShiftTest, TheStripsLeftEmptyCoverWhatThePictureLeft) {
  const QSize size(10, 8);
  const struct {
    QPoint shift;
    std::vector<QRect> strips;
  } cases[] = {
      {{0, 0}, {}},
      {{3, 0}, {QRect(0, 0, 3, 8)}},
      {{-2, 0}, {QRect(8, 0, 2, 8)}},
      {{0, 1}, {QRect(0, 0, 10, 1)}},
      {{0, -5}, {QRect(0, 3, 10, 5)}},
      {{3, 2}, {QRect(0, 0, 3, 8), QRect(3, 0, 7, 2)}},
      {{-4, -1}, {QRect(6, 0, 4, 8), QRect(0, 7, 6, 1)}},
      {{9, 7}, {QRect(0, 0, 9, 8), QRect(9, 0, 1, 7)}},
      {{10, 0}, {QRect(0, 0, 10, 8)}},
      {{0, -8}, {QRect(0, 0, 10, 8)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExposedStrips(size, c.shift), c.strips) << c.shift.x() << "," << c.shift.y();
    // Every pixel that no moved pixel lands on lies in exactly one strip.
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const QPoint from(x - c.shift.x(), y - c.shift.y());
        const bool moved = from.x() >= 0 && from.y() >= 0 && from.x() < size.width() && from.y() < size.height();
        int in = 0;
        for (const QRect& strip : ExposedStrips(size, c.shift)) in += strip.contains(x, y);
        EXPECT_EQ(in, moved ? 0 : 1) << x << "," << y << " by " << c.shift.x() << "," << c.shift.y();
      }
  }
  EXPECT_TRUE(ExposedStrips(QSize(0, 5), {1, 1}).empty());
}

TEST(PanShiftTest, PixelsMoveInPlaceInEveryDirection) {
  const auto numbered = [] {
    QImage image(9, 7, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x, y, 77));
    return image;
  };
  const QPoint shifts[] = {{0, 0}, {1, 0}, {-3, 0}, {0, 2}, {0, -6}, {4, 3}, {-2, 5}, {8, -6}, {-1, -1}};
  for (const QPoint shift : shifts) {
    const QImage before = numbered();
    QImage image = numbered();
    ShiftImagePixels(image, shift);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const int fx = x - shift.x(), fy = y - shift.y();
        const bool moved = fx >= 0 && fy >= 0 && fx < image.width() && fy < image.height();
        // A moved pixel comes from where the shift says; the rest keep theirs.
        const QRgb expected = moved ? qRgb(fx, fy, 77) : before.pixel(x, y);
        ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y << " by " << shift.x() << "," << shift.y();
      }
  }
}

// The walk of the whole line, pixel by pixel from A to B (the textbook
// integer walk), keeping those within the area.
std::vector<std::pair<int, int>> PlainWalk(QPoint a, QPoint b, const QRect& area) {
  std::vector<std::pair<int, int>> pixels;
  int64_t x = a.x(), y = a.y();
  const int64_t dx = std::llabs(int64_t(b.x()) - a.x()), dy = -std::llabs(int64_t(b.y()) - a.y());
  const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
  int64_t err = dx + dy;
  for (;;) {
    if (area.contains(int(x), int(y))) pixels.push_back({int(x), int(y)});
    if (x == b.x() && y == b.y()) break;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return pixels;
}

std::vector<std::pair<int, int>> WalkWithin(QPoint a, QPoint b, const QRect& area) {
  std::vector<std::pair<int, int>> pixels;
  WalkPixelLineWithin(a, b, area, [&pixels](int x, int y) { pixels.push_back({x, y}); });
  return pixels;
}

TEST(PanShiftTest, ALineCutByTheAreaKeepsThePixelsOfTheWholeLine) {
  const QRect area(20, 10, 30, 25);
  // Ends inside and far outside, every octant, level, upright and diagonal
  // lines, lines that miss the area.
  uint32_t seed = 3;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % uint32_t(range));
  };
  std::vector<std::pair<QPoint, QPoint>> lines = {
      {{0, 20}, {70, 20}},   {{35, -40}, {35, 90}}, {{0, 0}, {60, 60}},   {{60, 0}, {0, 60}},
      {{25, 15}, {25, 15}},  {{0, 0}, {10, 5}},     {{49, 34}, {20, 10}}, {{-500, 11}, {900, 33}},
      {{21, -1000}, {48, 2000}},
  };
  for (int i = 0; i < 3000; ++i)
    lines.push_back({{next(120) - 30, next(100) - 30}, {next(120) - 30, next(100) - 30}});
  for (const auto& [a, b] : lines)
    ASSERT_EQ(WalkWithin(a, b, area), PlainWalk(a, b, area)) << a.x() << "," << a.y() << " -> " << b.x() << ","
                                                             << b.y();
  // Far ends cost no walk outside: a line across the integer range.
  const auto far = WalkWithin({-2000000000, -1000000000}, {2000000000, 1000000001}, QRect(-5, -5, 11, 11));
  ASSERT_EQ(far.size(), 11u);
  for (size_t i = 0; i < far.size(); ++i) {
    EXPECT_EQ(far[i].first, int(i) - 5);
    EXPECT_LE(std::abs(2 * far[i].second - far[i].first), 2) << i;  // half as steep
  }
}

TEST(PanShiftTest, LinesDrawnInAWindowAreThoseOfTheWholeFrameThere) {
  // A frame drawn whole, and drawn again window by window over another
  // colour: the same pixels, however the windows cut the lines.
  const QLine lines[] = {{-30, 5, 90, 40}, {10, -20, 33, 77}, {70, 70, -9, -9}, {5, 30, 60, 30}};
  QImage whole(64, 48, QImage::Format_RGB32);
  whole.fill(Qt::white);
  {
    QPainter painter(&whole);
    DrawPixelLines(painter, lines, 4, Qt::black);
  }
  QImage parts(64, 48, QImage::Format_RGB32);
  parts.fill(Qt::white);
  for (const QRect& window : {QRect(0, 0, 7, 48), QRect(7, 0, 57, 3), QRect(7, 3, 30, 45), QRect(37, 3, 27, 45)}) {
    QPainter painter(&parts);
    painter.setClipRect(window);
    const TPixelWindow only(window);
    ASSERT_TRUE(CanDrawPixelsDirectly(painter));
    DrawPixelLines(painter, lines, 4, Qt::black);
  }
  EXPECT_EQ(parts, whole);
  // Outside its window a drawing writes nothing.
  QImage untouched(64, 48, QImage::Format_RGB32);
  untouched.fill(Qt::white);
  {
    QPainter painter(&untouched);
    painter.setClipRect(QRect(0, 0, 2, 2));
    const TPixelWindow only(QRect(0, 0, 2, 2));
    DrawPixelLines(painter, lines + 3, 1, Qt::black);
    const QRect box(10, 10, 20, 20);
    FillPixelRects(painter, &box, 1, Qt::black);
  }
  QImage white(64, 48, QImage::Format_RGB32);
  white.fill(Qt::white);
  EXPECT_EQ(untouched, white);
}

}  // namespace
