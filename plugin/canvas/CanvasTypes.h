#pragma once
// Input and option types of the item canvas framework.

#include <QFlags>
#include <Qt>

#include <cstdint>

enum TMouseButton : uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Modifier keys and buttons held during a mouse event; ssDouble marks the
// press of a double click.
enum TShiftStateFlag : uint16_t {
  ssShift = 0x01,
  ssAlt = 0x02,
  ssCtrl = 0x04,
  ssLeft = 0x08,
  ssRight = 0x10,
  ssMiddle = 0x20,
  ssDouble = 0x40,
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// Cursors the framework sets, as the platform's standard shapes.
using TCursor = Qt::CursorShape;
constexpr TCursor crDefault = Qt::ArrowCursor;
constexpr TCursor crSizeAll = Qt::SizeAllCursor;
constexpr TCursor crHandPoint = Qt::PointingHandCursor;
constexpr TCursor crSizeNESW = Qt::SizeBDiagCursor;
constexpr TCursor crHSplit = Qt::SplitHCursor;

enum TControlCanvasItemOption : uint8_t {
  cioCanSelected = 0x01,     // takes part in hit tests and region selection
  cioAlwaysDraw = 0x02,      // drawn even outside the visible area
  cioSelectionFrame = 0x04,  // selected, it makes the canvas show the selection frame
};
Q_DECLARE_FLAGS(TControlCanvasItemOptions, TControlCanvasItemOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TControlCanvasItemOptions)

enum TControlCanvasOption : uint8_t {
  ccoMoveByRightMouseButton = 0x01,  // a right-button drag on the ground pans the view
  ccoPaintOnMovingItems = 0x02,      // repaint after every step of a drag or frame operation
  ccoSelectionFrame = 0x04,          // draw the selection frame and accept its handles
};
Q_DECLARE_FLAGS(TControlCanvasOptions, TControlCanvasOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TControlCanvasOptions)

// The handle of the selection frame under a press.
enum TSelectionFrameOper : uint8_t {
  sfoNone = 0,
  sfoMove = 1,    // left-top corner
  sfoRotate = 2,  // right-bottom corner
  sfoSizeRT = 3,  // right-top corner
  sfoSizeLB = 4,  // left-bottom corner
};
