#pragma once
// The window's tool bar images, drawn rather than shipped as bitmaps:
// 0 add, 1 delete, 2 edit, 3 run, 4 fit all, 5 previous, 6 next; a normal
// and a disabled (grey) set.

#include <QIcon>

QIcon ToolIcon(int index);
