// What two recorded frames differ in, and the pixel drawings written within a
// part of the frame exactly as over the whole of it.

#include "canvas/FrameDamage.h"
#include "canvas/FrameRecorder.h"
#include "canvas/PixelDrawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Leaves named by a letter: the key is the letter, the rectangle one pixel
// row per letter so that a union tells which letters it came from.
std::vector<TFrameLeaf> Leaves(const std::string& letters) {
  std::vector<TFrameLeaf> leaves;
  for (char c : letters) leaves.push_back({uint64_t(c), QRect(int(c - 'a'), 0, 1, 1)});
  return leaves;
}

// The rectangle over the letters given.
QRect Over(const std::string& letters) {
  QRect r;
  for (char c : letters) r |= QRect(int(c - 'a'), 0, 1, 1);
  return r;
}

struct DamageCase {
  const char* name;
  std::string before, after;
  std::optional<std::string> damaged;  // nothing: the whole frame
};

class FrameDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FrameDamageTest, CoversWhatWasAddedOrDroppedAndRefusesAChangedOrder) {
  const DamageCase& c = GetParam();
  const std::optional<QRect> damage = FrameDamage(Leaves(c.before), Leaves(c.after));
  if (!c.damaged) {
    EXPECT_FALSE(damage.has_value());
    return;
  }
  ASSERT_TRUE(damage.has_value());
  EXPECT_EQ(*damage, Over(*c.damaged));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameDamageTest,
    ::testing::Values(DamageCase{"Same", "abcdef", "abcdef", ""},
                      DamageCase{"BothEmpty", "", "", ""},
                      DamageCase{"OneReplaced", "abcdef", "abxdef", "cx"},
                      DamageCase{"OneAdded", "abcdef", "abcxdef", "x"},
                      DamageCase{"OneDropped", "abcdef", "abdef", "c"},
                      DamageCase{"MovedToTheEnd", "abcdef", "abdefc", "c"},
                      DamageCase{"TwoApart", "abcdefgh", "abxdefgy", "chxy"},
                      DamageCase{"FromNothing", "", "abc", "abc"},
                      DamageCase{"ToNothing", "abc", "", "abc"},
                      DamageCase{"EqualKeysCountedOneByOne", "aab", "ab", "a"},
                      DamageCase{"TwoSwapped", "ab", "ba", "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameDamageManyTest, ManyChangesAreFoundByKeyAndAChangedOrderAmongThemIsRefused) {
  // More edits than the ordered comparison tries: every other drawing changed.
  std::vector<TFrameLeaf> before, after;
  for (int i = 0; i < 2000; ++i) {
    before.push_back({uint64_t(i), QRect(i, 0, 1, 1)});
    after.push_back({i % 2 == 0 ? uint64_t(i) : uint64_t(100000 + i), QRect(i, 1, 1, 1)});
  }
  after[1999].Bounds = QRect(1999, 5, 1, 1);
  const std::optional<QRect> damage = FrameDamage(before, after);
  ASSERT_TRUE(damage.has_value());
  EXPECT_EQ(*damage, QRect(QPoint(1, 0), QPoint(1999, 5)));

  // The kept drawings in another order: only the whole frame is right.
  std::swap(after[0], after[1998]);
  EXPECT_FALSE(FrameDamage(before, after).has_value());
}

TEST(GrowOverWholesTest, GrowsUntilEveryTouchedWholeIsInside) {
  const std::vector<QRect> wholes = {QRect(10, 10, 10, 10), QRect(18, 18, 10, 10), QRect(100, 100, 5, 5)};
  const auto covers = [](const std::vector<QRect>& rects, const QRect& r) {
    QRect united;
    for (const QRect& part : rects)
      if (part.intersects(r)) united |= part & r;
    return united == r;
  };
  // Touching the first reaches the second through it; the third stays out.
  const std::vector<QRect> grown = DisjointDamage({QRect(0, 0, 11, 11)}, wholes);
  EXPECT_TRUE(covers(grown, wholes[0]));
  EXPECT_TRUE(covers(grown, wholes[1]));
  for (const QRect& r : grown) EXPECT_FALSE(r.intersects(wholes[2]));
  for (const QRect& r : DisjointDamage({QRect(50, 50, 5, 5)}, wholes)) EXPECT_FALSE(r.intersects(wholes[0]));
  EXPECT_TRUE(DisjointDamage({QRect()}, wholes).empty());
}

// Whether no two rectangles overlap, and the pixels they cover.
bool Disjoint(const std::vector<QRect>& rects) {
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      if (rects[i].intersects(rects[j])) return false;
  return true;
}
bool Covers(const std::vector<QRect>& rects, const QRect& r) {
  QRegion region;
  for (const QRect& part : rects) region += part;
  return (QRegion(r) - region).isEmpty();
}

TEST(DisjointDamageTest, CoversThePartsAndEveryTouchedWholeWithoutOverlap) {
  const std::vector<QRect> parts = {QRect(10, 10, 20, 5), QRect(25, 12, 30, 30), QRect(300, 300, 2, 2)};
  // The first whole touches a part and leads on to the second; the third is apart.
  const std::vector<QRect> wholes = {QRect(50, 40, 60, 10), QRect(100, 45, 10, 100), QRect(500, 500, 20, 20)};
  const std::vector<QRect> damage = DisjointDamage(parts, wholes);
  EXPECT_TRUE(Disjoint(damage));
  for (const QRect& r : parts) EXPECT_TRUE(Covers(damage, r));
  EXPECT_TRUE(Covers(damage, wholes[0]));
  EXPECT_TRUE(Covers(damage, wholes[1]));
  EXPECT_FALSE(Covers(damage, wholes[2]));
  // Kept in tiles: a line's pieces along a diagonal give few rectangles.
  std::vector<QRect> diagonal;
  for (int i = 0; i < 40; ++i) diagonal.push_back(QRect(10 + 12 * i, 7 + 9 * i, 13, 10));
  const std::vector<QRect> tiles = DisjointDamage(diagonal, {});
  EXPECT_TRUE(Disjoint(tiles));
  for (const QRect& r : diagonal) EXPECT_TRUE(Covers(tiles, r));
  EXPECT_LT(tiles.size(), 30u);
  // Beyond the most rectangles asked for: their bounding one.
  EXPECT_EQ(DisjointDamage(diagonal, {}, 3).size(), 1u);
}

// --- Pixel drawings within a part of the frame ---------------------------------

QImage Frame() {
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, 90));
  return image;
}

