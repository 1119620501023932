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

// Length pixels of row Y from column X on.
struct TPixelRun {
  int32_t Y = 0;
  int32_t X = 0;
  int32_t Length = 0;
};

// The runs of `image` in `ink`; every other pixel must be `paper`, otherwise
// (something was blended) nothing.
std::optional<std::vector<TPixelRun>> CollectInkedRuns(const QImage& image, QRgb ink, QRgb paper);

// Fills the runs with `color` on a 32-bit image of the size they were collected on.
void FillPixelRuns(QImage& target, const std::vector<TPixelRun>& runs, QRgb color);
