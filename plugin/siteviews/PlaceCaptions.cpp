/*
 * Gathers product anchors into caption groups, counting per group how often each name occurs. An
 * anchor joins a group near enough to the group's own position, or else opens a new group there.
 * To avoid scanning every group, positions are hashed by grid cell into an open-addressed table,
 * and groups of one cell are chained by index through FNext. A table slot counts as filled only
 * while its stamp equals FStamp, so raising FStamp empties the table without touching it.
 */
#include "siteviews/PlaceCaptions.h"

#include <cmath>

bool TPlaceShellCaptions::AddName(std::string_view name) { return AddName(QByteArray(name.data(), qsizetype(name.size()))); }

// Bytes are compared one name after another; a known name still counts when the group is full, and
// only a new one is refused with false.
bool TPlaceShellCaptions::AddName(const QByteArray& name) {
  const std::string_view wanted(name.constData(), size_t(name.size()));
  for (int32_t i = 0; i < Count; ++i) {
    const QByteArray& item = Items[size_t(i)];
    if (std::string_view(item.constData(), size_t(item.size())) == wanted) {
      ++ItemCounts[size_t(i)];
      return true;
    }
  }
  if (Count >= MaxNames) return false;
  Items.push_back(name);
  ItemCounts.push_back(1);
  ++Count;
  return true;
}

namespace {

// Names kept at most; beyond it the table starts again.
constexpr size_t kMaxSharedNames = 4096;

// The table masks off the low bits, but a key holds the cell's x in its high half; without mixing,
// cells of equal y would all start at one slot.
uint64_t MixKey(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return key;
}

}  // namespace

void TPlaceCaptionGroups::Clear() {
  for (auto& group : FGroups) {
    group->Count = 0;
    group->Items.clear();
    group->ItemCounts.clear();
    // Emptied groups are kept for Add to reuse; their old Pos stays until then.
    FSpare.push_back(std::move(group));
  }
  FGroups.clear();
  FNext.clear();
  if (++FStamp == 0) {
    // After four billion paints the stamps wrap: free every slot for real.
    for (TCell& cell : FCells) cell.Stamp = 0;
    FStamp = 1;
  }
}

void TPlaceCaptionGroups::MoveBy(TPoint d) {
  for (auto& group : FGroups) group->Pos = {group->Pos.X + d.X, group->Pos.Y + d.Y};
  // The cells are those of the anchors: filled again, in creation order.
  if (++FStamp == 0) {
    for (TCell& cell : FCells) cell.Stamp = 0;
    FStamp = 1;
  }
  std::fill(FNext.begin(), FNext.end(), -1);
  for (int32_t index = 0; index < int32_t(FNext.size()); ++index) LinkGroup(index);
}

// The one shift that takes every point of `from` to its partner in `to`, or nothing if sizes or
// shifts differ. (1,1),(4,2) against (3,1),(6,2) gives (2,0). The 64-bit differences can't
// overflow, and one too large for a TPoint is refused.
std::optional<TPoint> UniformOffset(const std::vector<TPoint>& from, const std::vector<TPoint>& to) {
  if (from.size() != to.size()) return std::nullopt;
  if (from.empty()) return TPoint{0, 0};
  const int64_t dx = int64_t(to[0].X) - from[0].X, dy = int64_t(to[0].Y) - from[0].Y;
  if (dx != int32_t(dx) || dy != int32_t(dy)) return std::nullopt;
  for (size_t i = 1; i < from.size(); ++i)
    if (int64_t(to[i].X) - from[i].X != dx || int64_t(to[i].Y) - from[i].Y != dy) return std::nullopt;
  return TPoint{int32_t(dx), int32_t(dy)};
}

int64_t TPlaceCaptionGroups::CellOf(int32_t v) {
  // Cells as wide as the join distance: a group within it lies in the same
  // cell or in one of the eight around it.
  constexpr int64_t side = 5;
  const int64_t x = v;
  // Rounds down for negatives too: -1 and -5 give -1, -6 gives -2. Plain division would put -4 to
  // 4 in one wider cell 0.
  return x >= 0 ? x / side : -((-x + side - 1) / side);
}

