#include "canvas/FrameDamage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

TKeyHash& TKeyHash::AddBytes(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size >= 8) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    Add(word);
    bytes += 8;
    size -= 8;
  }
  uint64_t tail = size;
  for (size_t i = 0; i < size; ++i) tail = (tail << 8) | bytes[i];
  return Add(tail);
}

TKeyHash& TKeyHash::AddDouble(double value) { return Add(std::bit_cast<uint64_t>(value)); }

namespace {

// Myers' shortest edit script between the two runs, of at most `maxEdits`
// edits: marks the drawings both keep, in order. False when more edits are needed.
bool KeptInOrder(const TFrameLeaf* a, int64_t n, const TFrameLeaf* b, int64_t m, int64_t maxEdits,
                 std::vector<bool>& keptA, std::vector<bool>& keptB) {
  const int64_t most = std::min(maxEdits, n + m);
  const int64_t offset = most + 1;
  std::vector<int64_t> v(size_t(2 * most + 3), 0);
  std::vector<std::vector<int64_t>> trace;
  for (int64_t d = 0; d <= most; ++d) {
    for (int64_t k = -d; k <= d; k += 2) {
      int64_t x = (k == -d || (k != d && v[size_t(k - 1 + offset)] < v[size_t(k + 1 + offset)]))
                      ? v[size_t(k + 1 + offset)]
                      : v[size_t(k - 1 + offset)] + 1;
      int64_t y = x - k;
      while (x < n && y < m && a[x].Key == b[y].Key) {
        ++x;
        ++y;
      }
      v[size_t(k + offset)] = x;
      if (x < n || y < m) continue;
      // Back from the end: each edit's diagonal is kept.
      trace.push_back(v);
      int64_t px = n, py = m;
      for (int64_t e = d; e > 0; --e) {
        const std::vector<int64_t>& before = trace[size_t(e - 1)];
        const int64_t ck = px - py;
        const int64_t pk = (ck == -e || (ck != e && before[size_t(ck - 1 + offset)] < before[size_t(ck + 1 + offset)]))
                               ? ck + 1
                               : ck - 1;
        const int64_t sx = before[size_t(pk + offset)], sy = sx - pk;
        while (px > sx && py > sy) {
          --px;
          --py;
          keptA[size_t(px)] = keptB[size_t(py)] = true;
        }
        px = sx;
        py = sy;
      }
      while (px > 0 && py > 0) {
        --px;
        --py;
        keptA[size_t(px)] = keptB[size_t(py)] = true;
      }
      return true;
    }
    trace.push_back(v);
  }
  return false;
}

// Edits up to which the ordered comparison is tried; beyond it drawings are
// matched by key.
constexpr int64_t kMostEdits = 256;
// Drawings in between up to which they are then matched by key.
constexpr size_t kMostMatchedByKey = 4096;

}  // namespace

namespace {

// Marks what both frames keep; false when the kept drawings changed order.
// `head` and the ends of the runs compared are returned for the marks.
struct TKept {
  size_t Head = 0, BeforeEnd = 0, AfterEnd = 0;
  std::vector<bool> Before, After;
};

bool MatchFrames(const std::vector<TFrameLeaf>& before, const std::vector<TFrameLeaf>& after, TKept& kept);

}  // namespace

std::optional<QRect> FrameDamage(const std::vector<TFrameLeaf>& before, const std::vector<TFrameLeaf>& after) {
  const auto parts = FrameDamageParts(before, after);
  if (!parts) return std::nullopt;
  QRect united;
  for (const QRect& part : *parts) united |= part;
  return united;
}

std::optional<std::vector<QRect>> FrameDamageParts(const std::vector<TFrameLeaf>& before,
                                                   const std::vector<TFrameLeaf>& after) {
  TKept kept;
  if (!MatchFrames(before, after, kept)) return std::nullopt;
  std::vector<QRect> parts;
  for (size_t i = kept.Head; i < kept.BeforeEnd; ++i)
    if (!kept.Before[i - kept.Head]) AppendLeafDamage(before[i], parts);
  for (size_t i = kept.Head; i < kept.AfterEnd; ++i)
    if (!kept.After[i - kept.Head]) AppendLeafDamage(after[i], parts);
  return parts;
}

