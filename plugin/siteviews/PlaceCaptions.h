#pragma once
// Caption groups of the site plan: products of the same model that stand
// together share one caption line that counts them ("2 X name"). A group is
// opened by a product and keeps that product's pixel position as its anchor;
// a later product joins the first group, in creation order, whose anchor lies
// less than 5 pixels from it (not 5 pixels from its other members).
//
// The groups are found through a grid of 5-pixel cells over the anchors, so
// that collecting the captions of thousands of products stays linear; the
// result is the same as looking through the groups in order.

#include "utils/Geometry.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

// One caption group: at most MaxNames distinct model names with their counts.
class TPlaceShellCaptions {
 public:
  static constexpr int32_t MaxNames = 1000;

  explicit TPlaceShellCaptions(TPoint pos) : Pos(pos) {}

  // Counts one product of `name` (compared byte for byte, case-sensitive). A
  // new name beyond MaxNames is counted nowhere: returns false.
  bool AddName(std::string_view name);
  // The same with the name already held (shared, not copied).
  bool AddName(const QByteArray& name);

  TPoint Pos;
  int32_t Count = 0;
  std::vector<QByteArray> Items;     // model names, as the host stores them
  std::vector<int32_t> ItemCounts;   // products of that name in the group

  // The same anchor and the same lines: the same caption on the plan.
  bool operator==(const TPlaceShellCaptions& other) const {
    return Pos == other.Pos && Count == other.Count && Items == other.Items && ItemCounts == other.ItemCounts;
  }
};

// The offset D with to[i] = from[i] + D for every i, when there is one (and
// both hold as many points).
std::optional<TPoint> UniformOffset(const std::vector<TPoint>& from, const std::vector<TPoint>& to);

// Distance below which a product joins a group, in pixels.
constexpr double PlaceCaptionJoinDistance = 5.0;

class TPlaceCaptionGroups {
 public:
  // Frees every group (a new paint starts). Their memory is kept for the
  // next paint, which collects about as many.
  void Clear();
  // Counts a product at pixel A: into the first group whose anchor lies
  // within the join distance, else into a new group anchored at A. Returns
  // the index of the group that counted it.
  int32_t Add(TPoint a, std::string_view name);
  // Moves every group's anchor by D: the groups of anchors all moved by D
  // (grouping goes by distances alone).
  void MoveBy(TPoint d);
  // The first group in creation order whose anchor lies less than the join
  // distance from A, or null.
  TPlaceShellCaptions* FindGroup(TPoint a) const;
  // The same as an index into Groups, or -1.
  int32_t FindGroupIndex(TPoint a) const;

  const std::vector<std::unique_ptr<TPlaceShellCaptions>>& Groups() const { return FGroups; }
  int32_t Count() const { return int32_t(FGroups.size()); }

 private:
  // A cell of the grid: the groups anchored in it, as a chain through
  // FNext in ascending order. A slot whose stamp is not the current one is free.
  struct TCell {
    uint64_t Key = 0;
    int32_t Head = -1;
    int32_t Tail = -1;
    uint32_t Stamp = 0;
  };

  static int64_t CellOf(int32_t v);
  static uint64_t CellKey(int64_t cx, int64_t cy);
  // The cell's slot, or null when no group lies in it.
  const TCell* FindCell(uint64_t key) const;
  // Appends group `index` to the chain of its cell.
  void LinkGroup(int32_t index);
  void GrowCells();
  // The name held once for all groups: thousands of products share a few names.
  const QByteArray& SharedName(std::string_view name);

  std::vector<std::unique_ptr<TPlaceShellCaptions>> FGroups;
  std::vector<std::unique_ptr<TPlaceShellCaptions>> FSpare;
  std::vector<int32_t> FNext;  // per group: the next group of its cell, or -1
  std::vector<TCell> FCells;   // open addressing, a power of two in size
  uint32_t FStamp = 1;
  std::unordered_map<std::string_view, QByteArray> FNames;  // keys view their values
};