uint64_t TPlaceCaptionGroups::CellKey(int64_t cx, int64_t cy) {
  return (uint64_t(cx) << 32) ^ (uint64_t(cy) & 0xFFFFFFFFu);
}

const TPlaceCaptionGroups::TCell* TPlaceCaptionGroups::FindCell(uint64_t key) const {
  if (FCells.empty()) return nullptr;
  const size_t mask = FCells.size() - 1;
  // Ends because the table always has free slots; the mask needs a power-of-two size, which
  // GrowCells keeps by doubling from 64.
  for (size_t i = size_t(MixKey(key)) & mask;; i = (i + 1) & mask) {
    const TCell& cell = FCells[i];
    if (cell.Stamp != FStamp) return nullptr;
    if (cell.Key == key) return &cell;
  }
}

void TPlaceCaptionGroups::GrowCells() {
  FCells.assign(std::max<size_t>(64, FCells.size() * 2), TCell{});
  FStamp = 1;
  std::fill(FNext.begin(), FNext.end(), -1);
  // Linked again in creation order, so every chain stays ascending.
  for (int32_t index = 0; index < int32_t(FNext.size()); ++index) LinkGroup(index);
}

// Expects FNext[index] to be -1 and index to be above those already chained, since it goes to the
// tail.
void TPlaceCaptionGroups::LinkGroup(int32_t index) {
  const TPoint a = FGroups[size_t(index)]->Pos;
  const uint64_t key = CellKey(CellOf(a.X), CellOf(a.Y));
  const size_t mask = FCells.size() - 1;
  for (size_t i = size_t(MixKey(key)) & mask;; i = (i + 1) & mask) {
    TCell& cell = FCells[i];
    if (cell.Stamp != FStamp) {
      cell = {key, index, index, FStamp};
      return;
    }
    if (cell.Key == key) {
      FNext[size_t(cell.Tail)] = index;
      cell.Tail = index;
      return;
    }
  }
}

TPlaceShellCaptions* TPlaceCaptionGroups::FindGroup(TPoint a) const {
  const int32_t index = FindGroupIndex(a);
  return index >= 0 ? FGroups[size_t(index)].get() : nullptr;
}

int32_t TPlaceCaptionGroups::FindGroupIndex(TPoint a) const {
  const int64_t cx = CellOf(a.X);
  const int64_t cy = CellOf(a.Y);
  int32_t best = -1;
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const TCell* cell = FindCell(CellKey(cx + dx, cy + dy));
      if (!cell) continue;
      for (int32_t index = cell->Head; index >= 0; index = FNext[size_t(index)]) {
        // The lowest index over all nine cells wins, as a scan in creation order would choose.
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
  return best;
}

const QByteArray& TPlaceCaptionGroups::SharedName(std::string_view name) {
  auto it = FNames.find(name);
  if (it != FNames.end()) return it->second;
  // Clearing ends references returned earlier, so a caller must use its name before asking for
  // another.
  if (FNames.size() >= kMaxSharedNames) FNames.clear();
  QByteArray held(name.data(), qsizetype(name.size()));
  const std::string_view key(held.constData(), size_t(held.size()));
  return FNames.emplace(key, std::move(held)).first->second;
}

int32_t TPlaceCaptionGroups::Add(TPoint a, std::string_view name) {
  const QByteArray& shared = SharedName(name);
  if (const int32_t found = FindGroupIndex(a); found >= 0) {
    FGroups[size_t(found)]->AddName(shared);
    return found;
  }
  const int32_t index = int32_t(FGroups.size());
  if (FSpare.empty()) {
    FGroups.push_back(std::make_unique<TPlaceShellCaptions>(a));
  } else {
    FGroups.push_back(std::move(FSpare.back()));
    FSpare.pop_back();
    FGroups.back()->Pos = a;
  }
  FGroups.back()->AddName(shared);
  // Must precede the linking: GrowCells links every entry of FNext, this one included. The 33rd
  // group (66 > 64) grows the table to 128.
  FNext.push_back(-1);
  // Half full at most, so that probes stay short.
  if (FNext.size() * 2 > FCells.size())
    GrowCells();
  else
    LinkGroup(index);
  return index;
}
