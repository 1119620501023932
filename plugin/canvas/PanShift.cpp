#include "canvas/PanShift.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// `value` when it lies within the tolerance of a whole number of pixels.
std::optional<int> WholePixels(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::nearbyint(value);
  if (std::fabs(value - whole) > PanShiftTolerancePixels || std::fabs(whole) > 1 << 30) return std::nullopt;
  return int(whole);
}

}  // namespace

std::optional<QPoint> WholePixelShift(const TViewTransform& drawn, const TViewTransform& now) {
  if (drawn.ZoomX != now.ZoomX || drawn.ZoomY != now.ZoomY || !(drawn.Vector == now.Vector) ||
      drawn.Width != now.Width || drawn.Height != now.Height || drawn.Rotate != 0 || now.Rotate != 0)
    return std::nullopt;
  // With no turn a world point goes to (P - Center) * Zoom * Vector + half
  // the size: moving the centre by d moves every pixel by -d * Zoom * Vector.
  const auto x = WholePixels((double(drawn.Center.X) - double(now.Center.X)) * double(now.ZoomX) * now.Vector.X);
  const auto y = WholePixels((double(drawn.Center.Y) - double(now.Center.Y)) * double(now.ZoomY) * now.Vector.Y);
  if (!x || !y) return std::nullopt;
  if (std::abs(*x) >= now.Width || std::abs(*y) >= now.Height) return std::nullopt;
  return QPoint(*x, *y);
}

std::vector<QRect> ExposedStrips(QSize size, QPoint shift) {
  std::vector<QRect> strips;
  const int w = size.width(), h = size.height();
  if (w <= 0 || h <= 0) return strips;
  const int dx = shift.x(), dy = shift.y();
  if (std::abs(dx) >= w || std::abs(dy) >= h) {
    strips.push_back(QRect(0, 0, w, h));
    return strips;
  }
  // The picture moved right leaves the columns on the left empty, and so on.
  if (dx > 0) strips.push_back(QRect(0, 0, dx, h));
  if (dx < 0) strips.push_back(QRect(w + dx, 0, -dx, h));
  const int left = dx > 0 ? dx : 0;
  const int width = w - std::abs(dx);
  if (dy > 0) strips.push_back(QRect(left, 0, width, dy));
  if (dy < 0) strips.push_back(QRect(left, h + dy, width, -dy));
  return strips;
}

void ShiftImagePixels(QImage& image, QPoint shift) {
  const int w = image.width(), h = image.height(), dx = shift.x(), dy = shift.y();
  if (image.depth() != 32 || (dx == 0 && dy == 0) || std::abs(dx) >= w || std::abs(dy) >= h) return;
  const qsizetype stride = image.bytesPerLine();
  uchar* bits = image.bits();
  const int width = w - std::abs(dx);
  const int from = dx > 0 ? 0 : -dx, to = dx > 0 ? dx : 0;
  // Rows are walked against the move so that no row is overwritten before
  // it is read; within a row memmove takes care of the overlap.
  const auto moveRow = [&](int y) {
    const uchar* source = bits + qsizetype(y) * stride + qsizetype(from) * 4;
    uchar* target = bits + qsizetype(y + dy) * stride + qsizetype(to) * 4;
    std::memmove(target, source, size_t(width) * 4);
  };
  if (dy > 0)
    for (int y = h - 1 - dy; y >= 0; --y) moveRow(y);
  else
    for (int y = -dy; y < h; ++y) moveRow(y);
}
