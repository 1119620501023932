#pragma once
// Plain arithmetic of the extended canvas (grid, labels, marker line,
// background picture) and of the scroll canvas (bars and zoom bar). Values in,
// values out: the classes only read their fields, call these and store.

#include <QChar>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>

// ---------------------------------------------------------------------------
// Grid

// The first of 1, step, 2*step, 3*step, ... whose length on screen
// (value * zoom) reaches stepPixels. 0 when there is no such step: a step or
// zoom that is not a positive finite number.
double GridStepFor(double step, int32_t stepPixels, double zoom);

// The lines of one direction: count lines first, first + s, ... along the
// axis, each spanning other - half .. other + half along the other axis.
struct TGridLines {
  double First = 0;
  double Step = 0;
  int32_t Count = 0;
  double OtherFrom = 0;
  double OtherTo = 0;
};

// Lines of constant X (axis 0) or constant Y (axis 1) with step s around
// center, covering the circle of radius viewRadius plus three steps. No lines
// for a step that is not positive or for more than maxLines lines (a zoom so
// far out that the lines would merge into a solid area).
TGridLines GridLinesFor(int axis, double s, QPointF center, double viewRadius, int32_t maxLines = 20000);

// Whether the labels of the lines of one axis go on the view's top edge (else
// the left edge), for a view rotation in radians.
bool GridLabelOnTopEdge(int axis, double rotate);

// True only when A and B lie strictly on opposite sides of the line CD and C
// and D strictly on opposite sides of the line AB; then P is the crossing.
// Touching or collinear segments give false.
bool SegmentsIntersect(QPointF a, QPointF b, QPointF c, QPointF d, QPointF& p);

// A real as fixed-point text with `precision` significant digits and exactly
// `digits` decimals, at least one digit before the separator and "-" for
// negatives; a value with more than `precision` integer digits is written in
// scientific notation instead (mantissa of `precision` digits, "E", exponent).
QString FloatToStrFixed(double value, int precision, int digits, QChar decimalSeparator);

// The decimal separator of the user's number format.
QChar UserDecimalSeparator();

// ---------------------------------------------------------------------------
// Marker line

// An unrotated or upside-down view: the whole-degree rotation is a multiple of 180.
bool IsStraightRotation(double rotate);

// ---------------------------------------------------------------------------
// Background picture

// Whole degrees of a rotation in radians, halves to even.
int32_t WholeDegrees(double radians);

// The size of the resampled picture: 1000 pixels wide and as high as the
// aspect asks. A picture so narrow that this would exceed maxSide pixels high
// is made maxSide high and narrower instead; no side is below 1. Empty for an
// empty picture.
QSize BackgroundCacheSize(QSize picture, int32_t maxSide = 2000);

// Where the rotated cache lands on screen: its pixel size from the world sizes
// and the zoom, each scaled by how much the rotation enlarged the cache.
struct TBackgroundPlacement {
  QPointF CornerOffset;  // world offset of the drawn corner from the picture centre, in view axes
  QSizeF ScreenSize;     // pixels
};
TBackgroundPlacement BackgroundPlacementFor(QSize cacheSize, QSize rotatedSize, QPointF bitmapSizes,
                                            double zoomX, double zoomY, double vectorY);

// The part of an image of imageSize pixels, stretched onto target, that lies
// within clip: the target and source rectangles to draw. False when nothing
// of it is visible or the target is not a finite, non-empty rectangle.
bool VisiblePart(QRectF target, QSize imageSize, QRectF clip, QRectF& visibleTarget, QRectF& source);

// `r` grown by dx on the left and right and dy at the top and bottom, cut to
// `limit`; an empty rectangle when nothing is left. Worked out in 64 bits, so
// a rectangle far out (a picture zoomed far in) cannot overflow.
QRect GrownWithin(QRect r, int dx, int dy, QRect limit);

// Whether `length` pixels from `start` lie wholly within [0, view).
bool SpanWithin(int64_t start, int64_t length, int64_t view);

// A rectangle's width and height without an overflow: a rectangle saturated
// from a picture zoomed far in spans more than an int holds.
int64_t RectWidth64(const QRect& r);
int64_t RectHeight64(const QRect& r);

// Opacity of the picture for a transparency (0 = opaque; only its low byte counts).
uint8_t OpacityOfTransparency(int32_t transparent);

// ---------------------------------------------------------------------------
// Scroll bars

// What a scroll bar shows for one axis of the view: the world limits lo..hi
// and the view's borders borderLo..borderHi, in bar units (scrollZoom per world
// unit), along the screen direction (axis factor). Limits not ordered along
// the screen are taken in screen order.
struct TScrollerState {
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Position = 0;
  int32_t Page = 0;
};
TScrollerState ScrollerStateFor(double lo, double hi, double axisFactor, double scrollZoom, double borderLo,
                                double borderHi);

// The zoom bar's position for a zoom within zoomMin..zoomMax on a bar of
// barMin..barMax.
int32_t ZoomBarPosition(double zoom, double zoomMin, double zoomMax, int32_t barMin, int32_t barMax);

// The zoom for a zoom bar position; false when the bar has no extent.
bool ZoomOfBarPosition(int32_t position, int32_t barMin, int32_t barMax, double zoomMin, double zoomMax,
                       double& zoom);

// The view centre after the bars moved by (dx, dy) bar units since the drag
// started at startCenter: the movement is along the screen axes of the
// rotated view.
QPointF ScrolledCenter(QPointF startCenter, QPoint barDelta, QPointF vector, double scrollZoomX,
                       double scrollZoomY, double rotate);
