#pragma once
// A pan moves the picture: the frame drawn for one view, moved by whole
// pixels, is the frame of a view whose centre alone moved, except for the
// strips that come into view. The arithmetic of that move, on plain values.

#include "canvas/ViewTransform.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

// How far a whole-pixel pan may miss a whole pixel: the centre is a 32-bit
// float, so a pan of three pixels comes back as three and some millionths.
constexpr double PanShiftTolerancePixels = 1.0 / 256;

// The whole-pixel offset by which the picture of `drawn` moves to become the
// picture of `now`: a world point shown at pixel p in `drawn` shows at
// p + offset in `now`. Nothing when the views differ by more than the centre
// (zoom, axes, size), when either is turned (a turned picture is not drawn
// the same way after a move), when the offset is not whole, or when nothing
// of the picture stays in view.
std::optional<QPoint> WholePixelShift(const TViewTransform& drawn, const TViewTransform& now);

// The parts of a frame of `size` that a move of its picture by `shift`
// leaves without picture: a column strip of full height on the side the
// picture left, and a row strip beside it; they do not overlap. Empty for no
// shift; the whole frame when nothing stays in view.
std::vector<QRect> ExposedStrips(QSize size, QPoint shift);

// Moves the pixels of a 32-bit image by `shift` in place; the pixels moved
// out are lost, those of the exposed strips keep what they held.
void ShiftImagePixels(QImage& image, QPoint shift);