TPixelSprite Sprite() {
  QImage image(9, 7, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(250, 20, 20), 1.5));
  p.setBrush(QColor(20, 200, 40, 160));
  p.drawEllipse(QRectF(0.5, 0.5, 8, 6));
  p.end();
  return MakePixelSprite(image);
}

using TDrawing = void (*)(QImage&, const QRect*);

void Lines(QImage& f, const QRect* clip) {
  const QLine lines[] = {{-20, 3, 80, 40}, {5, 5, 60, 9}, {30, 47, 31, -10}, {2, 40, 2, 40}};
  if (clip)
    DrawPixelLinesOnImage(f, lines, 4, qRgb(255, 255, 0), *clip);
  else
    DrawPixelLinesOnImage(f, lines, 4, qRgb(255, 255, 0));
}
// The same lines walked in pieces of a few steps each (as a recorded frame
// keeps a long line), every octant and both ends off the frame among them.
void LinePieces(QImage& f, const QRect* clip) {
  const QLine lines[] = {{-20, 3, 80, 40}, {5, 5, 60, 9}, {30, 47, 31, -10}, {2, 40, 2, 40}, {60, 2, 3, 20},
                         {50, 45, 40, 1}, {10, 30, 63, 30}, {33, 0, 33, 47}, {0, 47, 47, 0}};
  for (const QLine& line : lines) {
    if (!clip) {
      DrawPixelLinesOnImage(f, &line, 1, qRgb(255, 255, 0));
      continue;
    }
    const std::optional<QLine> ends = PixelLineEnds(line, f.width(), f.height());
    if (!ends) continue;
    const int64_t steps = std::max(std::abs(ends->dx()), std::abs(ends->dy()));
    for (int64_t i = 0; i <= steps; i += 5)
      DrawPixelLineStepsOnImage(f, *ends, qRgb(255, 255, 0), *clip, i, std::min<int64_t>(steps, i + 4));
  }
}
void Sprites(QImage& f, const QRect* clip) {
  static const TPixelSprite sprite = Sprite();
  for (QPoint at : {QPoint(-3, -2), QPoint(20, 20), QPoint(58, 44), QPoint(27, 13)}) {
    if (clip) {
      DrawPixelSpriteOnImage(f, at.x(), at.y(), sprite, *clip);
      DrawPixelSpriteTintedOnImage(f, at.x() + 3, at.y() + 2, sprite, qRgb(0, 0, 255), *clip);
    } else {
      DrawPixelSpriteOnImage(f, at.x(), at.y(), sprite);
      DrawPixelSpriteTintedOnImage(f, at.x() + 3, at.y() + 2, sprite, qRgb(0, 0, 255));
    }
  }
}
void Rects(QImage& f, const QRect* clip) {
  const QRect rects[] = {QRect(3, 3, 30, 4), QRect(10, 0, 1, 48), QRect(40, 10, -8, 20)};
  if (clip)
    FillPixelRectsOnImage(f, rects, 3, qRgb(9, 9, 9), *clip);
  else
    FillPixelRectsOnImage(f, rects, 3, qRgb(9, 9, 9));
}
void Images(QImage& f, const QRect* clip) {
  const TPixelSprite sprite = Sprite();
  if (clip)
    DrawPixelImageOnImage(f, 25, 30, sprite.Image, *clip);
  else
    DrawPixelImageOnImage(f, 25, 30, sprite.Image);
}
void Background(QImage& f, const QRect* clip) {
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(qRgb(1, 2, 3));
  picture.setPixel(4, 4, qRgb(200, 0, 0));
  if (clip)
    CopyPixelsWithBackground(f, QRect(10, 8, 30, 20), picture, QPoint(0, 0), qRgb(77, 77, 77), *clip);
  else
    CopyPixelsWithBackground(f, QRect(10, 8, 30, 20), picture, QPoint(0, 0), qRgb(77, 77, 77));
}

