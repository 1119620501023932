#include "canvas/PixelDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

QImage* DirectTarget(QPainter& painter) {
  if (!CanDrawPixelsDirectly(painter)) return nullptr;
  return static_cast<QImage*>(painter.device());
}

// The area of the living pixel window, if one lives.
std::optional<QRect> ActiveWindow;

bool PlainState(const QPainter& painter) {
  // A clip is plain when it is the pixel window's: the drawings keep to it.
  return painter.worldTransform().isIdentity() && (!painter.hasClipping() || ActiveWindow) &&
         painter.opacity() == 1.0 &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Liang-Barsky: the part of the segment within [0, w-1] x [0, h-1], in reals.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double w, double h) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, w - 1 - x0, y0, h - 1 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  const double bx = x0 + t1 * dx, by = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  x1 = bx;
  y1 = by;
  return true;
}

// The frame's pixels, asked for once per call rather than once per line.
struct TPixelTarget {
  uchar* Bits;
  qsizetype Stride;
  int Width;
  int Height;
};

TPixelTarget PixelTargetOf(QImage& image) { return {image.bits(), image.bytesPerLine(), image.width(), image.height()}; }

// floor(a / b) and ceil(a / b) for b > 0.
__int128 FloorDiv(__int128 a, __int128 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
__int128 CeilDiv(__int128 a, __int128 b) { return -FloorDiv(-a, b); }

int64_t ClampedTo64(__int128 v) {
  constexpr __int128 high = INT64_MAX, low = INT64_MIN;
  return int64_t(v > high ? high : v < low ? low : v);
}

// Bresenham from A to B, both ends included; every pixel lies in the image.
void PixelLineInside(const TPixelTarget& target, int ax, int ay, int bx, int by, QRgb color) {
  const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  int err = dx + dy;
  const qsizetype step = sy * (target.Stride / qsizetype(sizeof(QRgb)));
  QRgb* at = reinterpret_cast<QRgb*>(target.Bits + ay * target.Stride) + ax;
  for (;;) {
    *at = color;
    if (ax == bx && ay == by) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += sx;
      at += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sy;
      at += step;
    }
  }
}

void PixelLine(const TPixelTarget& target, const QRect& area, const QLine& line, QRgb color) {
  // Most lines lie wholly in the frame: no checks.
  if (area.contains(line.p1()) && area.contains(line.p2()))
    return PixelLineInside(target, line.x1(), line.y1(), line.x2(), line.y2(), color);
  WalkPixelLineWithin(line.p1(), line.p2(), area, [&target, color](int x, int y) {
    reinterpret_cast<QRgb*>(target.Bits + qsizetype(y) * target.Stride)[x] = color;
  });
}

// x / 255 for x in 0..255*255, rounded.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Premultiplied source over an opaque destination.
inline QRgb BlendOver(QRgb src, QRgb dst) {
  const uint32_t inv = 255 - qAlpha(src);
  const uint32_t r = qRed(src) + Div255(qRed(dst) * inv);
  const uint32_t g = qGreen(src) + Div255(qGreen(dst) * inv);
  const uint32_t b = qBlue(src) + Div255(qBlue(dst) * inv);
  return 0xFF000000u | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// Most runs are a few pixels (the strokes of small text): copied in place
// rather than through a call of memcpy.
inline void CopyPixels(QRgb* dst, const QRgb* src, int count) {
  switch (count) {
    case 16: dst[15] = src[15]; [[fallthrough]];
    case 15: dst[14] = src[14]; [[fallthrough]];
    case 14: dst[13] = src[13]; [[fallthrough]];
    case 13: dst[12] = src[12]; [[fallthrough]];
    case 12: dst[11] = src[11]; [[fallthrough]];
    case 11: dst[10] = src[10]; [[fallthrough]];
    case 10: dst[9] = src[9]; [[fallthrough]];
    case 9: dst[8] = src[8]; [[fallthrough]];
    case 8: dst[7] = src[7]; [[fallthrough]];
    case 7: dst[6] = src[6]; [[fallthrough]];
    case 6: dst[5] = src[5]; [[fallthrough]];
    case 5: dst[4] = src[4]; [[fallthrough]];
    case 4: dst[3] = src[3]; [[fallthrough]];
    case 3: dst[2] = src[2]; [[fallthrough]];
    case 2: dst[1] = src[1]; [[fallthrough]];
    case 1: dst[0] = src[0]; [[fallthrough]];
    case 0: return;
    default: std::memcpy(dst, src, size_t(count) * sizeof(QRgb));
  }
}

}  // namespace

