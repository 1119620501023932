#pragma once
// The tiles of a frame a drawing has touched: a layer that is drawn apart
// and laid over another picture clears and lays over only these, where a
// path over the site leaves most of the frame untouched.

#include <QPointF>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

namespace skylance::app {

class DirtyTiles {
 public:
  static constexpr int Size = 32;  // pixels of a tile's side

  // A frame of this size with no tile marked.
  void Reset(QSize frame);
  // The tiles over the pixels [left, right) x [top, bottom), cut to the frame.
  void MarkRect(int left, int top, int right, int bottom);
  // The tiles over every pixel within reach of the segment a-b.
  void MarkSegment(QPointF a, QPointF b, double reach);
  bool Marked(int column, int row) const { return marks_[size_t(row) * size_t(columns_) + size_t(column)] != 0; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // The marked tiles as rectangles of the frame, one per run of marked
  // tiles side by side in a row of tiles, cut to the frame.
  std::vector<QRect> Spans() const;

 private:
  void MarkRow(int row, double left, double right);

  QSize frame_;
  int columns_ = 0, rows_ = 0;
  std::vector<uint8_t> marks_;
};

}  // namespace skylance::app
