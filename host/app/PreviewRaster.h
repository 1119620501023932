#pragma once
// Pixel drawing of the preview's many small marks straight into a frame of
// premultiplied ARGB32 pixels: a painter call costs microseconds of set-up,
// and a show of 20 000 shells draws 60 000 marks at every frame of an orbit.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

namespace skylance::app {

// The part of segment a-b inside rect (Liang-Barsky); false when none is, or
// when an end is not finite.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect);

// Whether the point at distance s along a dashed one-pixel line from its start
// is on a dash: by default dashes of 4 and gaps of 2 pixels, as the painter
// draws a dashed pen of width 1.
// Inline: it is asked once per pixel of every trail.
inline bool OnDash(double s, double period = 6, double dash = 4) {
  return s - period * std::floor(s / period) < dash;
}

// A line's pattern: dashes of `dash` pixels every `period` (at least 3
// pixels); a dash as long as the period or longer is a solid line.
struct DashPattern {
  double period = 6, dash = 4;
};

// The rows first to end - 1 of a frame that a drawing may change. The preview
// draws its marks band by band: a band of the frame stays in the processor's
// cache while every mark over it is drawn, where marks in the order of their
// depth would fetch a row from memory for almost every pixel of a trail.
// Each pixel comes out the same whichever rows a drawing is cut to.
struct RowRange {
  int first = 0;
  int end = std::numeric_limits<int>::max();
};

// The pixels of a Format_ARGB32_Premultiplied frame, taken once per frame:
// QImage::bits() is a call that checks for sharing, and a frame of 20 000
// shells draws over 100 000 lines and sprites.
struct PixelFrame {
  explicit PixelFrame(QImage& image)
      : bits(reinterpret_cast<QRgb*>(image.bits())), stride(image.bytesPerLine() / 4),
        width(image.width()), height(image.height()) {}
  QRgb* bits;
  qsizetype stride;  // pixels from one row to the next
  int width, height;
};

// A dashed line made ready to draw: clipped to its frame, with its walk along
// the major axis worked out once for all the bands of rows it crosses.
struct DashedLine {
  bool visible = false;
  bool steep = false;            // walks along y
  double ua = 0, ub = 0, va = 0;  // the ends along the walk, the start across it
  double slope = 0;              // across per step along
  double sAtA = 0, sPerU = 0;    // distance in the dash pattern at ua, and per step along
  double period = 6, dash = 4;   // the pattern
  uint64_t dashEnd = DashEnd;    // the dash's end in 2^64ths of the period
  QRgb color = 0;                // premultiplied
  // The steps from firstInner to lastInner have the whole pixel along the
  // line; for them, from the first on, in fixed point: the place in the dash
  // pattern (2^64 to a period of 6 pixels) and the lower edge across the
  // line (2^32 to a pixel).
  int firstInner = 0, lastInner = -1;
  uint64_t phaseAtInner = 0, phasePerStep = 0;
  int64_t edgeAtInner = 0, edgePerStep = 0;

  static constexpr double Cap = 0.5;                              // pixels the squared caps add at either end
  static constexpr uint64_t DashEnd = 12297829382473034411ull;  // 4 of the period's 6 pixels, the default
  static constexpr uint64_t PhaseSlack = 1 << 16;                 // about 2e-14 of a pixel
};
// patternStart: the place in the pattern at a, counted towards b, so that a
// pattern runs on along a polyline; without it the pattern counts as the
// painter's does along the walk.
DashedLine PrepareDashedLine(QPointF a, QPointF b, QRgb color, int frameWidth, int frameHeight,
                             DashPattern pattern = {}, std::optional<double> patternStart = std::nullopt);

// A dashed, antialiased line of width 1 from a to b in colour (premultiplied),
// drawn over what frame holds, in rows only.
void DrawDashedLine(const PixelFrame& frame, const DashedLine& line, RowRange rows = {});
inline void DrawDashedLine(const PixelFrame& frame, QPointF a, QPointF b, QRgb color, RowRange rows = {}) {
  DrawDashedLine(frame, PrepareDashedLine(a, b, color, frame.width, frame.height), rows);
}
inline void DrawDashedLine(QImage& frame, QPointF a, QPointF b, QRgb color, RowRange rows = {}) {
  DrawDashedLine(PixelFrame(frame), a, b, color, rows);
}

// The pixels of a premultiplied sprite, taken once when it is made: its
// image's size and pixels are calls, and a sprite is drawn thousands of
// times per frame.
struct SpritePixels {
  SpritePixels() = default;
  explicit SpritePixels(const QImage& image)
      : bits(reinterpret_cast<const QRgb*>(image.constBits())), stride(image.bytesPerLine() / 4),
        width(image.width()), height(image.height()) {}
  const QRgb* bits = nullptr;
  qsizetype stride = 0;
  int width = 0, height = 0;
};

// Source-over of a premultiplied sprite with its top left corner at
// (left, top), in rows only; what falls outside the frame is left out.
void BlendSprite(const PixelFrame& frame, const SpritePixels& sprite, int left, int top, RowRange rows = {});
inline void BlendSprite(QImage& frame, const QImage& sprite, int left, int top, RowRange rows = {}) {
  BlendSprite(PixelFrame(frame), SpritePixels(sprite), left, top, rows);
}

// Source-over of count premultiplied pixels of layer onto picture, the
// result also written to copy: a layer laid over the still picture on its
// way into the frame costs one pass over the pixels.
void BlendRowInto(QRgb* picture, const QRgb* layer, QRgb* copy, int count);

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
    const SpritePixels* pixels;  // the sprite's
    int left, top;
  };
  // The sprite of a mark centred at centre with the shell's radius (pixels).
  // It stays valid until the next Trim.
  Placed Get(Kind kind, QRgb color, double radius, QPointF centre);
  size_t Size() const { return sprites_.size(); }
  // Between frames: the cache starts again once it holds MaxSprites, never
  // while a frame still points into it.
  void Trim();

  static constexpr size_t MaxSprites = 8192;

 private:
  // A sprite cut to what it covers, and where that lies in the full square.
  struct Sprite {
    QImage image;
    int dx = 0, dy = 0;
    SpritePixels pixels;  // of image
  };
  static Sprite Make(Kind kind, QRgb color, double radius, QPointF offset, int size);
  std::unordered_map<uint64_t, Sprite> sprites_;
};

}  // namespace skylance::app
