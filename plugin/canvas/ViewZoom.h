#pragma once
// Zooming and fitting a view as map tools do: the wheel zooms about the point
// under the pointer, and "fit all" frames a box of world points. Plain
// functions of the view transform, so that the arithmetic is tested by tables.

#include "canvas/ViewTransform.h"

#include <vector>

// Zoom factor of one wheel notch (120 eighths of a degree).
inline constexpr double kWheelZoomStep = 1.25;

// The zoom after a wheel turn of `angleDelta` eighths of a degree (120 a notch;
// forward zooms in), kept within [zoomMin, zoomMax]. Fractional notches of
// smooth wheels zoom by the matching power of a step.
double WheelZoom(double zoom, int angleDelta, double zoomMin, double zoomMax);

// The centre that keeps the world point under pixel `pixel` (real pixels of
// the view) at that pixel once the zoom is `zoomX`, `zoomY`; the rotation and
// axis factors of `view` stay.
TPointF CenterForZoomAbout(const TViewTransform& view, TPointF pixel, double zoomX, double zoomY);

struct TFitView {
  double Zoom = 0;
  TPointF Center;
};

// Zoom and centre that show every point of `points` inside a view of the size
// of `view` turned and flipped as `view`, with `margin` pixels free on every
// side, at one zoom for both axes kept within [zoomMin, zoomMax]. False when
// there is no point or the view has no room.
bool FitViewToPoints(const TViewTransform& view, const std::vector<TPointF>& points, int margin, double zoomMin,
                     double zoomMax, TFitView& fit);
