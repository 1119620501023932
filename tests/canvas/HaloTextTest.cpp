/*
 * Sorts the pixels HaloTextImage paints into ink, halo beside ink and fully transparent, and
 * allows nothing else, so a smoothed, half-blended edge fails too. The picture's size and first
 * inked row are then held against the font's own metrics. Empty text and a null image cover the
 * case with nothing to draw.
 */
#include "canvas/HaloText.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

namespace {

// The colour is made opaque before comparing, so a partly covered pixel does not count as ink.
bool Inked(const QImage& image, int x, int y, QRgb ink) { return image.pixel(x, y) == (ink | 0xFF000000u); }

// Whether any of the eight pixels around (x, y) inside the image is ink.
bool TouchesInk(const QImage& image, int x, int y, QRgb ink) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if ((dx || dy) && image.rect().contains(x + dx, y + dy) && Inked(image, x + dx, y + dy, ink)) return true;
  return false;
}

TEST(HaloText, EveryPixelNextToTheInkIsHaloAndNoOtherIsDrawn) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(7);
  const QRgb ink = qRgb(200, 160, 0), halo = qRgb(20, 30, 40);
  for (const QString& text : {QStringLiteral("12 X Comet 25"), QStringLiteral("3. Над озером"), QStringLiteral("-40")}) {
    const QImage image = HaloTextImage(text, font, QColor(ink), QColor(halo));
    SCOPED_TRACE(text.toStdString());
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        // Ink is tested first, because an inked pixel with inked neighbours would otherwise be
        // expected to be halo.
        if (Inked(image, x, y, ink)) {
          ++inked;
          // The margin keeps every inked pixel off the image's edge, so its halo fits.
          EXPECT_TRUE(x > 0 && y > 0 && x < image.width() - 1 && y < image.height() - 1) << x << "," << y;
        } else if (TouchesInk(image, x, y, ink)) {
          EXPECT_EQ(p, halo | 0xFF000000u) << x << "," << y;
        } else {
          EXPECT_EQ(qAlpha(p), 0) << x << "," << y;
        }
      }
    // A blank picture would pass the loops above, so some ink is demanded.
    EXPECT_GT(inked, 10);
  }
}

TEST(HaloText, TheTextsLineBoxStartsOnePixelIn) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(7);
  // The search below looks for exact black, which smoothed strokes might not contain.
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  const QImage image = HaloTextImage(QStringLiteral("HH"), font, Qt::black, Qt::white, 2);
  // The 2 passed as last argument widens the picture but adds nothing to its height.
  EXPECT_EQ(image.width(), metrics.horizontalAdvance(QStringLiteral("HH")) + 2 + 2 * HaloTextMargin);
  EXPECT_EQ(image.height(), metrics.height() + 2 * HaloTextMargin);
  // The top of the capitals: the first inked row lies where the font puts it, one row down.
  int firstInked = -1;
  for (int y = 0; y < image.height() && firstInked < 0; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == qRgb(0, 0, 0)) {
        firstInked = y;
        break;
      }
  // The baseline lies one ascent below the margin, and the H rises from it by its own tight
  // height.
  EXPECT_EQ(firstInked, HaloTextMargin + metrics.ascent() - metrics.tightBoundingRect(QStringLiteral("H")).height());
}

TEST(HaloText, AnEmptyTextOrImageStaysEmpty) {
  const QImage image = HaloTextImage(QString(), QFont(), Qt::black, Qt::white);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) EXPECT_EQ(qAlpha(image.pixel(x, y)), 0);
  QImage none;
  AddOnePixelHalo(none, qRgb(1, 2, 3));
  EXPECT_TRUE(none.isNull());
}

}  // namespace
