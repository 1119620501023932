#pragma once
// The pixels of a one-pixel line as a walk that any part of can be drawn
// alone, exactly as within the whole line: a frame drawn again in part
// writes only the steps within the part.

#include <QLine>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

// The walk of a one-pixel line from its first end to its second: step i is
// i pixels along the longer axis, and across it the count a Bresenham walk
// reaches by then, (2 * Across * i + Steps) / (2 * Steps). Computed rather
// than carried, so that any part of the walk is the same pixels as in the
// whole of it. Meant for lines within an image (steps far below 2^31).
struct TPixelWalk {
  QPoint Start;
  int64_t Steps = 0;  // negative: no walk at all
  int64_t Across = 0;
  bool AlongX = true;
  int Sx = 1, Sy = 1;

  static TPixelWalk Between(const QLine& ends);
  // No walk: a drawing that is not a line.
  static TPixelWalk None() {
    TPixelWalk none;
    none.Steps = -1;
    return none;
  }
  bool IsLine() const { return Steps >= 0; }
  QPoint At(int64_t i) const;
  QPoint End() const { return At(Steps); }
  // The rectangle of the steps `from` to `to` (within 0..Steps).
  QRect Bounds(int64_t from, int64_t to) const;
  QRect Bounds() const { return Bounds(0, Steps); }

  // The steps from `from` to `to` (within 0..Steps) whose pixels lie in
  // `clip`: they follow each other, as the walk crosses a rectangle once.
  // Empty when first > second.
  std::pair<int64_t, int64_t> StepsWithin(const QRect& clip, int64_t from, int64_t to) const;

  // The rectangles of its pieces of `stepsPerPiece` steps, one after
  // another: together they hold every pixel of the walk, and little else
  // when the line is long and slanted.
  void AppendPieces(int64_t stepsPerPiece, std::vector<QRect>& pieces) const;

  // `visit`(i, x, y) for the steps `from` to `to` whose pixels lie in `clip`.
  template <class Visit>
  void Walk(const QRect& clip, int64_t from, int64_t to, Visit&& visit) const {
    std::tie(from, to) = StepsWithin(clip, from, to);
    if (from > to) return;
    // The count across as a quotient and a remainder from step to step.
    const int64_t divisor = 2 * std::max<int64_t>(Steps, 1);
    int64_t side = (2 * Across * from + Steps) / divisor, rest = (2 * Across * from + Steps) % divisor;
    for (int64_t i = from; i <= to; ++i) {
      visit(i, Start.x() + Sx * (AlongX ? i : side), Start.y() + Sy * (AlongX ? side : i));
      rest += 2 * Across;
      if (rest >= divisor) {
        rest -= divisor;
        ++side;
      }
    }
  }
};
