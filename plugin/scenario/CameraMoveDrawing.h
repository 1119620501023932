#pragma once
// Drawing of the camera path: dashed and dotted one-pixel lines written
// straight into the frame's pixels when the painter draws plainly (through
// the painter otherwise). A thousand paths each a frame long cost the
// painter's dasher far more than the pixels they ink.

#include "utils/Geometry.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <vector>

// Pixels on, then pixels off, repeated along the line from its first end.
struct TLinePattern {
  double On = 1;
  double Off = 0;
};

// The painter's patterns for a one-pixel pen.
constexpr TLinePattern DashLinePattern{4, 2};
constexpr TLinePattern DotLinePattern{1, 2};

// A one-pixel line from A to B, both ends included, in the pattern, clipped
// to the image, the pattern `phase` pixels on at A. Ends far outside the
// image cost nothing: the pattern's phase at the edge is computed, not walked.
void DrawPatternLineOnImage(QImage& target, TPoint a, TPoint b, QRgb color, const TLinePattern& pattern,
                            double phase = 0);

// The same on a painter: straight into its image when it draws plainly onto a
// 32-bit image, otherwise with
// a pen of `style` over the part of the line within `box` (pixels).
void DrawPatternLine(QPainter& painter, TPoint a, TPoint b, const QColor& color, Qt::PenStyle style,
                     const TRect& box);

// Lines through `points` in order, the pattern running on from one to the
// next as along one line, as DrawPatternLine draws each.
void DrawPatternPolyline(QPainter& painter, const std::vector<TPoint>& points, const QColor& color,
                         Qt::PenStyle style, const TRect& box);
