#pragma once
// Thousands of one-pixel lines and small images per frame: written straight
// into the frame's pixels when the painter draws plainly on a 32-bit image
// (no transform, no clip, full opacity, source-over), through the painter
// otherwise. The raster painter spends microseconds of set-up on every line
// and image; the plan draws three lines and two images per product.

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <memory>
#include <vector>

// A small image kept with the list of its visible pixels, so that drawing it
// touches only those (text is mostly clear background).
struct TPixelSprite {
  struct Pixel {
    int16_t X;
    int16_t Y;
    QRgb Color;  // premultiplied
  };
  // Visible pixels next to each other in a row, all opaque or all not:
  // opaque runs are copied in one go.
  struct Run {
    int16_t X;
    int16_t Y;
    int16_t Length;
    bool Opaque;
    int32_t First;  // index of the run's first colour in Colors
  };
  // The lists of a sprite, shared by its copies: a copy costs two counts.
  struct TLists {
    std::vector<Pixel> Pixels;
    std::vector<Run> Runs;
    std::vector<QRgb> Colors;  // the colours of the runs, in order
  };
  QImage Image;  // premultiplied ARGB
  // Its size, kept beside it: asked for at every drawing, without a look
  // into the image's data.
  int Width = 0, Height = 0;
  std::shared_ptr<const TLists> Lists;

  const std::vector<Pixel>& Pixels() const { return Lists ? Lists->Pixels : NoLists().Pixels; }
  const std::vector<Run>& Runs() const { return Lists ? Lists->Runs : NoLists().Runs; }
  const std::vector<QRgb>& Colors() const { return Lists ? Lists->Colors : NoLists().Colors; }

 private:
  static const TLists& NoLists() {
    static const TLists none;
    return none;
  }
};

TPixelSprite MakePixelSprite(const QImage& image);

// Whether the painter draws plainly onto a 32-bit image: then the drawings
// below write the image's pixels themselves. Each of them is the one entry of
// its drawing, and draws through the painter otherwise.
bool CanDrawPixelsDirectly(const QPainter& painter);

// While one lives, every drawing below goes through the painter: a frame
// painted so is the reference the direct paths must match.
class TPainterOnly {
 public:
  TPainterOnly();
  ~TPainterOnly();
  TPainterOnly(const TPainterOnly&) = delete;
  TPainterOnly& operator=(const TPainterOnly&) = delete;
};

// While one lives, the drawings below write only the pixels within `area`,
// whose painter the caller clips to the same rectangle: a part of a frame
// painted again alone gets the pixels the whole frame has there. One at a
// time.
class TPixelWindow {
 public:
  explicit TPixelWindow(const QRect& area);
  ~TPixelWindow();
  TPixelWindow(const TPixelWindow&) = delete;
  TPixelWindow& operator=(const TPixelWindow&) = delete;
};

// The pixels of `image` that a drawing may write: all of them, or those
// within the living TPixelWindow.
QRect PixelDrawArea(const QImage& image);

// The pixels of the one-pixel line from A to B (both ends included) that
// lie within `area`, in the order a walk from A gives them: the same pixels
// as the walk of the whole line, however far outside its ends lie, so that
// a line cut by the frame's edge keeps its pixels when the frame moves.
// `visit` gets each pixel's x and y.
template <class Visit>
void WalkPixelLineWithin(QPoint a, QPoint b, const QRect& area, Visit&& visit);

// The ends of a one-pixel line clipped to an image of that size, or nothing
// when none of it shows.
std::optional<QLine> PixelLineEnds(const QLine& line, int width, int height);

// One-pixel solid lines, both ends included, clipped to the image (the
// pixels of the whole line that lie in it).
void DrawPixelLines(QPainter& painter, const QLine* lines, int count, QColor color);

// Solid rectangles in one colour (corners included, as QRect spans them),
// clipped to the image. Thin upright ones are written row by row together.
void FillPixelRects(QPainter& painter, const QRect* rects, int count, QColor color);

// A premultiplied ARGB image blended over the frame with its top-left at (x, y);
// an RGB32 image is copied.
void DrawPixelImage(QPainter& painter, int x, int y, const QImage& image);

// A sprite blended over the frame with its top-left at (x, y).
void DrawPixelSprite(QPainter& painter, int x, int y, const TPixelSprite& sprite);

