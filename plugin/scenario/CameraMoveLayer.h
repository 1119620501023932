#pragma once
// The still part of the camera path kept between paints. Unselected paths and
// marks are all inked in one colour and fully, so what they draw together is
// a set of pixels that does not depend on their order or on what lies under
// them. While a mark is dragged the other 999 stay where they are: their
// pixels are collected once, in rows, and filled at every paint at the cost
// of a copy instead of a thousand lines walked across the frame.

#include "utils/Geometry.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What one camera path item inks, in pixels: equal values ink equal pixels
// on frames of equal size.
struct TCameraMovePixels {
  bool Path = false;  // the path, direction, cone and caption
  bool Mark = false;
  TPoint P;           // the end position
  bool HasStart = false;
  TPoint Start;
  bool HasDirection = false;
  TPoint Direction;
  TPoint Cone[2];
  TRect Box;          // the frame with its clipping margin
  QString Caption;
  friend bool operator==(const TCameraMovePixels&, const TCameraMovePixels&) = default;
};

// Pixels of an image as one bit each, row by row: a frame's worth is a
// quarter of a megabyte, read in order.
struct TPixelMask {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t WordsPerRow = 0;
  std::vector<uint64_t> Bits;
};

// The pixels of `image` in `ink`; every other pixel must be `paper`,
// otherwise (something was blended) nothing.
std::optional<TPixelMask> CollectInkedPixels(const QImage& image, QRgb ink, QRgb paper);

// Sets the mask's pixels to `color` on a 32-bit image; a mask of another
// size is cut to the image.
void FillPixelMask(QImage& target, const TPixelMask& mask, QRgb color);
