/*
 * Compares drawing straight into an image's pixels with known pixel counts, computed colours and
 * Qt's own painter. The Draw helpers insist that the direct way is open, so a test using them
 * cannot quietly measure the painter instead. Lines and sprites are tried at the image's edges and
 * at the limits of int, where plain int sums would overflow. Tinting and stretching are also held
 * against the painter's result, the first within a small tolerance and the second exactly.
 */
#include "canvas/PixelDrawing.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The drawings on a painter that draws plainly onto the image: the direct way.
void DrawLines(QImage& image, const QLine* lines, int count, QRgb color) {
  QPainter painter(&image);
  // A failed ASSERT leaves only this helper, not the test that called it, and it needs a function
  // returning void.
  ASSERT_TRUE(CanDrawPixelsDirectly(painter));
  DrawPixelLines(painter, lines, count, QColor(color));
}

void DrawSprite(QImage& image, int x, int y, const TPixelSprite& sprite) {
  QPainter painter(&image);
  ASSERT_TRUE(CanDrawPixelsDirectly(painter));
  DrawPixelSprite(painter, x, y, sprite);
}

void DrawTinted(QImage& image, int x, int y, const TPixelSprite& sprite, QRgb color) {
  QPainter painter(&image);
  ASSERT_TRUE(CanDrawPixelsDirectly(painter));
  DrawPixelSpriteTinted(painter, x, y, sprite, QColor(color));
}

// Only exact matches count, so blended pixels are left out.
int CountColor(const QImage& image, QRgb color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == (color | 0xFF000000u);
  return n;
}

TEST(PixelDrawing, LinesIncludeBothEndsAndAreClippedToTheImage) {
  struct Case {
    QLine line;
    // Pixels expected on the 20 by 20 image. Both ends count, so x from 2 to 12 gives 11. The line
    // from INT_MIN to INT_MAX is a diagonal through (0, 0) and (19, 19), giving 20, although its
    // length does not fit in an int.
    int pixels;
  } cases[] = {
      {{2, 3, 12, 3}, 11},     {{5, 5, 5, 5}, 1},        {{0, 0, 19, 19}, 20},     {{-50, 4, 50, 4}, 20},
      {{-100, -100, -5, -5}, 0}, {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 20}, {{30, 30, 40, 40}, 0},
  };
  for (const Case& c : cases) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawLines(image, &c.line, 1, qRgb(200, 0, 0));
    EXPECT_EQ(CountColor(image, qRgb(200, 0, 0)), c.pixels)
        << c.line.x1() << "," << c.line.y1() << " " << c.line.x2() << "," << c.line.y2();
  }
}

TEST(PixelDrawing, SpritesBlendOnlyTheirVisiblePixelsAndAreClipped) {
  QImage mark(4, 4, QImage::Format_ARGB32_Premultiplied);
  mark.fill(Qt::transparent);
  mark.setPixel(0, 0, qRgba(255, 0, 0, 255));
  // setPixel stores the value as it is, and this format holds premultiplied colours, so the
  // half-transparent blue has to be multiplied first.
  mark.setPixel(3, 3, qPremultiply(qRgba(0, 0, 255, 128)));
  const TPixelSprite sprite = MakePixelSprite(mark);
  // The 14 fully transparent pixels of the mark are not kept.
  EXPECT_EQ(sprite.Pixels().size(), 2u);
  struct Case {
    int x, y;
    // Whether the sprite's one red pixel, its top left, lands on the image. At (-3, -3) only the
    // blue corner is inside, at (9, 9) red takes the last pixel, and at (10, 9) it is one column
    // too far.
    int red;
  } cases[] = {{0, 0, 1}, {8, 8, 1}, {-3, -3, 0}, {9, 9, 1}, {10, 9, 0}, {INT_MIN, INT_MAX, 0}, {INT_MAX, 0, 0}};
  for (const Case& c : cases) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawSprite(image, c.x, c.y, sprite);
    EXPECT_EQ(CountColor(image, qRgb(255, 0, 0)), c.red) << c.x << "," << c.y;
  }
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  DrawSprite(image, 0, 0, sprite);
  const QRgb blended = image.pixel(3, 3);
  // White under blue at 128 of 255 keeps 255 - 128 = 127 of its red, while blue gets 128 + 127 =
  // 255.
  EXPECT_NEAR(qRed(blended), 127, 1);
  EXPECT_NEAR(qBlue(blended), 255, 1);
  EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(PixelDrawing, ThePainterIsUsedWhenItDoesNotDrawPlainly) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  EXPECT_TRUE(CanDrawPixelsDirectly(painter));
  // A shifted painter rules out direct writing, yet the shift must still be honoured: the line
  // from x 0 to 3 lands on 2 to 5, leaving pixel 0 white.
  painter.translate(2, 0);
  EXPECT_FALSE(CanDrawPixelsDirectly(painter));
  const QLine line(0, 0, 3, 0);
  DrawPixelLines(painter, &line, 1, QColor(0, 200, 0));
  painter.end();
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 200, 0));
  // The target's format counts as well: here the painter has no transform, but the image has an
  // alpha channel.
  QImage argb(10, 10, QImage::Format_ARGB32);
  QPainter other(&argb);
  EXPECT_FALSE(CanDrawPixelsDirectly(other));
}