std::optional<QLine> PixelLineEnds(const QLine& line, int width, int height) {
  const auto inside = [width, height](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
  // Most lines lie wholly in the frame: no clipping.
  if (inside(line.x1(), line.y1()) && inside(line.x2(), line.y2())) return line;
  double x0 = line.x1(), y0 = line.y1(), x1 = line.x2(), y1 = line.y2();
  if (!ClipSegment(x0, y0, x1, y1, width, height)) return std::nullopt;
  const QLine ends(int(std::lround(x0)), int(std::lround(y0)), int(std::lround(x1)), int(std::lround(y1)));
  // The clipped ends are within the frame up to rounding; the walk between
  // them then is too.
  if (!inside(ends.x1(), ends.y1()) || !inside(ends.x2(), ends.y2())) return std::nullopt;
  return ends;
}

namespace pixel_line_detail {

int64_t MinorAfter(int64_t major, int64_t minor, int64_t steps) {
  if (major <= 0) return 0;
  return ClampedTo64(FloorDiv(__int128(2) * minor * steps + major, __int128(2) * major));
}

TStepRange MinorAxisSteps(int64_t major, int64_t minor, int64_t low, int64_t high) {
  if (low > high) return {1, 0};
  if (minor <= 0 || major <= 0) {
    // The walk stays on its first row or column.
    if (low <= 0 && high >= 0) return {INT64_MIN, INT64_MAX};
    return {1, 0};
  }
  const __int128 twoMinor = __int128(2) * minor;
  const int64_t first = ClampedTo64(CeilDiv(__int128(2) * major * low - major, twoMinor));
  const int64_t last = ClampedTo64(CeilDiv(__int128(2) * major * (__int128(high) + 1) - major, twoMinor) - 1);
  return {first, last};
}

}  // namespace pixel_line_detail

TPixelWindow::TPixelWindow(const QRect& area) { ActiveWindow = area; }

TPixelWindow::~TPixelWindow() { ActiveWindow.reset(); }

QRect PixelDrawArea(const QImage& image) { return ActiveWindow ? image.rect() & *ActiveWindow : image.rect(); }

namespace {

// Painter-only scopes alive. The canvases paint on the GUI thread only, as
// the pixel window above assumes too. Not thread_local: in a plug-in loaded
// and unloaded at run time a thread-local is dynamic TLS, which the leak
// checker of the sanitizer build walks after the library is gone, and dies.
int PainterOnlyScopes = 0;

}  // namespace

TPainterOnly::TPainterOnly() { ++PainterOnlyScopes; }

TPainterOnly::~TPainterOnly() { --PainterOnlyScopes; }

bool CanDrawPixelsDirectly(const QPainter& painter) {
  if (PainterOnlyScopes > 0) return false;
  QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Image) return false;
  const auto* image = static_cast<const QImage*>(device);
  if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
    return false;
  return PlainState(painter);
}

TPixelSprite MakePixelSprite(const QImage& image) {
  TPixelSprite sprite;
  sprite.Image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  sprite.Width = sprite.Image.width();
  sprite.Height = sprite.Image.height();
  auto lists = std::make_shared<TPixelSprite::TLists>();
  const int w = std::min(sprite.Image.width(), 32767), h = std::min(sprite.Image.height(), 32767);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(sprite.Image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb color = row[x];
      if (qAlpha(color) == 0) continue;
      lists->Pixels.push_back({int16_t(x), int16_t(y), color});
      const bool opaque = qAlpha(color) == 255;
      TPixelSprite::Run* last = lists->Runs.empty() ? nullptr : &lists->Runs.back();
      if (last && last->Y == y && last->X + last->Length == x && last->Opaque == opaque)
        ++last->Length;
      else
        lists->Runs.push_back({int16_t(x), int16_t(y), 1, opaque, int32_t(lists->Colors.size())});
      lists->Colors.push_back(color);
    }
  }
  sprite.Lists = std::move(lists);
  return sprite;
}