// A sprite used as a coverage mask: `color` blended over the frame by the
// alpha of each sprite pixel (the sprite's own colours are ignored), as the
// painter writes text. One mask serves every colour of a label.
void DrawPixelSpriteTinted(QPainter& painter, int x, int y, const TPixelSprite& sprite, QColor color);

// The source pixel a stretched picture shows at target pixel `at`: the one
// under the pixel's centre, the picture's `part` (in target pixels) showing
// `from` (in source pixels); held within the source pixels [first, last].
int StretchedSourcePixel(int at, double partStart, double partLength, double fromStart, double fromLength,
                         int first, int last);

// The weight (0..255) an opaque picture gets when the painter draws it at
// opacity / 255: the painter keeps the opacity in 256ths, cut off, and
// blends at that times 255 / 256.
uint32_t PainterOpacityWeight(int32_t opacity);

// Fills `target` (32-bit, opaque) with `fill` and lays over it, at `opacity`
// (0..255), the part `from` of the opaque picture `source` stretched onto
// `part`: each target pixel whose centre lies in `part` takes its nearest
// source pixel. The pixels are those of the painter drawing the picture at
// that opacity; rows that show the same source row are copied.
void StretchImageOver(QImage& target, const QRectF& part, const QImage& source, const QRectF& from, QRgb fill,
                      int32_t opacity);

// The whole frame of `painter` written in one pass: `part` from `source`
// (from its pixel `from` on), everything else `color`.
void DrawPixelsWithBackground(QPainter& painter, QRect part, const QImage& source, QPoint from, QColor color);

// --- The line walk -----------------------------------------------------------

namespace pixel_line_detail {

// The steps of the walk, taken along the longer axis (`major` of them, `minor`
// on the other), that stay within [low, high] on the minor axis: the walk has
// moved floor((2 * minor * n + major) / (2 * major)) on the minor axis after n
// steps. first > last when there are none.
struct TStepRange {
  int64_t First;
  int64_t Last;
};
TStepRange MinorAxisSteps(int64_t major, int64_t minor, int64_t low, int64_t high);
// How far the walk has moved on the minor axis after `steps` steps.
int64_t MinorAfter(int64_t major, int64_t minor, int64_t steps);

}  // namespace pixel_line_detail

template <class Visit>
void WalkPixelLineWithin(QPoint a, QPoint b, const QRect& area, Visit&& visit) {
  using namespace pixel_line_detail;
  if (area.isEmpty()) return;
  const int64_t dx = std::llabs(int64_t(b.x()) - a.x()), dy = std::llabs(int64_t(b.y()) - a.y());
  const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  // The steps whose pixel lies within the area on each axis, as offsets from
  // A along the walk's direction on that axis.
  const auto offsets = [](int64_t from, int sign, int64_t low, int64_t high) {
    return sign > 0 ? std::pair<int64_t, int64_t>{low - from, high - from}
                    : std::pair<int64_t, int64_t>{from - high, from - low};
  };
  const auto [xLow, xHigh] = offsets(a.x(), sx, area.left(), area.right());
  const auto [yLow, yHigh] = offsets(a.y(), sy, area.top(), area.bottom());
  const auto [majorLow, majorHigh] = xMajor ? std::pair{xLow, xHigh} : std::pair{yLow, yHigh};
  const auto [minorLow, minorHigh] = xMajor ? std::pair{yLow, yHigh} : std::pair{xLow, xHigh};
  const TStepRange byMinor = MinorAxisSteps(major, minor, minorLow, minorHigh);
  const int64_t first = std::max({int64_t(0), majorLow, byMinor.First});
  const int64_t last = std::min({major, majorHigh, byMinor.Last});
  if (first > last) return;
  int64_t m = MinorAfter(major, minor, first);
  int64_t x = a.x() + sx * (xMajor ? first : m), y = a.y() + sy * (xMajor ? m : first);
  // The error term of the walk at that step, as it would stand had the walk
  // started at A: within [-2 * minor, 2 * major], whatever the step.
  const __int128 err128 = xMajor ? __int128(dx) - dy + __int128(dx) * m - __int128(dy) * first
                                 : __int128(dx) - dy + __int128(dx) * first - __int128(dy) * m;
  int64_t err = int64_t(err128);
  for (int64_t n = first; n <= last; ++n) {
    visit(int(x), int(y));
    const int64_t e2 = 2 * err;
    if (e2 >= -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}
