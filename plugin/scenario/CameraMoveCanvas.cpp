#include "scenario/CameraMoveCanvas.h"

#include "scenario/CameraMove.h"
#include "scenario/CameraMoveMath.h"
#include "utils/Colors.h"

TCameraMoveCanvas::TCameraMoveCanvas(QWidget* owner) : TPlaceCanvas(owner) {}

void TCameraMoveCanvas::PaintBeforeItems(QPainter& canvas) {
  // A thousand marks share two colours: resolving the style's highlight once
  // per paint rather than once per mark.
  FMoveSelectedColor = CameraMoveColor(true, Color());
  FMoveColor = CameraMoveColor(false, Color());
  TPlaceCanvas::PaintBeforeItems(canvas);
}

TCameraMove* TCameraMoveCanvas::AddCameraMove() { return CreateItem<TCameraMove>(); }
