#pragma once
// The direct pixel drawing of the site plan now lives with the canvas
// framework, which the other canvases share; kept for existing includes.
#include "canvas/PixelDrawing.h"
