#include "scenario/CameraMoveView.h"

#include "scenario/CameraActions.h"
#include "scenario/CameraMove.h"

#include <vector>

TCameraMoveView::TCameraMoveView(QWidget* owner) : TPlaceView(owner) {}

TExtControlCanvasClass TCameraMoveView::GetCanvasClass() { return TExtControlCanvas::ClassOf<TCameraMoveCanvas>(); }

void TCameraMoveView::Refresh() {
  // The items are bound before the place view paints: an item never draws an
  // action that the scenario has already freed.
  if (!CameraMoveCanvas()->IsMovingItems()) RefreshCameraMoves();
  TPlaceView::Refresh();
}

void TCameraMoveView::RefreshCameraMoves() {
  TCameraMoveCanvas* canvas = CameraMoveCanvas();
  std::vector<TCameraMove*> moves = canvas->ItemsOfClass<TCameraMove>();
  const size_t count = FActions ? size_t(FActions->Count()) : 0;
  if (moves.size() > count) {
    // The surplus goes from the end, in one pass over the canvas's items.
    canvas->DeleteItems(std::vector<TItemsCanvasItem*>(moves.begin() + std::ptrdiff_t(count), moves.end()));
    moves.resize(count);
  }
  while (moves.size() < count) moves.push_back(canvas->AddCameraMove());
  for (size_t i = 0; i < count; ++i) moves[i]->Bind(FActions->Items(int(i)), int32_t(i));
}
