/*
 * Constructs the shared item base by handing its canvas straight to TControlCanvasItem.
 */
#include "canvas/ExtControlCanvasItem.h"

TExtControlCanvasItem::TExtControlCanvasItem(TItemsCanvas* canvas) : TControlCanvasItem(canvas) {}