namespace {

// Steps of a line per rectangle of its damage: about a tile of the damage
// map, so a slanted line marks a band of tiles along itself.
constexpr int64_t kLineDamageSteps = 32;

}  // namespace

void AppendLeafDamage(const TFrameLeaf& leaf, std::vector<QRect>& parts) {
  if (leaf.Bounds.isEmpty()) return;
  if (!leaf.Line.IsLine()) {
    parts.push_back(leaf.Bounds);
    return;
  }
  const size_t first = parts.size();
  leaf.Line.AppendPieces(kLineDamageSteps, parts);
  for (size_t i = first; i < parts.size(); ++i) parts[i] &= leaf.Bounds;
}

namespace {

bool MatchFrames(const std::vector<TFrameLeaf>& before, const std::vector<TFrameLeaf>& after, TKept& kept) {
  // The same drawings at both ends, as nearly all are between two paints.
  size_t head = 0;
  const size_t shorter = std::min(before.size(), after.size());
  while (head < shorter && before[head].Key == after[head].Key) ++head;
  size_t tail = 0;
  while (tail < shorter - head && before[before.size() - 1 - tail].Key == after[after.size() - 1 - tail].Key) ++tail;
  const size_t beforeEnd = before.size() - tail, afterEnd = after.size() - tail;
  kept.Head = head;
  kept.BeforeEnd = beforeEnd;
  kept.AfterEnd = afterEnd;
  if (head == beforeEnd && head == afterEnd) return true;

  std::vector<bool>& keptBefore = kept.Before;
  std::vector<bool>& keptAfter = kept.After;
  keptBefore.assign(beforeEnd - head, false);
  keptAfter.assign(afterEnd - head, false);
  // A few drawings changed, as in a drag: the fewest edits that turn one
  // frame into the other.
  if (KeptInOrder(before.data() + head, int64_t(beforeEnd - head), after.data() + head, int64_t(afterEnd - head),
                  kMostEdits, keptBefore, keptAfter))
    return true;
  // So many changed that the frame is all but new (a pan, a zoom): matching
  // them by key costs more than it can save.
  if (beforeEnd - head > kMostMatchedByKey || afterEnd - head > kMostMatchedByKey) return false;
  std::fill(keptBefore.begin(), keptBefore.end(), false);
  std::fill(keptAfter.begin(), keptAfter.end(), false);

  // Many: each drawing of the new frame is matched with the same drawing of
  // the old one (the n-th of equal keys with the n-th), and the matched ones
  // must come in the old order.
  std::vector<std::pair<uint64_t, uint32_t>> old;
  old.reserve(beforeEnd - head);
  for (size_t i = head; i < beforeEnd; ++i) old.emplace_back(before[i].Key, uint32_t(i - head));
  std::sort(old.begin(), old.end());
  std::vector<uint32_t> taken(old.size(), 0);  // matches made per first index of a key
  int64_t lastMatched = -1;
  for (size_t i = head; i < afterEnd; ++i) {
    const uint64_t key = after[i].Key;
    auto first = std::lower_bound(old.begin(), old.end(), std::pair<uint64_t, uint32_t>(key, 0));
    if (first == old.end() || first->first != key) continue;
    const size_t slot = size_t(first - old.begin());
    const size_t next = slot + taken[slot];
    if (next >= old.size() || old[next].first != key) continue;
    ++taken[slot];
    const int64_t at = old[next].second;
    if (at < lastMatched) return false;
    lastMatched = at;
    keptBefore[size_t(at)] = true;
    keptAfter[i - head] = true;
  }
  return true;
}

}  // namespace

