/*
 * Records which square tiles of a frame were touched by drawing and returns them as rectangles.
 * Reset must come first, since it sets the grid that the marking calls clip against. MarkRect and
 * MarkSegment reduce their shape to one stretch per tile row and pass it to MarkRow; Spans then
 * joins neighbouring marks.
 */
#include "DirtyTiles.h"

#include <algorithm>
#include <cmath>

namespace skylance::app {

void DirtyTiles::Reset(QSize frame) {
  frame_ = frame;
  // Rounds up, so a partly covered tile at the edge counts: with 64-pixel tiles a width of 130
  // needs 3 columns.
  columns_ = std::max(0, (frame.width() + Size - 1) / Size);
  rows_ = std::max(0, (frame.height() + Size - 1) / Size);
  marks_.assign(size_t(columns_) * size_t(rows_), 0);
}

// Takes right as inclusive and does not check row, so callers must pass one inside the grid.
void DirtyTiles::MarkRow(int row, double left, double right) {
  if (right < 0 || left >= frame_.width()) return;
  // Bounded before the conversion: an end may lie far off the frame.
  const int first = int(std::floor(std::clamp(left, 0.0, double(frame_.width())) / Size));
  const int last = int(std::floor(std::clamp(right, 0.0, double(frame_.width())) / Size));
  // A right end at the frame's width can land one column past the grid, hence the min.
  for (int column = first; column <= std::min(last, columns_ - 1); ++column)
    marks_[size_t(row) * size_t(columns_) + size_t(column)] = 1;
}

void DirtyTiles::MarkRect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top || right <= 0 || bottom <= 0 || left >= frame_.width() || top >= frame_.height())
    return;
  const int firstRow = std::max(0, top) / Size, lastRow = std::min(frame_.height(), bottom) - 1;
  // The rectangle's right and bottom are exclusive, MarkRow's right is not.
  for (int row = firstRow; row <= lastRow / Size; ++row) MarkRow(row, left, right - 1);
}

void DirtyTiles::MarkSegment(QPointF a, QPointF b, double reach) {
  // Written as a negation so that a NaN reach is refused too.
  if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()) ||
      !(reach >= 0) || columns_ == 0 || rows_ == 0)
    return;
  const double top = std::min(a.y(), b.y()) - reach, bottom = std::max(a.y(), b.y()) + reach;
  if (bottom < 0 || top >= frame_.height()) return;
  const double left = std::min(a.x(), b.x()) - reach, right = std::max(a.x(), b.x()) + reach;
  if (right < 0 || left >= frame_.width()) return;
  const double dy = b.y() - a.y();
  // Most lines of a path are a few pixels long: their box marks no more.
  if (bottom - top < Size && right - left < Size) {
    for (int row = int(std::max(0.0, top)) / Size; row <= std::min(rows_ - 1, int(bottom) / Size); ++row)
      MarkRow(row, left, right);
    return;
  }
  const int firstRow = int(std::floor(std::max(0.0, top) / Size));
  const int lastRow = std::min(rows_ - 1, int(std::floor(std::min(double(frame_.height()), bottom) / Size)));
  for (int row = firstRow; row <= lastRow; ++row) {
    // The part of the segment within reach of this row of tiles, along x.
    const double y0 = double(row) * Size - reach, y1 = double(row + 1) * Size + reach;
    double t0 = 0, t1 = 1;
    if (dy != 0) {
      // A segment going up has t0 above t1, which the min and max below put right.
      t0 = std::clamp((y0 - a.y()) / dy, 0.0, 1.0);
      t1 = std::clamp((y1 - a.y()) / dy, 0.0, 1.0);
    }
    const double x0 = a.x() + (b.x() - a.x()) * t0, x1 = a.x() + (b.x() - a.x()) * t1;
    MarkRow(row, std::min(x0, x1) - reach, std::max(x0, x1) + reach);
  }
}

std::vector<QRect> DirtyTiles::Spans() const {
  std::vector<QRect> spans;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_;) {
      if (!Marked(column, row)) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < columns_ && Marked(column, row)) ++column;
      // QRect corners are inclusive, hence the -1; the intersection trims tiles that stick out of
      // the frame.
      spans.push_back(QRect(QPoint(first * Size, row * Size), QPoint(column * Size - 1, (row + 1) * Size - 1))
                          .intersected(QRect(QPoint(0, 0), frame_)));
    }
  }
  return spans;
}

}  // namespace skylance::app
