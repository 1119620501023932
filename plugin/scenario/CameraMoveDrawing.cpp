#include "scenario/CameraMoveDrawing.h"

#include "scenario/CameraMoveMath.h"
#include "canvas/FrameRecorder.h"
#include "siteviews/PixelDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <optional>

namespace {

bool PixelInside(TPoint p, int w, int h) { return p.X >= 0 && p.Y >= 0 && p.X < w && p.Y < h; }

// The walk over the part of a line within a frame, from its first visible end.
std::optional<TPixelWalk> PatternWalk(int w, int h, TPoint a, TPoint b) {
  if (w <= 0 || h <= 0) return std::nullopt;
  const auto clipped = ClipSegment(a, b, TRect{0, 0, w - 1, h - 1});
  if (!clipped || !PixelInside(clipped->A, w, h) || !PixelInside(clipped->B, w, h)) return std::nullopt;
  return TPixelWalk::Between(QLine(clipped->A.X, clipped->A.Y, clipped->B.X, clipped->B.Y));
}

}  // namespace

void DrawPatternLineOnImage(QImage& target, TPoint a, TPoint b, QRgb color, const TLinePattern& pattern) {
  DrawPatternLineOnImage(target, a, b, color, pattern, target.rect());
}

namespace {

// A line's walk made ready: where it starts, its steps, and the pattern's
// phase per step.
struct TPreparedWalk {
  TPixelWalk Walk;
  double Step = 0;   // distance along the line per step
  double Start = 0;  // how far into the pattern the visible part starts
  double On = 0, Period = 0;
};

std::optional<TPreparedWalk> PrepareWalk(int w, int h, TPoint a, TPoint b, const TLinePattern& pattern) {
  // Patterns of up to a million pixels: no line on an image is that long,
  // and the phase then sums exactly in 64 bits.
  constexpr double kLongest = 1 << 20;
  const double on = std::clamp(pattern.On, 0.0, kLongest);
  const double period = std::min(on + std::clamp(pattern.Off, 0.0, kLongest), kLongest);
  if (!(period > 0)) return std::nullopt;
  const auto walk = PatternWalk(w, h, a, b);
  if (!walk) return std::nullopt;
  TPreparedWalk ready;
  ready.Walk = *walk;
  const QPoint p = walk->Start, end = walk->End();
  const double length = std::hypot(double(end.x()) - p.x(), double(end.y()) - p.y());
  ready.Step = walk->Steps > 0 ? length / double(walk->Steps) : 0;
  ready.Start = std::fmod(std::hypot(double(p.x()) - a.X, double(p.y()) - a.Y), period);
  ready.On = on;
  ready.Period = period;
  return ready;
}

// The inked steps within `clip`. The pixel of a step is computed from the
// step, and the pattern's phase is summed in whole units of 2^-32 pixel,
// exactly, from the phase computed at the first step: a part of the line is
// drawn exactly as the whole of it.
void WalkSteps(QImage& target, const TPreparedWalk& ready, QRgb color, QRect clip) {
  clip &= target.rect();
  if (clip.isEmpty()) return;
  uchar* const bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  constexpr double kUnits = 4294967296.0;
  const int64_t step = std::llround(ready.Step * kUnits), on = std::llround(ready.On * kUnits);
  const int64_t period = std::max<int64_t>(std::llround(ready.Period * kUnits), 1);
  const int64_t start = std::llround(ready.Start * kUnits);
  int64_t phase = -1;
  ready.Walk.Walk(clip, 0, INT64_MAX, [&](int64_t i, int64_t x, int64_t y) {
    if (phase < 0) phase = (start + i * step) % period;
    if (phase < on) reinterpret_cast<QRgb*>(bits + y * stride)[x] = color;
    phase += step;
    while (phase >= period) phase -= period;
  });
}

// A recorded line keeps its prepared walk and colour in the recorder's
// plain arguments; these two are the one format of them.
TFrameRecorder::TPixelArgs ArgsOf(const TPreparedWalk& ready, QRgb color) {
  TFrameRecorder::TPixelArgs args;
  const TPixelWalk& walk = ready.Walk;
  args.Ints[0] = walk.Start.x();
  args.Ints[1] = walk.Start.y();
  args.Ints[2] = walk.Steps;
  args.Ints[3] = walk.Across;
  args.Ints[4] = walk.AlongX;
  args.Ints[5] = int64_t(walk.Sx + 1) | int64_t(walk.Sy + 1) << 8;
  args.Reals[0] = ready.Step;
  args.Reals[1] = ready.Start;
  args.Reals[2] = ready.On;
  args.Reals[3] = ready.Period;
  args.Color = color;
  return args;
}

TPreparedWalk PreparedWalkOf(const TFrameRecorder::TPixelArgs& args) {
  TPreparedWalk ready;
  ready.Walk.Start = QPoint(int(args.Ints[0]), int(args.Ints[1]));
  ready.Walk.Steps = args.Ints[2];
  ready.Walk.Across = args.Ints[3];
  ready.Walk.AlongX = args.Ints[4] != 0;
  ready.Walk.Sx = int(args.Ints[5] & 0xFF) - 1;
  ready.Walk.Sy = int(args.Ints[5] >> 8) - 1;
  ready.Step = args.Reals[0];
  ready.Start = args.Reals[1];
  ready.On = args.Reals[2];
  ready.Period = args.Reals[3];
  return ready;
}

void WriteRecordedLine(QImage& frame, QRect clip, const TFrameRecorder::TPixelArgs& args) {
  WalkSteps(frame, PreparedWalkOf(args), args.Color, clip);
}

}  // namespace

void DrawPatternLineOnImage(QImage& target, TPoint a, TPoint b, QRgb color, const TLinePattern& pattern, QRect clip) {
  const auto ready = PrepareWalk(target.width(), target.height(), a, b, pattern);
  if (ready) WalkSteps(target, *ready, color, clip);
}

void DrawPatternLine(QPainter& painter, TPoint a, TPoint b, const QColor& color, Qt::PenStyle style,
                     const TRect& box) {
  const TLinePattern pattern = style == Qt::DotLine ? DotLinePattern : DashLinePattern;
  const QRgb rgb = color.rgb() | 0xFF000000u;
  if (CanDrawPixelsDirectly(painter)) {
    DrawPatternLineOnImage(*static_cast<QImage*>(painter.device()), a, b, rgb, pattern);
    return;
  }
  if (TFrameRecorder* recorder = FrameRecorderOf(painter); recorder && CanDrawPixels(painter)) {
    const QSize size = recorder->Size();
    const auto ready = PrepareWalk(size.width(), size.height(), a, b, pattern);
    if (!ready) return;
    TKeyHash key;
    key.Add(0x7061747465726eull).Add(uint64_t(uint32_t(a.X)) << 32 | uint32_t(a.Y));
    key.Add(uint64_t(uint32_t(b.X)) << 32 | uint32_t(b.Y)).Add(rgb).AddDouble(pattern.On).AddDouble(pattern.Off);
    recorder->AddPixels(key.Value(), ready->Walk.Bounds(), WriteRecordedLine, ArgsOf(*ready, rgb), ready->Walk);
    return;
  }
  const auto s = ClipSegment(a, b, box);
  if (!s) return;
  painter.setPen(QPen(color, 1, style));
  painter.drawLine(s->A.X, s->A.Y, s->B.X, s->B.Y);
}