namespace {

// Lines given whole, clipped here.
void PixelLinesOnImage(QImage& target, const QLine* lines, int count, QRgb color) {
  const TPixelTarget pixels = PixelTargetOf(target);
  const QRect area = PixelDrawArea(target);
  for (int i = 0; i < count; ++i) PixelLine(pixels, area, lines[i], color | 0xFF000000u);
}

void PixelImageOnImage(QImage& target, int x, int y, const QImage& image) {
  const QRect frame = PixelDrawArea(target);
  const bool opaque = image.format() == QImage::Format_RGB32;
  const QImage source = opaque || image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int64_t left = std::max<int64_t>(frame.left(), x), top = std::max<int64_t>(frame.top(), y);
  const int64_t right = std::min<int64_t>(int64_t(frame.right()) + 1, int64_t(x) + source.width());
  const int64_t bottom = std::min<int64_t>(int64_t(frame.bottom()) + 1, int64_t(y) + source.height());
  if (left >= right || top >= bottom) return;
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  const uchar* sourceBits = source.constBits();
  const qsizetype sourceStride = source.bytesPerLine();
  for (int64_t ty = top; ty < bottom; ++ty) {
    auto* dst = reinterpret_cast<QRgb*>(bits + ty * stride);
    const auto* src = reinterpret_cast<const QRgb*>(sourceBits + (ty - y) * sourceStride) - x;
    if (opaque) {
      for (int64_t tx = left; tx < right; ++tx) dst[tx] = src[tx] | 0xFF000000u;
      continue;
    }
    for (int64_t tx = left; tx < right; ++tx) {
      const QRgb p = src[tx];
      const uint32_t a = qAlpha(p);
      if (a == 0) continue;
      dst[tx] = a == 255 ? p : BlendOver(p, dst[tx]);
    }
  }
}

// Whether the sprite at (x, y) lies wholly within `area`.
bool SpriteWithin(int x, int y, const TPixelSprite& sprite, const QRect& area) {
  return x >= area.left() && y >= area.top() && int64_t(x) + sprite.Width <= int64_t(area.right()) + 1 &&
         int64_t(y) + sprite.Height <= int64_t(area.bottom()) + 1;
}

bool SpriteMisses(int x, int y, const TPixelSprite& sprite, const QRect& area) {
  return int64_t(x) > area.right() || int64_t(y) > area.bottom() || int64_t(x) + sprite.Width <= area.left() ||
         int64_t(y) + sprite.Height <= area.top();
}

void PixelSpriteOnImage(QImage& target, int x, int y, const TPixelSprite& sprite) {
  const QRect frame = PixelDrawArea(target);
  if (frame.isEmpty() || SpriteMisses(x, y, sprite, frame)) return;
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  const auto put = [](QRgb& dst, QRgb color) { dst = qAlpha(color) == 255 ? color : BlendOver(color, dst); };
  if (SpriteWithin(x, y, sprite, frame)) {
    // Wholly in the frame, as nearly every sprite is: no checks per pixel.
    uchar* origin = bits + y * stride + qsizetype(x) * 4;
    const QRgb* colors = sprite.Colors().data();
    for (const TPixelSprite::Run& run : sprite.Runs()) {
      QRgb* dst = reinterpret_cast<QRgb*>(origin + run.Y * stride) + run.X;
      const QRgb* src = colors + run.First;
      if (run.Opaque) {
        CopyPixels(dst, src, run.Length);
      } else {
        for (int i = 0; i < run.Length; ++i) dst[i] = BlendOver(src[i], dst[i]);
      }
    }
    return;
  }
  for (const TPixelSprite::Pixel& p : sprite.Pixels()) {
    const int64_t tx = int64_t(x) + p.X, ty = int64_t(y) + p.Y;
    if (tx < frame.left() || ty < frame.top() || tx > frame.right() || ty > frame.bottom()) continue;
    put(reinterpret_cast<QRgb*>(bits + ty * stride)[tx], p.Color);
  }
}


// x * a + y * b per channel, a + b = 255, rounded as the painter does it
// (two channels at a time).
inline QRgb Interpolate255(QRgb x, uint32_t a, QRgb y, uint32_t b) {
  uint32_t t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
  t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
  t &= 0xff00ff;
  x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
  x = x + ((x >> 8) & 0xff00ff) + 0x800080;
  x &= 0xff00ff00;
  return x | t;
}

// `color` (opaque) over an opaque destination with coverage `alpha`.
inline QRgb Tint(QRgb color, uint32_t alpha, QRgb dst) {
  if (alpha == 255) return color;
  return Interpolate255(color, alpha, dst, 255 - alpha) | 0xFF000000u;
}


void PixelSpriteTintedOnImage(QImage& target, int x, int y, const TPixelSprite& sprite, QRgb color) {
  color |= 0xFF000000u;
  const QRect frame = PixelDrawArea(target);
  if (frame.isEmpty() || SpriteMisses(x, y, sprite, frame)) return;
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  if (SpriteWithin(x, y, sprite, frame)) {
    // Wholly in the frame, as nearly every label is: by runs, no checks per pixel.
    uchar* origin = bits + y * stride + qsizetype(x) * 4;
    const QRgb* colors = sprite.Colors().data();
    for (const TPixelSprite::Run& run : sprite.Runs()) {
      QRgb* dst = reinterpret_cast<QRgb*>(origin + run.Y * stride) + run.X;
      if (run.Opaque) {
        std::fill(dst, dst + run.Length, color);
        continue;
      }
      const QRgb* src = colors + run.First;
      for (int i = 0; i < run.Length; ++i) dst[i] = Tint(color, qAlpha(src[i]), dst[i]);
    }
    return;
  }
  for (const TPixelSprite::Pixel& p : sprite.Pixels()) {
    const int64_t tx = int64_t(x) + p.X, ty = int64_t(y) + p.Y;
    if (tx < frame.left() || ty < frame.top() || tx > frame.right() || ty > frame.bottom()) continue;
    QRgb& dst = reinterpret_cast<QRgb*>(bits + ty * stride)[tx];
    dst = Tint(color, qAlpha(p.Color), dst);
  }
}

void PixelRectsOnImage(QImage& target, const QRect* rects, int count, QRgb color) {
  color |= 0xFF000000u;
  const QRect frame = PixelDrawArea(target);
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  // Upright lines one pixel wide are gathered and written by rows, so the
  // frame's memory is walked once instead of once per line.
  std::vector<QRect> thin;
  for (int i = 0; i < count; ++i) {
    const QRect r = rects[i].normalized() & frame;
    if (r.isEmpty()) continue;
    if (r.width() == 1) {
      thin.push_back(r);
      continue;
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
      std::fill(row + r.left(), row + r.right() + 1, color);
    }
  }
  if (thin.empty()) return;
  int top = thin.front().top(), bottom = thin.front().bottom();
  for (const QRect& r : thin) {
    top = std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
  }
  for (int y = top; y <= bottom; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
    for (const QRect& r : thin)
      if (y >= r.top() && y <= r.bottom()) row[r.left()] = color;
  }
}

// The whole target: `part` from `source` (from its pixel `from` on),
// everything else `color`.
void PixelsWithBackgroundOnImage(QImage& target, QRect part, const QImage& source, QPoint from, QRgb color) {
  color |= 0xFF000000u;
  const QRect frame = PixelDrawArea(target);
  if (frame.isEmpty()) return;
  // The part as far as it lies in both images; the rest is background.
  const QPoint shift = from - part.topLeft();  // target pixel + shift = source pixel
  part = part & frame & source.rect().translated(-shift);
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  const int left = frame.left(), right = frame.right() + 1;
  for (int y = frame.top(); y <= frame.bottom(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
    if (part.isEmpty() || y < part.top() || y > part.bottom()) {
      std::fill(row + left, row + right, color);
      continue;
    }
    std::fill(row + left, row + part.left(), color);
    const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y + shift.y())) + part.left() + shift.x();
    std::memcpy(row + part.left(), src, size_t(part.width()) * sizeof(QRgb));
    std::fill(row + part.right() + 1, row + right, color);
  }
}

}  // namespace


