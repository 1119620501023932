/*
 * Finds the anchors linked to moved places through a grid of cells. Build sorts the anchors by
 * cell, Near searches the nine cells around a point by binary search, and Reached repeats Near
 * from each anchor it finds until nothing new turns up. Build has to run again when the anchors
 * change, because the indexes returned refer to the list it copied.
 */
#include "siteviews/CaptionReach.h"

#include "siteviews/PlaceCaptions.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int64_t kCellSide = 5;
static_assert(double(kCellSide) >= PlaceCaptionJoinDistance,
              "an anchor within the join distance must lie in the same cell or one of the eight around it");

int64_t CellOf(int32_t v) {
  const int64_t x = v;
  // Rounds down for negatives too, so every cell is five pixels wide: -1 and -5 give cell -1, -6
  // gives -2.
  return x >= 0 ? x / kCellSide : -((-x + kCellSide - 1) / kCellSide);
}

// Cell numbers fit in 32 bits each, so different cells never share a key.
uint64_t CellKey(int64_t cx, int64_t cy) { return (uint64_t(cx) << 32) ^ (uint64_t(cy) & 0xFFFFFFFFu); }

// The join rule of the groups: strictly less than the distance. For whole
// pixels the squared distance says the same without a root.
bool WithinJoinDistance(TPoint a, TPoint b) {
  // Near passes only points of neighbouring cells, at most 9 pixels apart on each axis, so the
  // squares stay small.
  const int64_t dx = int64_t(a.X) - b.X, dy = int64_t(a.Y) - b.Y;
  return double(dx * dx + dy * dy) < PlaceCaptionJoinDistance * PlaceCaptionJoinDistance;
}

}  // namespace

void TCaptionReach::Build(const std::vector<TPoint>& anchors) {
  FAnchors = anchors;
  FByCell.resize(anchors.size());
  std::iota(FByCell.begin(), FByCell.end(), 0);
  std::vector<uint64_t> keys(anchors.size());
  for (size_t i = 0; i < anchors.size(); ++i) keys[i] = CellKey(CellOf(anchors[i].X), CellOf(anchors[i].Y));
  std::sort(FByCell.begin(), FByCell.end(), [&keys](int32_t a, int32_t b) {
    return keys[size_t(a)] != keys[size_t(b)] ? keys[size_t(a)] < keys[size_t(b)] : a < b;
  });
  FCellKeys.resize(anchors.size());
  // Keys and indexes run in parallel: Near turns a position in FCellKeys into an anchor through
  // FByCell.
  for (size_t i = 0; i < FByCell.size(); ++i) FCellKeys[i] = keys[size_t(FByCell[i])];
}

void TCaptionReach::Near(TPoint a, std::vector<int32_t>& out) const {
  const int64_t cx = CellOf(a.X), cy = CellOf(a.Y);
  for (int64_t dx = -1; dx <= 1; ++dx)
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const auto range = std::equal_range(FCellKeys.begin(), FCellKeys.end(), CellKey(cx + dx, cy + dy));
      for (auto it = range.first; it != range.second; ++it) {
        const int32_t index = FByCell[size_t(it - FCellKeys.begin())];
        if (WithinJoinDistance(FAnchors[size_t(index)], a)) out.push_back(index);
      }
    }
}

std::vector<int32_t> TCaptionReach::Reached(const std::vector<TPoint>& moved) const {
  std::vector<char> found(FAnchors.size(), 0);
  std::vector<int32_t> reached;
  std::vector<int32_t> near;
  for (const TPoint m : moved) Near(m, near);
  // Then everything linked to what was found, one step at a time.
  for (size_t next = 0;; ++next) {
    // `reached` is both the result and the queue. An anchor near several others comes up
    // repeatedly; `found` lets it in once, which also ends the loop.
    for (const int32_t index : near)
      if (!found[size_t(index)]) {
        found[size_t(index)] = 1;
        reached.push_back(index);
      }
    near.clear();
    if (next >= reached.size()) break;
    Near(FAnchors[size_t(reached[next])], near);
  }
  std::sort(reached.begin(), reached.end());
  return reached;
}
