#pragma once
// Rotation of a picture into a square that holds it at any angle.

#include <QImage>

#include <cstdint>

#include "utils/Colors.h"

// The largest side RotateBitmap makes; beyond it the result is a null image
// rather than an allocation without bound.
constexpr int32_t RotateBitmapMaxSide = 16384;

// A new square picture of side Round(sqrt(W^2 + H^2)) filled with backColor,
// with source drawn rotated by angle radians (clockwise on screen for positive
// values) about its centre, centred in the square. A null source, or a side
// beyond RotateBitmapMaxSide, gives a null image. The result is opaque
// (QImage::Format_RGB32).
QImage RotateBitmap(const QImage& source, TColor backColor, double angle);
