#include "siteviews/PlaceCaptions.h"

#include <cmath>

bool TPlaceShellCaptions::AddName(std::string_view name) {
  for (int32_t i = 0; i < Count; ++i) {
    const QByteArray& item = Items[size_t(i)];
    if (std::string_view(item.constData(), size_t(item.size())) == name) {
      ++ItemCounts[size_t(i)];
      return true;
    }
  }
  if (Count >= MaxNames) return false;
  Items.emplace_back(name.data(), qsizetype(name.size()));
  ItemCounts.push_back(1);
  ++Count;
  return true;
}

void TPlaceCaptionGroups::Clear() {
  FGroups.clear();
  FCells.clear();
}

int64_t TPlaceCaptionGroups::CellOf(int32_t v) {
  // Cells as wide as the join distance: a group within it lies in the same
  // cell or in one of the eight around it.
  constexpr int64_t side = 5;
  const int64_t x = v;
  return x >= 0 ? x / side : -((-x + side - 1) / side);
}

uint64_t TPlaceCaptionGroups::CellKey(int64_t cx, int64_t cy) {
  return (uint64_t(cx) << 32) ^ (uint64_t(cy) & 0xFFFFFFFFu);
}

TPlaceShellCaptions* TPlaceCaptionGroups::FindGroup(TPoint a) const {
  const int64_t cx = CellOf(a.X);
  const int64_t cy = CellOf(a.Y);
  int32_t best = -1;
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      auto it = FCells.find(CellKey(cx + dx, cy + dy));
      if (it == FCells.end()) continue;
      for (int32_t index : it->second) {
        if (best >= 0 && index >= best) break;  // ascending: nothing earlier follows
        const TPoint p = FGroups[size_t(index)]->Pos;
        const double ex = double(p.X) - a.X;
        const double ey = double(p.Y) - a.Y;
        if (std::sqrt(ex * ex + ey * ey) < PlaceCaptionJoinDistance) {
          best = index;
          break;
        }
      }
    }
  }
  return best >= 0 ? FGroups[size_t(best)].get() : nullptr;
}

void TPlaceCaptionGroups::Add(TPoint a, std::string_view name) {
  if (TPlaceShellCaptions* group = FindGroup(a)) {
    group->AddName(name);
    return;
  }
  const int32_t index = int32_t(FGroups.size());
  FGroups.push_back(std::make_unique<TPlaceShellCaptions>(a));
  FGroups.back()->AddName(name);
  FCells[CellKey(CellOf(a.X), CellOf(a.Y))].push_back(index);
}
