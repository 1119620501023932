#include "scenario/CameraMoveDrawing.h"

#include "scenario/CameraMoveMath.h"
#include "siteviews/PixelDrawing.h"

#include <cmath>
#include <cstdlib>

namespace {

bool PixelInside(TPoint p, int w, int h) { return p.X >= 0 && p.Y >= 0 && p.X < w && p.Y < h; }

}  // namespace

void DrawPatternLineOnImage(QImage& target, TPoint a, TPoint b, QRgb color, const TLinePattern& pattern) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0) return;
  const auto clipped = ClipSegment(a, b, TRect{0, 0, w - 1, h - 1});
  if (!clipped || !PixelInside(clipped->A, w, h) || !PixelInside(clipped->B, w, h)) return;
  const double period = pattern.On + pattern.Off;
  if (!(period > 0)) return;
  const TPoint p = clipped->A;
  const TPoint end = clipped->B;
  const int64_t dx = std::llabs(int64_t(end.X) - p.X), dy = -std::llabs(int64_t(end.Y) - p.Y);
  const int sx = p.X < end.X ? 1 : -1, sy = p.Y < end.Y ? 1 : -1;
  const int64_t steps = dx > -dy ? dx : -dy;
  // Distance along the line per step, and how far into the pattern the
  // visible part starts.
  const double length = std::hypot(double(end.X) - p.X, double(end.Y) - p.Y);
  const double step = steps > 0 ? length / double(steps) : 0;
  double along = std::fmod(std::hypot(double(p.X) - a.X, double(p.Y) - a.Y), period);
  // Both ends lie within the image, and so does every pixel between them:
  // the walk moves a pointer and checks nothing but the pattern.
  uchar* const bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  const qsizetype rowStep = sy * (stride / qsizetype(sizeof(QRgb)));
  QRgb* pixel = reinterpret_cast<QRgb*>(bits + p.Y * stride) + p.X;
  const QRgb* const last = reinterpret_cast<QRgb*>(bits + end.Y * stride) + end.X;
  const double on = pattern.On;
  int64_t err = dx + dy;
  for (;;) {
    if (along < on) *pixel = color;
    if (pixel == last) break;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      pixel += sx;
    }
    if (e2 <= dx) {
      err += dx;
      pixel += rowStep;
    }
    along += step;
    if (along >= period) along = along - period < period ? along - period : std::fmod(along, period);
  }
}

void DrawPatternLine(QPainter& painter, TPoint a, TPoint b, const QColor& color, Qt::PenStyle style,
                     const TRect& box) {
  if (CanDrawPixelsDirectly(painter)) {
    const TLinePattern pattern = style == Qt::DotLine ? DotLinePattern : DashLinePattern;
    DrawPatternLineOnImage(*static_cast<QImage*>(painter.device()), a, b, color.rgb() | 0xFF000000u, pattern);
    return;
  }
  const auto s = ClipSegment(a, b, box);
  if (!s) return;
  painter.setPen(QPen(color, 1, style));
  painter.drawLine(s->A.X, s->A.Y, s->B.X, s->B.Y);
}
