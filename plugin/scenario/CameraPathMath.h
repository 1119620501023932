#pragma once
// The arithmetic of a camera path drawn from the flight: at which times a
// bending path is sampled so that it looks like the curve at the zoom of the
// paint, where the ticks of its whole seconds fall, and how a tick lies
// across the path. Plain functions over values, without a canvas.

#include "canvas/ViewTransform.h"
#include "utils/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// No segment of a drawn curve is longer than this, in pixels.
constexpr double CameraPathMaxSegmentPixels = 4;
// Half the length of a tick across the path, in pixels.
constexpr double CameraPathTickHalfPixels = 3;
// Samples of one path at most: beyond them a path is drawn coarser rather
// than a paint taking seconds (a path millions of pixels long at a huge zoom).
constexpr size_t CameraPathMaxSamples = size_t(1) << 15;

// The pixel a path passes through at a time (not rounded); a point that is
// not finite is not subdivided further.
using TPathPixelAt = std::function<TPointF(int32_t time)>;

// A point of a path at a time, in pixels, not rounded.
struct TPathSample {
  int32_t Time = 0;
  TPointF Pixel;
};

// The samples from `begin` to `end` (both included, ascending, each time
// once) at which a path is taken so that no two neighbours lie more than `maxStep`
// pixels apart. Stretches are halved until their ends are close enough or one
// millisecond apart (the flight has no finer time). The whole seconds from
// `begin` are always among them. A stretch whose ends lie farther from `box`
// than from each other is left whole: a path whose coordinates each run one
// way over a stretch (as the flight's do) stays within that distance of its
// ends, so nothing of it shows. Stops halving at `maxSamples`.
std::vector<TPathSample> PathSamples(int32_t begin, int32_t end, const TPathPixelAt& pixelAt, double maxStep,
                                     const TRectF& box, size_t maxSamples = CameraPathMaxSamples);

// The times of an action's ticks: every whole second after its start, before
// its end (an action of 3 s has ticks at 1 s and 2 s; its end is the mark).
std::vector<int32_t> WholeSecondTimes(int32_t time, int32_t duration);

// A world direction (a ground speed) as the view shows it, in pixels: turned
// and scaled like the view, not moved.
TPointF PixelDirection(const TViewTransform& view, TPointF worldDirection);

// The two ends of a tick across a path at `centre` (pixels) running along
// `direction`, `halfLength` pixels to each side, rounded. Without a
// direction (a path at rest, or one that only rises) the tick stands upright.
std::pair<TPoint, TPoint> TickEnds(TPointF centre, TPointF direction, double halfLength);
