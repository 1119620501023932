#pragma once
// Frames compared pixel by pixel, as the frame tests judge a frame shown
// against the same view painted whole.

#include <QImage>
#include <QRgb>
#include <cstdint>

namespace test_support {

// Pixels that differ between two frames of one size, alpha left out (a frame
// may be RGB32 or premultiplied ARGB32); frames of different sizes differ in
// more pixels than either has.
inline int64_t DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return int64_t(a.width()) * a.height() + 1;
  int64_t n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += (ra[x] | 0xFF000000u) != (rb[x] | 0xFF000000u);
  }
  return n;
}

}  // namespace test_support
