#pragma once
// Pixel drawing of the preview's many small marks straight into a frame of
// premultiplied ARGB32 pixels: a painter call costs microseconds of set-up,
// and a show of 20 000 shells draws 60 000 marks at every frame of an orbit.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <cstdint>
#include <unordered_map>

namespace skylance::app {

// The part of segment a-b inside rect (Liang-Barsky); false when none is, or
// when an end is not finite.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect);

// Whether the point at distance s along a dashed one-pixel line from its start
// is on a dash: dashes of 4 and gaps of 2 pixels, as the painter draws a
// dashed pen of width 1.
bool OnDash(double s);

// A dashed, antialiased line of width 1 from a to b in colour (premultiplied),
// drawn over what frame holds. frame is Format_ARGB32_Premultiplied.
void DrawDashedLine(QImage& frame, QPointF a, QPointF b, QRgb color);

// Source-over of a premultiplied sprite with its top left corner at topLeft;
// what falls outside the frame is left out.
void BlendSprite(QImage& frame, const QImage& sprite, int left, int top);

// A pixel position made safe to round to an int: far positions (a point
// close behind the camera projects to 1e12 and more) and ones that are not
// finite land a million pixels away, off any frame.
double BoundedPixel(double v);

// The shells' marks as small pictures, drawn by the painter once and kept:
// the stand at the ground and the burst above it, per colour, size and half
// pixel of position. Radii are kept in quarters of a pixel.
class PreviewSprites {
 public:
  enum class Kind : uint8_t { Stand, SelectedStand, Burst };
  struct Placed {
    const QImage* sprite;
    int left, top;
  };
  // The sprite of a mark centred at centre with the shell's radius (pixels).
  Placed Get(Kind kind, QRgb color, double radius, QPointF centre);
  size_t Size() const { return sprites_.size(); }

  static constexpr size_t MaxSprites = 8192;  // beyond this the cache starts again

 private:
  // A sprite cut to what it covers, and where that lies in the full square.
  struct Sprite {
    QImage image;
    int dx = 0, dy = 0;
  };
  static Sprite Make(Kind kind, QRgb color, double radius, QPointF offset, int size);
  std::unordered_map<uint64_t, Sprite> sprites_;
};

}  // namespace skylance::app
