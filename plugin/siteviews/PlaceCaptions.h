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

  TPoint Pos;
  int32_t Count = 0;
  std::vector<QByteArray> Items;     // model names, as the host stores them
  std::vector<int32_t> ItemCounts;   // products of that name in the group
};

// Distance below which a product joins a group, in pixels.
constexpr double PlaceCaptionJoinDistance = 5.0;

class TPlaceCaptionGroups {
 public:
  // Frees every group (a new paint starts).
  void Clear();
  // Counts a product at pixel A: into the first group whose anchor lies
  // within the join distance, else into a new group anchored at A.
  void Add(TPoint a, std::string_view name);
  // The first group in creation order whose anchor lies less than the join
  // distance from A, or null.
  TPlaceShellCaptions* FindGroup(TPoint a) const;

  const std::vector<std::unique_ptr<TPlaceShellCaptions>>& Groups() const { return FGroups; }
  int32_t Count() const { return int32_t(FGroups.size()); }

 private:
  static int64_t CellOf(int32_t v);
  static uint64_t CellKey(int64_t cx, int64_t cy);

  std::vector<std::unique_ptr<TPlaceShellCaptions>> FGroups;
  // Cell -> indices of the groups anchored in it, ascending.
  std::unordered_map<uint64_t, std::vector<int32_t>> FCells;
};
