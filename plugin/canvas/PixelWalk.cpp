#include "canvas/PixelWalk.h"

#include <algorithm>
#include <cstdlib>

namespace {

// n / d rounded up, for d > 0 and n of either sign.
int64_t CeilDiv(int64_t n, int64_t d) { return n / d + (n % d != 0 && n > 0 ? 1 : 0); }

}  // namespace

TPixelWalk TPixelWalk::Between(const QLine& ends) {
  TPixelWalk walk;
  walk.Start = ends.p1();
  const int64_t dx = std::llabs(int64_t(ends.x2()) - ends.x1()), dy = std::llabs(int64_t(ends.y2()) - ends.y1());
  walk.Sx = ends.x1() < ends.x2() ? 1 : -1;
  walk.Sy = ends.y1() < ends.y2() ? 1 : -1;
  walk.AlongX = dx >= dy;
  walk.Steps = walk.AlongX ? dx : dy;
  walk.Across = walk.AlongX ? dy : dx;
  return walk;
}

QPoint TPixelWalk::At(int64_t i) const {
  const int64_t side = Steps > 0 ? (2 * Across * i + Steps) / (2 * Steps) : 0;
  return QPoint(int(Start.x() + Sx * (AlongX ? i : side)), int(Start.y() + Sy * (AlongX ? side : i)));
}

std::pair<int64_t, int64_t> TPixelWalk::StepsWithin(const QRect& clip, int64_t from, int64_t to) const {
  constexpr std::pair<int64_t, int64_t> kNone{1, 0};
  if (Steps < 0 || clip.isEmpty()) return kNone;
  // Along the longer axis the step is the distance from the start.
  const int64_t along = AlongX ? Start.x() : Start.y(), alongSign = AlongX ? Sx : Sy;
  const int64_t alongLow = AlongX ? clip.left() : clip.top(), alongHigh = AlongX ? clip.right() : clip.bottom();
  from = std::max<int64_t>({from, 0, alongSign > 0 ? alongLow - along : along - alongHigh});
  to = std::min<int64_t>({to, Steps, alongSign > 0 ? alongHigh - along : along - alongLow});
  if (from > to) return kNone;
  // Across it, the count reached (never falling) must lie within the clip.
  const int64_t across = AlongX ? Start.y() : Start.x(), acrossSign = AlongX ? Sy : Sx;
  const int64_t acrossLow = AlongX ? clip.top() : clip.left(), acrossHigh = AlongX ? clip.bottom() : clip.right();
  const int64_t lowest = std::max<int64_t>(0, acrossSign > 0 ? acrossLow - across : across - acrossHigh);
  const int64_t highest = std::min<int64_t>(Across, acrossSign > 0 ? acrossHigh - across : across - acrossLow);
  if (lowest > highest) return kNone;
  if (Across == 0 || Steps == 0) return lowest == 0 ? std::pair{from, to} : kNone;
  // count(i) >= c  <=>  2 * Across * i + Steps >= 2 * Steps * c, and
  // count(i) <= c  <=>  2 * Across * i + Steps <  2 * Steps * (c + 1).
  from = std::max(from, CeilDiv(2 * Steps * lowest - Steps, 2 * Across));
  to = std::min(to, CeilDiv(2 * Steps * (highest + 1) - Steps, 2 * Across) - 1);
  return from > to ? kNone : std::pair{from, to};
}

QRect TPixelWalk::Bounds(int64_t from, int64_t to) const {
  const QPoint a = At(from), b = At(to);
  // Not QRect(a, b).normalized(): that loses a pixel on each side when the
  // walk runs left or up.
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

void TPixelWalk::AppendPieces(int64_t stepsPerPiece, std::vector<QRect>& pieces) const {
  if (Steps < 0) return;
  stepsPerPiece = std::max<int64_t>(stepsPerPiece, 1);
  for (int64_t i0 = 0; i0 <= Steps; i0 += stepsPerPiece)
    pieces.push_back(Bounds(i0, std::min(Steps, i0 + stepsPerPiece - 1)));
}
