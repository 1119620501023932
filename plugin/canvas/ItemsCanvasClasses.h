#pragma once
// The item canvas framework: a zoomable, rotatable world view of selectable
// items with a selection frame, grid, marker lines and a background picture.

#include "canvas/CanvasMath.h"
#include "canvas/CanvasTypes.h"
#include "canvas/ControlCanvas.h"
#include "canvas/CustomScrollBars.h"
#include "canvas/ExtCanvasMath.h"
#include "canvas/ExtControlCanvas.h"
#include "canvas/ExtControlItems.h"
#include "canvas/ItemsCanvas.h"
#include "canvas/ManualHint.h"
#include "canvas/PixelDrawing.h"
#include "canvas/ScrollCanvas.h"
#include "canvas/SpriteCache.h"
#include "canvas/ViewTransform.h"