struct ClipCase {
  const char* name;
  TDrawing draw;
};

class ClippedPixelDrawingTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClippedPixelDrawingTest, WritesWithinThePartExactlyWhatTheWholeFrameGetsAndNothingElse) {
  const QImage before = Frame();
  QImage whole = before;
  GetParam().draw(whole, nullptr);
  for (const QRect clip : {QRect(0, 0, 64, 48), QRect(10, 5, 20, 17), QRect(0, 0, 1, 1), QRect(50, 30, 30, 30),
                           QRect(-5, -5, 12, 70), QRect(29, 0, 3, 48)}) {
    QImage part = before;
    GetParam().draw(part, &clip);
    const QRect inside = clip & before.rect();
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x) {
        const QRgb expected = inside.contains(x, y) ? whole.pixel(x, y) : before.pixel(x, y);
        ASSERT_EQ(part.pixel(x, y), expected) << "clip " << clip.x() << "," << clip.y() << " " << clip.width()
                                              << "x" << clip.height() << " at " << x << "," << y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, ClippedPixelDrawingTest,
                         ::testing::Values(ClipCase{"Lines", Lines}, ClipCase{"LinePieces", LinePieces},
                                           ClipCase{"Sprites", Sprites},
                                           ClipCase{"Rects", Rects}, ClipCase{"Image", Images},
                                           ClipCase{"Background", Background}),
                         [](const auto& info) { return std::string(info.param.name); });

// A recording keeps each picture once however often it is drawn: hundreds of
// pictures, each drawn in two places, replay as they were drawn, and so
// does a picture without a serial.
TEST(FrameRecorderTest, PicturesDrawnManyTimesReplayAsDrawn) {
  std::vector<TPixelSprite> sprites;
  for (int i = 0; i < 300; ++i) {
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(i % 256, (i * 7) % 256, 255 - i % 256));
    image.setPixel(1, 1, 0);
    sprites.push_back(MakePixelSprite(image));
  }
  TPixelSprite unnamed = sprites[3];
  unnamed.Serial = 0;
  const auto draw = [&](QPainter& painter) {
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < int(sprites.size()); ++i)
        DrawPixelSprite(painter, (i % 30) * 3 + round, (i / 30) * 3 + round * 40, sprites[size_t(i)]);
    DrawPixelSprite(painter, 95, 75, unnamed);
  };
  QImage direct(100, 80, QImage::Format_RGB32), replayed(100, 80, QImage::Format_RGB32), scratch;
  direct.fill(Qt::white);
  replayed.fill(Qt::white);
  {
    QPainter painter(&direct);
    draw(painter);
  }
  TFrameRecorder recorder;
  for (int frame = 0; frame < 2; ++frame) {  // the second reuses the storage of the first
    recorder.Begin(direct.size());
    {
      QPainter painter(&recorder);
      draw(painter);
    }
    recorder.Finish();
  }
  ASSERT_TRUE(recorder.Replayable());
  recorder.Replay(replayed, {replayed.rect()}, [](QPainter&, const TFrameOwner&) {}, scratch);
  EXPECT_EQ(replayed, direct);
}

}  // namespace
