#include "scenario/CameraMoveDrawing.h"

#include "scenario/CameraMoveMath.h"
#include "canvas/PixelDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <optional>

namespace {

bool PixelInside(TPoint p, int w, int h) { return p.X >= 0 && p.Y >= 0 && p.X < w && p.Y < h; }

// The length from A to B: whole pixels, whose squares a double holds exactly.
double PixelDistance(double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  return std::sqrt(dx * dx + dy * dy);
}

// Patterns of up to a million pixels: no line on an image is that long, and
// the phase then sums exactly in 64 bits of 2^-32 pixel.
constexpr double kLongest = 1 << 20;
constexpr double kUnits = 4294967296.0;

}  // namespace

void DrawPatternLineOnImage(QImage& target, TPoint a, TPoint b, QRgb color, const TLinePattern& pattern,
                            double phaseAtA) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0) return;
  const double onPixels = std::clamp(pattern.On, 0.0, kLongest);
  const double periodPixels = std::min(onPixels + std::clamp(pattern.Off, 0.0, kLongest), kLongest);
  if (!(periodPixels > 0)) return;
  // Only the part within the image is walked: ends far outside cost nothing,
  // the pattern's phase where the walk starts is computed.
  const auto clipped = ClipSegment(a, b, TRect{0, 0, w - 1, h - 1});
  if (!clipped || !PixelInside(clipped->A, w, h) || !PixelInside(clipped->B, w, h)) return;
  TPoint p = clipped->A;
  const TPoint end = clipped->B;
  const int64_t dx = std::llabs(int64_t(end.X) - p.X), dy = -std::llabs(int64_t(end.Y) - p.Y);
  const int sx = p.X < end.X ? 1 : -1, sy = p.Y < end.Y ? 1 : -1;
  const int64_t steps = std::max(dx, -dy);
  const double length = PixelDistance(p.X, p.Y, end.X, end.Y);
  const int64_t step = std::llround((steps > 0 ? length / double(steps) : 0) * kUnits);
  const int64_t on = std::llround(onPixels * kUnits);
  const int64_t period = std::max<int64_t>(std::llround(periodPixels * kUnits), 1);
  const double startPhase = std::isfinite(phaseAtA) ? std::fmod(std::fabs(phaseAtA), periodPixels) : 0.0;
  int64_t phase =
      std::llround(std::fmod(startPhase + PixelDistance(a.X, a.Y, p.X, p.Y), periodPixels) * kUnits) %
      period;
  uchar* const bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  // A part of the frame painted alone writes only its own pixels.
  const QRect area = PixelDrawArea(target);
  const bool whole = area == target.rect();
  int64_t err = dx + dy;
  for (;;) {
    if (phase < on && (whole || area.contains(p.X, p.Y))) reinterpret_cast<QRgb*>(bits + p.Y * stride)[p.X] = color;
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
    phase += step;
    while (phase >= period) phase -= period;
  }
}

void DrawPatternLine(QPainter& painter, TPoint a, TPoint b, const QColor& color, Qt::PenStyle style,
                     const TRect& box) {
  const TLinePattern pattern = style == Qt::DotLine ? DotLinePattern : DashLinePattern;
  if (CanDrawPixelsDirectly(painter)) {
    DrawPatternLineOnImage(*static_cast<QImage*>(painter.device()), a, b, color.rgb() | 0xFF000000u, pattern);
    return;
  }
  const auto s = ClipSegment(a, b, box);
  if (!s) return;
  painter.setPen(QPen(color, 1, style));
  painter.drawLine(s->A.X, s->A.Y, s->B.X, s->B.Y);
}

void DrawPatternPolyline(QPainter& painter, const std::vector<TPoint>& points, const QColor& color,
                         Qt::PenStyle style, const TRect& box) {
  if (points.size() < 2) return;
  const TLinePattern pattern = style == Qt::DotLine ? DotLinePattern : DashLinePattern;
  const double period = pattern.On + pattern.Off;
  const bool direct = CanDrawPixelsDirectly(painter);
  QImage* image = direct ? static_cast<QImage*>(painter.device()) : nullptr;
  const QRgb rgb = color.rgb() | 0xFF000000u;
  double phase = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const TPoint a = points[i], b = points[i + 1];
    if (direct) {
      DrawPatternLineOnImage(*image, a, b, rgb, pattern, phase);
    } else if (const auto s = ClipSegment(a, b, box)) {
      QPen pen(color, 1, style);
      // The painter's pattern starts where the clipped line does.
      pen.setDashOffset(std::fmod(phase + PixelDistance(a.X, a.Y, s->A.X, s->A.Y), period));
      painter.setPen(pen);
      painter.drawLine(s->A.X, s->A.Y, s->B.X, s->B.Y);
    }
    phase = std::fmod(phase + PixelDistance(a.X, a.Y, b.X, b.Y), period);
  }
}