TEST(PixelDrawing, TintedSpritesBlendTheColourByCoverageAndRunsCopyOpaquePixels) {
  QImage mask(6, 3, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  for (int x = 0; x < 4; ++x) mask.setPixel(x, 0, qRgba(255, 255, 255, 255));  // one opaque run
  mask.setPixel(5, 0, qPremultiply(qRgba(10, 20, 30, 102)));                   // 40 % coverage
  mask.setPixel(2, 2, qRgba(0, 0, 0, 255));
  const TPixelSprite sprite = MakePixelSprite(mask);
  ASSERT_EQ(sprite.Pixels().size(), 6u);
  // Six visible pixels form three runs: four opaque ones side by side, the 40 % one after the gap
  // at x 4, and the single one in the last row.
  EXPECT_EQ(sprite.Runs().size(), 3u);
  struct Case {
    QPoint at;
    QPoint probe;
    // The mask gives only coverage, and its own colours vanish. At 102 / 255 = 0.4 over white, red
    // is 255 - 0.4 * 55 = 233, green 255 - 0.4 * 255 = 153 and blue 255 - 0.4 * 155 = 193.
    QRgb expected;
  } cases[] = {
      {{0, 0}, {0, 0}, qRgb(200, 0, 100)},   {{0, 0}, {3, 0}, qRgb(200, 0, 100)},
      {{0, 0}, {4, 0}, qRgb(255, 255, 255)}, {{0, 0}, {5, 0}, qRgb(233, 153, 193)},
      {{0, 0}, {2, 2}, qRgb(200, 0, 100)},   {{-2, 1}, {0, 1}, qRgb(200, 0, 100)},
      {{-2, 1}, {0, 3}, qRgb(200, 0, 100)},  {{5, 5}, {6, 5}, qRgb(200, 0, 100)},
  };
  for (const Case& c : cases) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawTinted(image, c.at.x(), c.at.y(), sprite, qRgb(200, 0, 100));
    const QRgb got = image.pixel(c.probe);
    EXPECT_NEAR(qRed(got), qRed(c.expected), 1) << c.at.x() << "," << c.at.y() << " at " << c.probe.x();
    EXPECT_NEAR(qGreen(got), qGreen(c.expected), 1) << c.at.x() << "," << c.at.y() << " at " << c.probe.x();
    EXPECT_NEAR(qBlue(got), qBlue(c.expected), 1) << c.at.x() << "," << c.at.y() << " at " << c.probe.x();
  }
  // Through the painter (not drawing plainly) the picture is the same.
  QImage direct(8, 8, QImage::Format_RGB32), painted(8, 8, QImage::Format_RGB32);
  direct.fill(Qt::white);
  painted.fill(Qt::white);
  DrawTinted(direct, 1, 1, sprite, qRgb(200, 0, 100));
  {
    QPainter painter(&painted);
    // The clip is the whole image, so it cuts nothing off and the two pictures stay comparable.
    painter.setClipRect(painted.rect());
    DrawPixelSpriteTinted(painter, 1, 1, sprite, QColor(200, 0, 100));
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_NEAR(qRed(direct.pixel(x, y)), qRed(painted.pixel(x, y)), 2) << x << "," << y;
      EXPECT_NEAR(qGreen(direct.pixel(x, y)), qGreen(painted.pixel(x, y)), 2) << x << "," << y;
    }
}

