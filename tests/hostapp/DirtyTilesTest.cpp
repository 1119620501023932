// The tiles a drawing marks: every pixel within reach of a segment or inside
// a rectangle lies in a marked tile (worked out pixel by pixel here), no tile
// is marked farther than reach from what was drawn, and the spans cover the
// marked tiles and nothing else, cut to the frame.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "DirtyTiles.h"
#include "PreviewOverlay.h"
#include "PreviewView.h"
#include "TestSupport.h"
#include "host/EventsConst.h"

using namespace skylance;
using namespace skylance::app;

namespace {

constexpr QSize Frame(200, 150);  // tiles of 32: 7 x 5, the last ones cut

double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF d = b - a;
  const double length2 = QPointF::dotProduct(d, d);
  const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0;
  const QPointF q = a + d * t - p;
  return std::hypot(q.x(), q.y());
}

// The largest of the distances along x and along y from a point of the
// segment to the tile's square, least over the segment's points: the
// largest of two convex functions along the segment is convex, and a
// search by thirds finds its least.
double ChebyshevToTile(int column, int row, QPointF a, QPointF b) {
  const double left = column * DirtyTiles::Size, top = row * DirtyTiles::Size;
  auto at = [&](double t) {
    const QPointF p = a + (b - a) * t;
    const double dx = std::max({0.0, left - p.x(), p.x() - (left + DirtyTiles::Size)});
    const double dy = std::max({0.0, top - p.y(), p.y() - (top + DirtyTiles::Size)});
    return std::max(dx, dy);
  };
  double lo = 0, hi = 1;
  for (int k = 0; k < 200; ++k) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    (at(m1) <= at(m2) ? hi : lo) = at(m1) <= at(m2) ? m2 : m1;
  }
  return at((lo + hi) / 2);
}

std::set<std::pair<int, int>> MarkedTiles(const DirtyTiles& tiles) {
  std::set<std::pair<int, int>> marked;
  for (int row = 0; row < tiles.Rows(); ++row)
    for (int column = 0; column < tiles.Columns(); ++column)
      if (tiles.Marked(column, row)) marked.insert({column, row});
  return marked;
}

TEST(DirtyTiles, ASegmentMarksTheTilesWithinReachOfItAndNoOthers) {
  struct Case {
    const char* what;
    QPointF a, b;
    double reach;
  };
  const Case cases[] = {
      {"across", {-20, 40}, {260, 40}, 2},
      {"down", {100, 10}, {100, 140}, 3},
      {"slanting", {5, 145}, {195, 3}, 2},
      {"shallow, on a tile edge", {0, 64}, {199, 65}, 2.5},
      {"short, inside one tile", {40, 40}, {43, 44}, 2},
      {"a point", {70, 70}, {70, 70}, 2},
      {"from far off the frame", {-1e6, -5e5}, {120, 90}, 2},
      {"beside the frame", {-50, -50}, {-10, 300}, 2},
      {"on the last, cut tiles", {190, 100}, {199, 149}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirtyTiles tiles;
    tiles.Reset(Frame);
    tiles.MarkSegment(c.a, c.b, c.reach);
    const auto marked = MarkedTiles(tiles);
    for (int y = 0; y < Frame.height(); ++y) {
      for (int x = 0; x < Frame.width(); ++x) {
        if (DistanceToSegment(QPointF(x + 0.5, y + 0.5), c.a, c.b) <= c.reach) {
          ASSERT_TRUE(marked.count({x / DirtyTiles::Size, y / DirtyTiles::Size})) << x << ", " << y;
        }
      }
    }
    for (const auto& [column, row] : marked) EXPECT_LE(ChebyshevToTile(column, row, c.a, c.b), c.reach + 0.5) << column << ", " << row;
  }
}

TEST(DirtyTiles, RectanglesAndSpansAreCutToTheFrame) {
  DirtyTiles tiles;
  tiles.Reset(Frame);
  tiles.MarkRect(-10, -10, 5, 5);       // the first tile
  tiles.MarkRect(60, 33, 70, 34);       // two tiles of the second row
  tiles.MarkRect(100, 0, 90, 20);       // empty: nothing
  tiles.MarkRect(150, 140, 500, 400);   // the last row's last tiles
  tiles.MarkRect(210, 0, 300, 10);      // beside the frame: nothing
  tiles.MarkSegment({0, 0}, {std::numeric_limits<double>::quiet_NaN(), 5}, 2);  // not finite: nothing
  const std::set<std::pair<int, int>> expected{{0, 0}, {1, 1}, {2, 1}, {4, 4}, {5, 4}, {6, 4}};
  EXPECT_EQ(MarkedTiles(tiles), expected);
  const std::vector<QRect> spans = tiles.Spans();
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0], QRect(0, 0, 32, 32));
  EXPECT_EQ(spans[1], QRect(32, 32, 64, 32));
  EXPECT_EQ(spans[2], QRect(128, 128, 72, 22));  // three tiles side by side, cut at the frame's edges
  tiles.Reset(Frame);
  EXPECT_TRUE(tiles.Spans().empty());
}