namespace {

// Damage is kept in tiles of this many pixels: a line's pieces along a
// diagonal make a few bands of tiles rather than a band per pixel row.
constexpr int kTile = 32;

QRect ToTiles(const QRect& r) {
  const auto down = [](int v) { return v >= 0 ? v / kTile * kTile : -((-v + kTile - 1) / kTile) * kTile; };
  const int left = down(r.left()), top = down(r.top());
  const int right = down(r.right()) + kTile - 1, bottom = down(r.bottom()) + kTile - 1;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

std::vector<QRect> DisjointDamage(std::vector<QRect> parts, const std::vector<QRect>& wholes, size_t most) {
  QRect box;
  for (const QRect& part : parts)
    if (!part.isEmpty()) box |= part;
  if (box.isEmpty()) return {};
  for (const QRect& whole : wholes)
    if (!whole.isEmpty()) box |= whole;
  // A map of the tiles over all of them: thousands of parts are marked at
  // the cost of a few bytes each, where a region would merge them one by one.
  const QRect area = ToTiles(box);
  const int64_t columns = area.width() / kTile, rows = area.height() / kTile;
  if (columns * rows > (int64_t(1) << 22)) return {box};
  std::vector<uint8_t> covered(size_t(columns * rows), 0);
  const auto tilesOf = [&](const QRect& r) {
    const QRect t = ToTiles(r);
    return QRect((t.left() - area.left()) / kTile, (t.top() - area.top()) / kTile, t.width() / kTile,
                 t.height() / kTile);
  };
  const auto count = [&](const QRect& t) {
    int64_t n = 0;
    for (int y = t.top(); y <= t.bottom(); ++y)
      for (int x = t.left(); x <= t.right(); ++x) n += covered[size_t(y * columns + x)];
    return n;
  };
  const auto mark = [&](const QRect& t) {
    for (int y = t.top(); y <= t.bottom(); ++y)
      std::fill_n(covered.begin() + std::ptrdiff_t(y * columns + t.left()), t.width(), uint8_t(1));
  };
  for (const QRect& part : parts)
    if (!part.isEmpty()) mark(tilesOf(part));
  // A whole drawing touched but not held joins; what joins may touch more.
  for (bool grown = true; grown;) {
    grown = false;
    for (const QRect& whole : wholes) {
      if (whole.isEmpty()) continue;
      const QRect t = tilesOf(whole);
      const int64_t n = count(t);
      if (n == 0 || n == int64_t(t.width()) * t.height()) continue;
      mark(t);
      grown = true;
    }
  }
  // Runs of tiles by rows; a run the row below repeats grows downwards.
  std::vector<QRect> result;
  std::vector<std::pair<QRect, bool>> open;  // runs of the row above, and whether this row continued them
  for (int64_t y = 0; y < rows; ++y) {
    for (auto& run : open) run.second = false;
    for (int64_t x = 0; x < columns;) {
      if (!covered[size_t(y * columns + x)]) {
        ++x;
        continue;
      }
      int64_t end = x;
      while (end + 1 < columns && covered[size_t(y * columns + end + 1)]) ++end;
      const QRect run(area.left() + int(x) * kTile, area.top() + int(y) * kTile, int(end - x + 1) * kTile, kTile);
      bool continued = false;
      for (auto& above : open)
        if (!above.second && above.first.left() == run.left() && above.first.right() == run.right() &&
            above.first.bottom() + 1 == run.top()) {
          above.first.setBottom(run.bottom());
          above.second = continued = true;
          break;
        }
      if (!continued) open.push_back({run, true});
      x = end + 1;
    }
    // Runs not continued in this row are finished.
    for (auto it = open.begin(); it != open.end();) {
      if (!it->second) {
        result.push_back(it->first);
        it = open.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& run : open) result.push_back(run.first);
  if (result.size() > most) {
    QRect all;
    for (const QRect& r : result) all |= r;
    return {all};
  }
  return result;
}