TEST(PixelDrawing, AStretchedPictureShowsTheSourcePixelUnderEachPixelCentre) {
  struct Case {
    const char* what;
    int at;
    // The pixel's centre is mapped from the part to the source and rounded down: fromStart + (at +
    // 0.5 - partStart) * fromLength / partLength. Half as big at 1 gives 1.5 * 4 / 2 = 3, and
    // twice as big at 2 gives 2.5 * 4 / 8 = 1.25, so 1.
    double partStart, partLength, fromStart, fromLength;
    int expected;
  } cases[] = {
      {"twice as big, first half", 0, 0, 8, 0, 4, 0},
      {"twice as big, second half", 1, 0, 8, 0, 4, 0},
      {"twice as big, next pixel", 2, 0, 8, 0, 4, 1},
      {"half as big", 1, 0, 2, 0, 4, 3},
      {"part starting between pixels", 10, 10.3, 4, 0, 4, 0},
      {"part of the source", 0, 0, 4, 6, 4, 6},
      {"held at the last pixel", 40, 0, 8, 0, 4, 9},
      {"held at the first pixel", -5, 0, 8, 0, 4, 0},
      {"empty part", 3, 0, 0, 0, 4, 0},
  };
  // The last two arguments are the lowest and highest source pixel allowed. Position 40 works out
  // at 20.25 and is held at 9, and -5 falls below zero and is held at 0. A part of length 0 must
  // give 0 too.
  for (const Case& c : cases)
    EXPECT_EQ(StretchedSourcePixel(c.at, c.partStart, c.partLength, c.fromStart, c.fromLength, 0, 9), c.expected)
        << c.what;
}

TEST(PixelDrawing, AStretchedPictureLooksAsThePainterDrawsItOverTheFill) {
  QImage picture(5, 4, QImage::Format_RGB32);
  // The 20 source pixels all differ in colour, so picking a wrong neighbour shows up.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(40 * x, 60 * y, 200 - 30 * x));
  const QRgb fill = qRgb(250, 240, 200);
  struct Case {
    const char* what;
    QRectF part, from;
    int opacity;
  } cases[] = {
      {"twice as big, opaque", {2, 3, 10, 8}, {0, 0, 5, 4}, 255},
      {"twice as big, see-through", {2, 3, 10, 8}, {0, 0, 5, 4}, 90},
      {"three times, a part of it", {-1, 0, 9, 6}, {1, 1, 3, 2}, 200},
      {"unscaled, off the right", {12, 4, 5, 4}, {0, 0, 5, 4}, 128},
      {"nothing visible", {20, 20, 5, 4}, {0, 0, 5, 4}, 255},
  };
  for (const Case& c : cases) {
    QImage stretched(16, 12, QImage::Format_RGB32);
    // Starting from black shows that the call also writes the fill outside the part, since black
    // left over would differ from the painted picture. With the part wholly off the image, the
    // result is plain fill.
    stretched.fill(Qt::black);
    StretchImageOver(stretched, c.part, picture, c.from, fill, c.opacity);
    QImage painted(16, 12, QImage::Format_RGB32);
    painted.fill(fill);
    {
      QPainter painter(&painted);
      // Opacity runs from 0 to 255 in the cases and from 0 to 1 in the painter.
      painter.setOpacity(c.opacity / 255.0);
      painter.drawImage(c.part, picture, c.from);
    }
    int differing = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) differing += stretched.pixel(x, y) != painted.pixel(x, y);
    // No tolerance is given here, so changing how positions or blended colours are rounded breaks
    // this test.
    EXPECT_EQ(differing, 0) << c.what;
  }
}

}  // namespace
