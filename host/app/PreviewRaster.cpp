#include "PreviewRaster.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace skylance::app {

bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect) {
  if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return false;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double t0 = 0, t1 = 1;
  // One edge at a time: p is how the segment moves against the edge, q how far inside its start is.
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!edge(-dx, a.x() - rect.left()) || !edge(dx, rect.right() - a.x()) || !edge(-dy, a.y() - rect.top()) ||
      !edge(dy, rect.bottom() - a.y()))
    return false;
  const QPointF start = a;
  a = start + QPointF(dx, dy) * t0;
  b = start + QPointF(dx, dy) * t1;
  return true;
}

namespace {

// dst = src * coverage + dst * (1 - alpha(src) * coverage), coverage 0..256;
// a coverage of 0 leaves dst as it is.
inline void BlendAlways(QRgb& dst, QRgb src, int coverage) {
  const uint32_t s = coverage >= 256 ? src : [&] {
    const uint32_t rb = ((src & 0x00FF00FFu) * uint32_t(coverage) >> 8) & 0x00FF00FFu;
    const uint32_t ag = ((src >> 8) & 0x00FF00FFu) * uint32_t(coverage) & 0xFF00FF00u;
    return rb | ag;
  }();
  const uint32_t inverse = 255 - qAlpha(s);
  const uint32_t rb = ((dst & 0x00FF00FFu) * inverse + 0x00800080u);
  const uint32_t ag = (((dst >> 8) & 0x00FF00FFu) * inverse + 0x00800080u);
  dst = s + ((((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu) |
             ((ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u));
}

inline void Blend(QRgb& dst, QRgb src, int coverage) {
  if (coverage > 0) BlendAlways(dst, src, coverage);
}

// Length of the overlap of [a0, a1] and [b0, b1], never below 0.
inline double Overlap(double a0, double a1, double b0, double b1) {
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

namespace {

// floor for the coordinates of a frame, a few instructions where std::floor
// is a call: |x| stays far below 2^31 once a segment is clipped to the frame.
inline int FloorToInt(double x) {
  const int i = int(x);
  return i - (x < i);
}

}  // namespace

DashedLine PrepareDashedLine(QPointF a, QPointF b, QRgb color, int frameWidth, int frameHeight, DashPattern pattern,
                             std::optional<double> patternStart) {
  DashedLine line;
  line.period = pattern.period;
  line.dash = pattern.dash;
  if (pattern.dash >= pattern.period)
    line.dashEnd = ~uint64_t(0);
  else if (pattern.period != 6 || pattern.dash != 4)
    line.dashEnd = uint64_t(std::ldexp((long double)(pattern.dash / pattern.period), 64));
  const QPointF start = a;  // the dash pattern counts from here, also when the start is clipped off
  if (!ClipSegment(a, b, QRectF(-2, -2, frameWidth + 4, frameHeight + 4))) return line;
  // Walk along the major axis: u along it, v across it.
  const bool steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
  auto u = [steep](QPointF p) { return steep ? p.y() : p.x(); };
  auto v = [steep](QPointF p) { return steep ? p.x() : p.y(); };
  const bool reversed = u(b) < u(a);
  if (reversed) std::swap(a, b);
  line.visible = true;
  line.steep = steep;
  line.color = color;
  line.ua = u(a);
  line.ub = u(b);
  line.va = v(a);
  const double du = line.ub - line.ua;
  line.slope = du > 1e-9 ? (v(b) - line.va) / du : 0;
  // Distance along the line from the pattern's start: at a and per pixel of u.
  const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
  const double dirX = length > 0 ? (b.x() - a.x()) / length : 0, dirY = length > 0 ? (b.y() - a.y()) / length : 0;
  // Walked from the far end, the distance runs backwards: the pattern from
  // patternStart on, mirrored, is the same pattern shifted.
  const double shift = !patternStart ? 0 : reversed ? line.dash - *patternStart : *patternStart;
  line.sAtA = shift + (a.x() - start.x()) * dirX + (a.y() - start.y()) * dirY;
  line.sPerU = steep ? line.slope * dirX + dirY : dirX + line.slope * dirY;
  // The steps with the whole pixel along the line, and their walk in fixed
  // point from the first of them: the same for every band of rows drawn.
  line.firstInner = int(std::ceil(line.ua - DashedLine::Cap));
  line.lastInner = int(std::floor(line.ub + DashedLine::Cap)) - 1;
  constexpr double One = 4294967296.0;  // 2^32
  const double centreU = line.firstInner + 0.5 - line.ua;
  // The pattern in 2^64ths of its period, worked out in the processor's
  // long doubles (64 bits of mantissa): a thousand steps stray by less than
  // 2^-52 of a pixel, below the rounding of the floating-point test itself.
  // A little ahead of that: a step exactly at a dash's end or start falls
  // on the side the floating-point test puts it.
  // A solid line has no place in a pattern: every step is on its dash.
  if (line.dashEnd != ~uint64_t(0)) {
    const long double P = line.period;
    const long double s = line.sAtA + centreU * line.sPerU, periods = s / P - std::floor(s / P);
    constexpr long double Half64 = 9223372036854775808.0L;  // 2^63
    const long double at = periods * 2 * Half64;
    line.phaseAtInner = (at >= Half64 ? uint64_t(std::min(at - Half64, Half64 - 1)) + (uint64_t(1) << 63) : uint64_t(at)) +
                        DashedLine::PhaseSlack;
    line.phasePerStep = uint64_t(std::llroundl((long double)line.sPerU / P * 2 * Half64));
  }
  line.edgeAtInner = std::llround((line.va + centreU * line.slope - 0.5) * One);
  line.edgePerStep = std::llround(line.slope * One);
  return line;
}

void DrawDashedLine(const PixelFrame& frame, const DashedLine& line, RowRange rows) {
  if (!line.visible) return;
  const bool steep = line.steep;
  const double ua = line.ua, ub = line.ub, va = line.va, slope = line.slope;
  // One pixel of coverage per step along u, split between the rows the line
  // passes (as the painter draws its thin lines), and half a pixel more at
  // either end for the squared caps.
  constexpr double halfWidth = 0.5, cap = DashedLine::Cap;
  const int firstRow = std::max(0, rows.first), lastRow = std::min(frame.height, rows.end) - 1;
  const int uLow = steep ? firstRow : 0, uHigh = steep ? lastRow : frame.width - 1;
  const int vLow = steep ? 0 : firstRow, vHigh = steep ? frame.width - 1 : lastRow;
  int first = std::max(uLow, FloorToInt(ua - cap));
  int last = std::min(uHigh, FloorToInt(ub + cap));
  if (!steep) {
    // A line walked along x reaches the rows only over part of its walk:
    // the other steps would draw nothing here, and a long line drawn band
    // by band would be walked whole for each band.
    if (slope != 0) {
      auto uAt = [&](double v) { return std::clamp(ua + (v - va) / slope, -1e9, 1e9); };
      const double u0 = uAt(vLow - 1 - halfWidth), u1 = uAt(vHigh + 2 + halfWidth);
      first = std::max(first, FloorToInt(std::min(u0, u1)) - 1);
      last = std::min(last, FloorToInt(std::max(u0, u1)) + 1);
    } else if (va + halfWidth < vLow || va - halfWidth > vHigh + 1) {
      return;
    }
  }
  if (first > last || vLow > vHigh) return;
  QRgb* const bits = frame.bits;
  const qsizetype stride = frame.stride;
  // Along u a pixel steps one row (steep) or one column; across, the other.
  const qsizetype stepU = steep ? stride : 1, stepV = steep ? 1 : stride;
  const QRgb color = line.color;
  const bool solid = line.dashEnd == ~uint64_t(0);
  // A step at an end, cut by a cap, or with a pixel across it beyond the
  // frame or the rows: in floating point.
  auto anyStep = [&](int i) {
    const double along = Overlap(i, i + 1, ua - cap, ub + cap);
    if (along <= 0) return;
    const double centreU = std::clamp(i + 0.5, ua, ub);
    if (!solid && !OnDash(line.sAtA + (centreU - ua) * line.sPerU, line.period, line.dash)) return;
    const double centreV = va + (centreU - ua) * slope;
    const int low = FloorToInt(centreV - halfWidth), high = FloorToInt(centreV + halfWidth);
    QRgb* const at = bits + qsizetype(i) * stepU;
    for (int j = std::max(vLow, low); j <= std::min(vHigh, high); ++j) {
      const double cover = std::min(1.0, Overlap(j, j + 1, centreV - halfWidth, centreV + halfWidth) * along);
      Blend(at[qsizetype(j) * stepV], color, int(cover * 256 + 0.5));
    }
  };
  const int innerFirst = std::max(first, line.firstInner), innerLast = std::min(last, line.lastInner);
  for (int i = first; i <= std::min(last, innerFirst - 1); ++i) anyStep(i);
  for (int i = innerFirst; i <= innerLast; ++i) {
    // The steps between the caps, in fixed point: where the dash pattern
    // is and the two pixels the line passes across, with their shares.
    const auto k = uint32_t(i - line.firstInner);
    const int64_t edge = line.edgeAtInner + int64_t(k) * line.edgePerStep;
    const int low = int(edge >> 32);
    if (low < vLow || low + 1 > vHigh) {
      anyStep(i);
      continue;
    }
    const auto fraction = uint64_t(uint32_t(edge));
    // A gap blends nothing instead of a branch: dashes and gaps alternate
    // every few pixels, too often for the processor to guess.
    const int on = line.phaseAtInner + k * line.phasePerStep < line.dashEnd;
    QRgb* const at = bits + qsizetype(i) * stepU;
    // Shares rounded to 256ths as floor(256.5 - 256 f) and floor(256 f + 0.5).
    BlendAlways(at[qsizetype(low) * stepV], color, on * int(((uint64_t(256) << 32) + (1u << 31) - (fraction << 8)) >> 32));
    BlendAlways(at[qsizetype(low + 1) * stepV], color, on * int(((fraction << 8) + (1u << 31)) >> 32));
  }
  for (int i = std::max(first, innerLast + 1); i <= last; ++i) anyStep(i);
}

void BlendSprite(const PixelFrame& frame, const SpritePixels& sprite, int left, int top, RowRange rows) {
  const int x0 = std::max(0, left), y0 = std::max({0, top, rows.first});
  const int x1 = std::min(frame.width, left + sprite.width);
  const int y1 = std::min({frame.height, top + sprite.height, rows.end});
  if (x0 >= x1 || y0 >= y1) return;
  QRgb* const frameBits = frame.bits;
  const qsizetype frameStride = frame.stride;
  const QRgb* const spriteBits = sprite.bits;
  const qsizetype spriteStride = sprite.stride;
  for (int y = y0; y < y1; ++y) {
    QRgb* dst = frameBits + qsizetype(y) * frameStride;
    const QRgb* src = spriteBits + qsizetype(y - top) * spriteStride - left;
    for (int x = x0; x < x1; ++x) {
      const QRgb s = src[x];
      if (qAlpha(s) == 255)
        dst[x] = s;
      else if (s)
        Blend(dst[x], s, 256);
    }
  }
}

void BlendRowInto(QRgb* picture, const QRgb* layer, QRgb* copy, int count) {
  // Eight pixels at a time: where the layer holds nothing, as between most
  // of a path's lines, the block is copied.
  constexpr int Block = 8;
  for (int x = 0; x < count; x += Block) {
    const int n = std::min(Block, count - x);
    QRgb any = 0;
    for (int k = 0; k < n; ++k) any |= layer[x + k];
    if (!any) {
      std::memcpy(copy + x, picture + x, size_t(n) * sizeof(QRgb));
      continue;
    }
    for (int k = x; k < x + n; ++k) {
      QRgb d = picture[k];
      if (const QRgb s = layer[k]) {
        if (qAlpha(s) == 255)
          d = s;
        else
          BlendAlways(d, s, 256);
        picture[k] = d;
      }
      copy[k] = d;
    }
  }
}

double BoundedPixel(double v) {
  constexpr double Far = 1e6;  // off any frame, yet whole pixels of it still fit an int with room
  return std::isfinite(v) ? std::clamp(v, -Far, Far) : Far;
}

void PreviewSprites::Trim() {
  if (sprites_.size() >= MaxSprites) sprites_.clear();
}

PreviewSprites::Placed PreviewSprites::Get(Kind kind, QRgb color, double radius, QPointF centre) {
  const int quarters = int(std::lround(std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, 64.0) * 4));
  // Half pixels of the centre: the sprite is made for the fraction, the rest is a whole-pixel move.
  const double hx = std::floor(BoundedPixel(centre.x()) * 2 + 0.5), hy = std::floor(BoundedPixel(centre.y()) * 2 + 0.5);
  const int fx = int(hx) & 1, fy = int(hy) & 1;
  // Room for the burst's rays (1.6 radii) or the stand's outline, and a pixel of antialiasing.
  const int size = int(std::ceil(quarters / 4.0 * 1.6 * 2)) + 6;
  const uint64_t key = uint64_t(color & 0xFFFFFFu) | uint64_t(quarters) << 24 | uint64_t(kind) << 40 |
                       uint64_t(fx) << 48 | uint64_t(fy) << 49;
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    it = sprites_.emplace(key, Make(kind, color, quarters / 4.0, QPointF(fx * 0.5, fy * 0.5), size)).first;
    it->second.pixels = SpritePixels(it->second.image);
  }
  const int half = size / 2;
  // Whole pixels of the centre: floor((h - fraction) / 2), h counted in halves.
  const int cx = int(std::floor((hx - fx) / 2)), cy = int(std::floor((hy - fy) / 2));
  return {&it->second.image, &it->second.pixels, cx - half + it->second.dx, cy - half + it->second.dy};
}

PreviewSprites::Sprite PreviewSprites::Make(Kind kind, QRgb rgb, double radius, QPointF offset, int size) {
  QImage sprite(size, size, QImage::Format_ARGB32_Premultiplied);
  sprite.fill(Qt::transparent);
  QPainter painter(&sprite);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = QColor::fromRgb(rgb);
  // The sprite's corner at size / 2 lands on the mark's whole pixel position.
  const QPointF centre = QPointF(size / 2, size / 2) + offset;
  if (kind == Kind::Burst) {
    static const std::array<QPointF, 8> rays = [] {
      std::array<QPointF, 8> r;
      for (size_t k = 0; k < r.size(); ++k)
        r[k] = QPointF(std::cos(k * 0.7853981633974483), std::sin(k * 0.7853981633974483));
      return r;
    }();
    std::array<QLineF, 8> star;
    painter.setPen(QPen(color.lighter(130), 1));
    for (size_t k = 0; k < star.size(); ++k) star[k] = QLineF(centre, centre + rays[k] * radius * 1.6);
    painter.drawLines(star.data(), int(star.size()));
    painter.setBrush(color.lighter(150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, radius * 0.5, radius * 0.5);
  } else {
    const bool selected = kind == Kind::SelectedStand;
    painter.setPen(QPen(selected ? QColor(255, 255, 255) : color.darker(160), selected ? 2 : 1));
    painter.setBrush(color);
    painter.drawEllipse(centre, radius * 0.6, radius * 0.6);
  }
  painter.end();
  // Only the pixels it covers: every pixel of a sprite is blended at every frame.
  int left = size, top = size, right = -1, bottom = -1;
  for (int y = 0; y < size; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(sprite.constScanLine(y));
    for (int x = 0; x < size; ++x)
      if (line[x]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  if (right < 0) return {QImage(), 0, 0, {}};
  return {sprite.copy(left, top, right - left + 1, bottom - top + 1), left, top, {}};
}

}  // namespace skylance::app
