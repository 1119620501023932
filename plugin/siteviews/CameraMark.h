#pragma once
// The camera mark of the plans: a small camera body with its lens, always
// drawn the same way up, centred on a pixel. The view direction and the cone
// are drawn by the item that owns the mark.

#include "utils/Geometry.h"

#include <QColor>
#include <QPolygon>
#include <QRect>

class QPainter;

struct TCameraMarkShape {
  QRect Body;      // (P.X - 8, P.Y - 3) to (P.X + 2, P.Y + 3)
  QPolygon Lens;   // (P.X + 3, P.Y), (P.X + 7, P.Y - 3), (P.X + 7, P.Y + 3)
};

TCameraMarkShape CameraMarkShape(TPoint p);

// Rendering of the body as a rectangle from its two corners, right and bottom
// edges exclusive, the platform's way.
QRect CameraMarkBody(TPoint p);

// Draws the mark centred on p in one colour: the body exactly over its
// rectangle (an outlined QRect would reach a pixel further right and down,
// into the gap before the lens), the lens filled and outlined. Leaves the
// painter's pen and brush in that colour.
void DrawCameraMark(QPainter& painter, TPoint p, const QColor& color);
