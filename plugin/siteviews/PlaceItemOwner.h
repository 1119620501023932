#pragma once
// What a product item asks of the canvas it is on: to find it by its shell,
// and the colours of the current paint. The products canvas provides it; a
// product on another canvas draws in its model's colour alone.

#include "canvas/PixelDrawing.h"
#include "utils/Colors.h"

class IShell;
class TPlaceItem;

// Colours every product and camera of one paint shares, resolved once per paint.
struct TPlacePalette {
  TColor Grid = 0;            // the style's grid colour
  TColor Selected = 0;        // the highlight colour
  TColor SelectedMark = 0;    // fill of a selected product mark
  TColor Background = 0;      // the canvas colour
  // The product marks, drawn once per palette and copied onto the frame at
  // each product (the same pixels as drawing each circle, a fraction of the cost).
  TPixelSprite Mark;
  TPixelSprite SelectedMarkImage;
};

class TPlaceItemOwner {
 public:
  virtual ~TPlaceItemOwner() = default;
  // Products register their shells here (TPlaceItem::SetData and its destructor).
  virtual void BindShell(IShell* shell, TPlaceItem* item) = 0;
  virtual void UnbindShell(IShell* shell, TPlaceItem* item) = 0;
  // Colours of the current paint.
  virtual const TPlacePalette& Palette() const = 0;
};
