#include "utils/BitmapRotation.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

namespace {

// A picture whose left half is red and right half green.
QImage TwoHalves(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::green);
  QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
  return image;
}

TEST(RotateBitmap, SquareOfTheDiagonalFilledWithTheBackColour) {
  const QImage result = RotateBitmap(TwoHalves(30, 40), clBlue, 0);
  ASSERT_EQ(result.size(), QSize(50, 50));
  EXPECT_EQ(result.format(), QImage::Format_RGB32);
  EXPECT_EQ(result.pixelColor(2, 2), QColor(Qt::blue));
  // Unrotated: placed at (10, 5), so its left column is x 10 and its top row y 5.
  EXPECT_EQ(result.pixelColor(10, 5), QColor(Qt::red));
  EXPECT_EQ(result.pixelColor(9, 5), QColor(Qt::blue));
  EXPECT_EQ(result.pixelColor(39, 44), QColor(Qt::green));
  EXPECT_EQ(result.pixelColor(40, 44), QColor(Qt::blue));
  EXPECT_EQ(result.pixelColor(39, 45), QColor(Qt::blue));
}

TEST(RotateBitmap, PositiveAngleTurnsClockwiseAboutTheCentre) {
  const QImage result = RotateBitmap(TwoHalves(40, 10), clBlue, std::numbers::pi / 2);
  const int side = result.width();
  ASSERT_EQ(side, 41);
  const int c = side / 2;
  // The left (red) half now points up, the right (green) half down.
  EXPECT_EQ(result.pixelColor(c, c - 12), QColor(Qt::red));
  EXPECT_EQ(result.pixelColor(c, c + 12), QColor(Qt::green));
  EXPECT_EQ(result.pixelColor(c - 12, c), QColor(Qt::blue));
  EXPECT_EQ(result.pixelColor(c + 12, c), QColor(Qt::blue));
}

TEST(RotateBitmap, NothingForEmptyOrUnboundedPictures) {
  EXPECT_TRUE(RotateBitmap(QImage(), clBlue, 0.5).isNull());
  EXPECT_TRUE(RotateBitmap(QImage(1, 100000, QImage::Format_RGB32), clBlue, 0.5).isNull());
  EXPECT_TRUE(RotateBitmap(TwoHalves(4, 4), clBlue, std::numeric_limits<double>::quiet_NaN()).isNull());
  EXPECT_FALSE(RotateBitmap(QImage(1, 1, QImage::Format_RGB32), clBlue, 0.5).isNull());
}

}  // namespace
