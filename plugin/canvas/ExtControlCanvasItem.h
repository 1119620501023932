#pragma once
// The base of every item of an extended canvas (adds nothing). Apart from the
// canvas so that the canvas's ready-made items need not know the canvas.

#include "canvas/ControlCanvas.h"

class TExtControlCanvasItem : public TControlCanvasItem {
 public:
  explicit TExtControlCanvasItem(TItemsCanvas* canvas);
};
