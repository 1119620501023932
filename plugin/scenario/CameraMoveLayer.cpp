#include "scenario/CameraMoveLayer.h"

#include <algorithm>

std::optional<std::vector<TPixelRun>> CollectInkedRuns(const QImage& image, QRgb ink, QRgb paper) {
  std::vector<TPixelRun> runs;
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb pixel = row[x];
      if (pixel == paper) continue;
      if (pixel != ink) return std::nullopt;
      TPixelRun* last = runs.empty() ? nullptr : &runs.back();
      if (last && last->Y == y && last->X + last->Length == x)
        ++last->Length;
      else
        runs.push_back({y, x, 1});
    }
  }
  return runs;
}

void FillPixelRuns(QImage& target, const std::vector<TPixelRun>& runs, QRgb color) {
  const int64_t w = target.width(), h = target.height();
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  for (const TPixelRun& run : runs) {
    // Runs of a larger image are cut to this one rather than written past it.
    if (run.Y < 0 || run.Y >= h || run.X < 0 || run.X >= w) continue;
    const int64_t length = std::min<int64_t>(run.Length, w - run.X);
    auto* dst = reinterpret_cast<QRgb*>(bits + run.Y * stride) + run.X;
    std::fill(dst, dst + length, color);
  }
}
