#pragma once
// The window's tool bar images, drawn rather than shipped as bitmaps:
// 0 add, 1 delete, 2 edit, 3 go to end pose, 4 fit all, 5 previous, 6 next,
// 7 play; each drawn for the tool bar's background, a normal and a disabled
// (grey) image.

#include <QColor>
#include <QIcon>

// Lightness below the middle.
bool IsDarkBackground(const QColor& background);
// The colour of glyph `index` for an enabled command on that background.
QColor ToolGlyphColor(int index, const QColor& background);
// The colour of every glyph of a disabled command on that background.
QColor DisabledGlyphColor(const QColor& background);
QIcon ToolIcon(int index, const QColor& background = QColor(240, 240, 240));
