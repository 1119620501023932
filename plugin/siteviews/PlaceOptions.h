#pragma once
// Display options of the site plan, shared by every plan of the plug-in. The
// plug-in window writes them and then refreshes its view; the site views only
// read them.

#include "utils/Colors.h"

// Products are shown on the plan.
extern bool PlaceShowShells;
// Every product shows its firing-angle arrow.
extern bool PlaceAnglesAlways;
// Only selected products show the arrow (the window keeps one of the two set).
extern bool PlaceAnglesSelected;
// Every product takes part in the captions; when false only selected ones do.
extern bool PlaceCaptionsAlways;
// The other state of the caption pair (the drawing reads PlaceCaptionsAlways).
extern bool PlaceCaptionsSelected;

// Outline of product marks.
constexpr TColor PlaceShellPenColor = RGBColor(128, 128, 128);  // clGray
// Selected products, a selected camera and the captions.
constexpr TColor PlaceSelectedColor = clHighlight;
// Fill of an unselected product mark.
constexpr TColor PlaceShellFillColor = RGBColor(0xE0, 0xE0, 0xE0);
