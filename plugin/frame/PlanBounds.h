#pragma once
// How far the plug-in's plan may be scrolled: the square site of the show
// around the origin, and the view a cleared project starts from.

#include <cstdint>

#include "utils/Geometry.h"

// The site of side `siteSize` metres centred on the origin, world Y upwards:
// Left -S/2, Top S/2, Right S/2, Bottom -S/2, halved in floating point so
// that no size overflows. A size of 0 gives no limit (all four zero).
TRectF SitePlanBounds(int32_t siteSize);

// The plan of a cleared project: straight, 5 pixels per metre, centred on
// the origin, within 1 000 metres each way.
struct TPlanReset {
  double Rotation = 0;
  float Zoom = 5;
  TPointF Center{0, 0};
  TRectF Bounds{-1000, 1000, 1000, -1000};
};
