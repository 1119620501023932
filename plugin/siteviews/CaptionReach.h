#pragma once
// Which caption groups a moved product can change. A product joins a group
// whose anchor (the product that opened it) lies less than the join distance
// from it, so the groups of a product depend only on the products it is
// linked to by a chain of such steps. When some products move, the groups of
// the others stay as they are, except those linked to a moved product's
// place: the products within the join distance of it and everything linked
// to them. TCaptionReach finds those among the products that stay.

#include "utils/Geometry.h"

#include <cstdint>
#include <vector>

class TCaptionReach {
 public:
  // Takes the pixel anchors of the products that stay, in their order.
  void Build(const std::vector<TPoint>& anchors);
  // The indexes (ascending) of the anchors linked to any of `moved`: within
  // the join distance of one of them, or of an anchor already found.
  std::vector<int32_t> Reached(const std::vector<TPoint>& moved) const;
  int32_t Count() const { return int32_t(FAnchors.size()); }

 private:
  // The anchors within the join distance of `a`, appended to `out`.
  void Near(TPoint a, std::vector<int32_t>& out) const;

  std::vector<TPoint> FAnchors;
  // The anchors sorted by the cell of the grid they lie in (cells as wide as
  // the join distance), with the cell keys beside them.
  std::vector<uint64_t> FCellKeys;
  std::vector<int32_t> FByCell;
};
