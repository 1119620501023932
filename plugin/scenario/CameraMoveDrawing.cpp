#include "scenario/CameraMoveDrawing.h"

#include "scenario/CameraMoveMath.h"
#include "siteviews/PixelDrawing.h"

#include <cmath>
#include <cstdlib>

void DrawPatternLineOnImage(QImage& target, TPoint a, TPoint b, QRgb color, const TLinePattern& pattern) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0) return;
  const auto clipped = ClipSegment(a, b, TRect{0, 0, w - 1, h - 1});
  if (!clipped) return;
  const double period = pattern.On + pattern.Off;
  if (!(period > 0)) return;
  TPoint p = clipped->A;
  const TPoint end = clipped->B;
  const int64_t dx = std::llabs(int64_t(end.X) - p.X), dy = -std::llabs(int64_t(end.Y) - p.Y);
  const int sx = p.X < end.X ? 1 : -1, sy = p.Y < end.Y ? 1 : -1;
  const int64_t steps = dx > -dy ? dx : -dy;
  // Distance along the line per step, and how far into the pattern the
  // visible part starts.
  const double length = std::hypot(double(end.X) - p.X, double(end.Y) - p.Y);
  const double step = steps > 0 ? length / double(steps) : 0;
  double along = std::fmod(std::hypot(double(p.X) - a.X, double(p.Y) - a.Y), period);
  int64_t err = dx + dy;
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  for (;;) {
    if (along < pattern.On && p.X >= 0 && p.Y >= 0 && p.X < w && p.Y < h)
      reinterpret_cast<QRgb*>(bits + p.Y * stride)[p.X] = color;
    if (p.X == end.X && p.Y == end.Y) break;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.X += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.Y += sy;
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
