#pragma once
// Captions that read on any picture: the text, written without smoothing, with
// a one-pixel halo in the colour of what lies behind the plan (the eight pixels
// around every inked one that are not inked themselves). Rendered once into a
// small image and copied at every paint.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// Pixels of halo around the text on every side: the text's line box starts at
// (HaloTextMargin, HaloTextMargin) in the image.
inline constexpr int HaloTextMargin = 1;

// `text` in `font` (its anti-aliasing is turned off) and `ink`, the halo in
// `halo`, the rest transparent; premultiplied ARGB. The image is as wide as
// the text's advance plus `extraWidth` (room for glyphs that overhang their
// advance) plus the margin on both sides, and as high as a line of the font
// plus the margin above and below.
QImage HaloTextImage(const QString& text, QFont font, const QColor& ink, const QColor& halo, int extraWidth = 2);

// Gives every transparent pixel of `image` (premultiplied ARGB) that touches
// an opaque one, across a side or a corner, the opaque colour `halo`.
void AddOnePixelHalo(QImage& image, QRgb halo);
