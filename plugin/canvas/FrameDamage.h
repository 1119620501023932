#pragma once
// What changed between two frames. A frame is the ordered list of everything
// drawn into it, each drawing with a key of all that decides its pixels and
// the rectangle it may touch. A pixel outside every drawing that was added or
// dropped is covered by the same drawings in the same order in both frames, so
// it keeps its colour; only the rectangle of the added and dropped drawings
// has to be drawn again.

#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

#include "canvas/PixelWalk.h"

struct TFrameLeaf {
  uint64_t Key = 0;
  QRect Bounds;
  // The walk of a line drawn along it, when the drawing is such a line: a
  // long line added or dropped is drawn again along itself, not over all of
  // its rectangle.
  TPixelWalk Line = TPixelWalk::None();
};

// What must be drawn again where `leaf` was added or dropped: its rectangle,
// or the pieces of its line.
void AppendLeafDamage(const TFrameLeaf& leaf, std::vector<QRect>& parts);

// The rectangle to draw again (empty: nothing changed), or nothing when the
// drawings kept by both frames do not come in the same order, or when
// thousands changed (the whole frame must be drawn).
std::optional<QRect> FrameDamage(const std::vector<TFrameLeaf>& before, const std::vector<TFrameLeaf>& after);

// The same as the rectangles of the drawings added and dropped (as
// AppendLeafDamage tells them).
std::optional<std::vector<QRect>> FrameDamageParts(const std::vector<TFrameLeaf>& before,
                                                   const std::vector<TFrameLeaf>& after);

// Rectangles that do not overlap and cover `parts` and every one of `wholes`
// that touches them (drawings that can only be done whole are never cut by
// the edge of a partial repaint); a drawing drawn again in each rectangle is
// then drawn once. Beyond `most` rectangles, their bounding one.
std::vector<QRect> DisjointDamage(std::vector<QRect> parts, const std::vector<QRect>& wholes, size_t most = 256);

// A 64-bit mix of values, for the keys of drawings.
class TKeyHash {
 public:
  TKeyHash& Add(uint64_t value) {
    FValue = (FValue ^ value) * 0x100000001b3ull;
    FValue ^= FValue >> 29;
    return *this;
  }
  TKeyHash& AddBytes(const void* data, size_t size);
  TKeyHash& AddDouble(double value);
  uint64_t Value() const { return FValue * 0x9E3779B97F4A7C15ull; }

 private:
  uint64_t FValue = 0xcbf29ce484222325ull;
};
