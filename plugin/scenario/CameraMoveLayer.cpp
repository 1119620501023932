/*
 * Packs a two-colour image into one bit per pixel, then stamps those bits onto a frame in a given
 * colour, 64 pixels at a time where a word is empty or full.
 */
#include "scenario/CameraMoveLayer.h"

#include <algorithm>
#include <bit>

// Compares whole 32-bit values, alpha included, so the image must have a 32-bit format.
std::optional<TPixelMask> CollectInkedPixels(const QImage& image, QRgb ink, QRgb paper) {
  TPixelMask mask;
  mask.Width = std::max(image.width(), 0);
  mask.Height = std::max(image.height(), 0);
  mask.WordsPerRow = (mask.Width + 63) / 64;
  mask.Bits.assign(size_t(mask.WordsPerRow) * size_t(mask.Height), 0);
  for (int y = 0; y < mask.Height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uint64_t* words = mask.Bits.data() + size_t(y) * size_t(mask.WordsPerRow);
    for (int x = 0; x < mask.Width; ++x) {
      const QRgb pixel = row[x];
      if (pixel == paper) continue;
      if (pixel != ink) return std::nullopt;
      // Lowest bit is leftmost: x = 70 sets bit 6 of word 1, the order FillPixelMask reads back.
      words[x / 64] |= uint64_t(1) << (x % 64);
    }
  }
  return mask;
}

void FillPixelMask(QImage& target, const TPixelMask& mask, QRgb color) {
  const int32_t width = std::min(mask.Width, target.width()), height = std::min(mask.Height, target.height());
  if (width <= 0 || height <= 0) return;
  const int32_t words = (width + 63) / 64;
  // The last word of a row may reach past a narrower image.
  const uint64_t lastWord = width % 64 == 0 ? ~uint64_t(0) : (uint64_t(1) << (width % 64)) - 1;
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  for (int32_t y = 0; y < height; ++y) {
    // Steps by the mask's own row length, as `words` may be smaller after cutting.
    const uint64_t* row = mask.Bits.data() + size_t(y) * size_t(mask.WordsPerRow);
    auto* dst = reinterpret_cast<QRgb*>(bits + y * stride);
    for (int32_t i = 0; i < words; ++i) {
      uint64_t word = row[i];
      // Must precede the full-word test, or that fill could run past the row's end.
      if (i == words - 1) word &= lastWord;
      if (word == 0) continue;
      QRgb* base = dst + qsizetype(i) * 64;
      if (word == ~uint64_t(0)) {
        std::fill(base, base + 64, color);
        continue;
      }
      while (word) {
        base[std::countr_zero(word)] = color;
        // Clears the lowest set bit, so the loop runs once per inked pixel.
        word &= word - 1;
      }
    }
  }
}