int StretchedSourcePixel(int at, double partStart, double partLength, double fromStart, double fromLength,
                         int first, int last) {
  if (!(partLength > 0)) return first;
  const double source = fromStart + (at + 0.5 - partStart) * (fromLength / partLength);
  if (!(source >= first)) return first;  // also a NaN of an empty part
  if (!(source < last)) return last;
  return int(source);
}

uint32_t PainterOpacityWeight(int32_t opacity) {
  const int32_t in256ths = int32_t(std::clamp(opacity, 0, 255) / 255.0 * 256);
  return uint32_t(in256ths * 255) >> 8;
}

void StretchImageOver(QImage& target, const QRectF& part, const QImage& picture, const QRectF& from, QRgb fill,
                      int32_t opacity) {
  fill |= 0xFF000000u;
  // The target pixels whose centres lie in the part.
  const auto firstCentre = [](double edge, int size) {
    return std::isnan(edge) ? 0 : int(std::clamp(std::ceil(edge - 0.5), 0.0, double(size)));
  };
  const int left = firstCentre(part.left(), target.width()), right = firstCentre(part.right(), target.width());
  const int top = firstCentre(part.top(), target.height()), bottom = firstCentre(part.bottom(), target.height());
  if (picture.isNull() || from.isEmpty() || left >= right || top >= bottom) {
    target.fill(fill);
    return;
  }
  const QImage source =
      picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  const int sourceRight = source.width() - 1, sourceBottom = source.height() - 1;
  std::vector<int> columns(size_t(right - left));
  for (int x = left; x < right; ++x)
    columns[size_t(x - left)] =
        StretchedSourcePixel(x, part.left(), part.width(), from.left(), from.width(), 0, sourceRight);
  // Target columns that show source columns one after the other, copied in
  // one go (a picture stretched a little shows long runs of them).
  struct TRun {
    int X, Column, Length;
  };
  std::vector<TRun> runs;
  for (int x = left; x < right; ++x) {
    const int column = columns[size_t(x - left)];
    if (!runs.empty() && runs.back().Column + runs.back().Length == column && runs.back().X + runs.back().Length == x)
      ++runs.back().Length;
    else
      runs.push_back({x, column, 1});
  }
  const uint32_t a = PainterOpacityWeight(opacity);
  std::vector<QRgb> blended(a == 255 ? 0 : size_t(source.width()));
  const int lowColumn = std::min(columns.front(), columns.back());
  const int highColumn = std::max(columns.front(), columns.back());
  const int width = target.width();
  int previousRow = -1;
  for (int y = 0; y < target.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(target.scanLine(y));
    if (y < top || y >= bottom) {
      std::fill(row, row + width, fill);
      continue;
    }
    // The fill only beside the picture: each pixel is written once.
    std::fill(row, row + left, fill);
    std::fill(row + right, row + width, fill);
    const int sourceRow =
        StretchedSourcePixel(y, part.top(), part.height(), from.top(), from.height(), 0, sourceBottom);
    if (sourceRow == previousRow) {
      std::memcpy(row + left, reinterpret_cast<const QRgb*>(target.constScanLine(y - 1)) + left,
                  size_t(right - left) * sizeof(QRgb));
      continue;
    }
    previousRow = sourceRow;
    const QRgb* pixels = reinterpret_cast<const QRgb*>(source.constScanLine(sourceRow));
    if (a != 255) {
      // Each source pixel of the row blended once, however often it shows.
      for (int c = lowColumn; c <= highColumn; ++c)
        blended[size_t(c)] = Interpolate255(pixels[c], a, fill, 255 - a) | 0xFF000000u;
      pixels = blended.data();
    }
    // An RGB32 image holds its pixels opaque, and so does the blended row.
    for (const TRun& run : runs) CopyPixels(row + run.X, pixels + run.Column, run.Length);
  }
}