// The layer drawn apart and laid over a picture comes out as the painter
// drawing straight onto it, frame after frame: nothing of an earlier frame
// is left in the layer.
TEST(PreviewOverlayLayer, LaidOverAPictureItIsThePathDrawnStraightOntoIt) {
  hostapp_test::App();
  PreviewOverlays overlays;
  auto send = [&](std::vector<TD3DVectorCamera> points, std::vector<TPreviewShape> shapes) {
    TevPreviewOverlay record{MakeGuid("{0A0B0C0D-1111-2222-3333-444455556666}"), uint32_t(shapes.size()),
                             uint32_t(points.size()), 0, 0, shapes.data(), points.data(), nullptr};
    ASSERT_TRUE(overlays.Take(record));
  };
  auto shape = [](uint32_t first, uint32_t count, TColor color, uint8_t style, uint8_t width) {
    TPreviewShape s{};
    s.FirstPoint = first;
    s.PointCount = count;
    s.Color = color;
    s.Style = style;
    s.Width = width;
    s.Label[0] = u'7';
    return s;
  };
  // A picture that is not one colour: a gradient of grey and alpha.
  QImage picture(320, 200, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qPremultiply(qRgba(x % 256, y, 90, 128 + y / 2)));
  CameraPose pose;
  pose.Position = {0, 30, -60};
  pose.Target = {0, 0, 0};
  const ViewProjection view(pose, QSizeF(picture.size()));
  PreviewOverlayLayer layer;
  struct Frame {
    std::vector<TD3DVectorCamera> points;
    std::vector<TPreviewShape> shapes;
  };
  const Frame frames[] = {
      {{{-30, 2, 0}, {0, 8, 10}, {30, 2, 0}, {5, 5, 5}}, {shape(0, 3, 0x0000FF, plsDashed, 2), shape(3, 1, 0x00FF00, plsSolid, 1)}},
      {{{-10, 0, -20}, {10, 0, 30}}, {shape(0, 2, 0xFF8000, plsSolid, 1)}},  // elsewhere: the first frame's lines must go
      {{{20, 3, 0}}, {shape(0, 1, 0x00FFFF, plsSolid, 3)}},
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    send(frames[i].points, frames[i].shapes);
    QImage expected = picture.copy();
    PreviewOverlayPainter straight;
    straight.Draw(expected, view, overlays, 0);
    QImage laid = picture.copy(), copy(picture.size(), picture.format());
    layer.Draw(picture.size(), view, overlays, 0);
    layer.Over(laid, copy);
    EXPECT_EQ(laid, copy);
    int worst = 0, differ = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb a = expected.pixel(x, y), b = laid.pixel(x, y);
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                                std::abs(qAlpha(a) - qAlpha(b))});
        worst = std::max(worst, d);
        differ += d > 0;
      }
    // Blends of 8 bits in another order round apart by a little.
    EXPECT_LE(worst, 3);
    EXPECT_NE(expected, picture);  // something was drawn
  }
}

}  // namespace
