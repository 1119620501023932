#pragma once
// The axis box over the plan's top-right corner: the plan's X axis (lime) and
// Y axis (blue) drawn turned with the plan, and the drag that turns the plan
// by turning the mouse around the box centre. Plain arithmetic on box pixels
// and the plan rotation (radians), so the window only reads and writes fields.

#include <QImage>

#include <cstdint>

#include "utils/Colors.h"
#include "utils/Geometry.h"

// One axis as drawn: the two half-lines from the centre, and the arrow head
// as a line from Wing1 to Tip continued to Wing2. Every point is a whole pixel.
struct TAxisGlyph {
  TPoint Center;
  TPoint Positive;  // end of the line towards the axis direction
  TPoint Negative;  // end of the opposite line
  TPoint Wing1;
  TPoint Tip;
  TPoint Wing2;
  friend bool operator==(const TAxisGlyph&, const TAxisGlyph&) = default;
};

// The X axis of a box of the given size at the plan rotation: arrow at the
// positive end.
TAxisGlyph AxisBoxXAxis(int32_t width, int32_t height, double rotation);
// The Y axis: arrow at the negative end (plan Y grows upwards on screen).
TAxisGlyph AxisBoxYAxis(int32_t width, int32_t height, double rotation);

// The whole box: filled with the background, then both axes with 1-pixel
// pens, lime X and blue Y (fixed colours, not the grid's).
void DrawAxisBox(QImage& image, TColor background, double rotation);

// The plan rotation at the press of a drag, in whole degrees with the sign
// inverted (halves to even).
int32_t AxisDragStartRotation(double rotation);

// The plan rotation for the mouse at `pos` in a drag that started at
// `downPos` with `startRotation` (as AxisDragStartRotation gave it): the
// mouse's turn around the box centre, taken the other way round.
double AxisDragRotation(TPoint downPos, TPoint pos, int32_t width, int32_t height, int32_t startRotation);

// Whether a box pixel lies inside a box of the given size.
bool AxisBoxContains(TPoint pos, int32_t width, int32_t height);