void DrawPixelLines(QPainter& painter, const QLine* lines, int count, QColor color) {
  if (count <= 0) return;
  if (QImage* target = DirectTarget(painter)) return PixelLinesOnImage(*target, lines, count, color.rgb());
  painter.setPen(QPen(color, 1, Qt::SolidLine));
  painter.drawLines(lines, count);
}

void FillPixelRects(QPainter& painter, const QRect* rects, int count, QColor color) {
  if (QImage* target = DirectTarget(painter)) return PixelRectsOnImage(*target, rects, count, color.rgb());
  for (int i = 0; i < count; ++i) painter.fillRect(rects[i], color);
}

void DrawPixelImage(QPainter& painter, int x, int y, const QImage& image) {
  if (QImage* target = DirectTarget(painter)) return PixelImageOnImage(*target, x, y, image);
  painter.drawImage(x, y, image);
}

void DrawPixelSprite(QPainter& painter, int x, int y, const TPixelSprite& sprite) {
  if (QImage* target = DirectTarget(painter)) return PixelSpriteOnImage(*target, x, y, sprite);
  painter.drawImage(x, y, sprite.Image);
}

void DrawPixelSpriteTinted(QPainter& painter, int x, int y, const TPixelSprite& sprite, QColor color) {
  if (QImage* target = DirectTarget(painter)) return PixelSpriteTintedOnImage(*target, x, y, sprite, color.rgb());
  // The painter's way: the colour cut out by the mask, then drawn.
  QImage tinted(sprite.Image.size(), QImage::Format_ARGB32_Premultiplied);
  tinted.fill(QColor(color.red(), color.green(), color.blue()));
  {
    QPainter cut(&tinted);
    cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    cut.drawImage(0, 0, sprite.Image);
  }
  painter.drawImage(x, y, tinted);
}

void DrawPixelsWithBackground(QPainter& painter, QRect part, const QImage& source, QPoint from, QColor color) {
  if (QImage* target = DirectTarget(painter)) return PixelsWithBackgroundOnImage(*target, part, source, from, color.rgb());
  const QPaintDevice* device = painter.device();
  painter.fillRect(QRect(0, 0, device->width(), device->height()), color);
  painter.drawImage(part, source, QRect(from, part.size()));
}
