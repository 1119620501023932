#include "scenario/CameraMoveView.h"

#include "scenario/CameraActions.h"
#include "scenario/CameraMove.h"

#include <unordered_set>
#include <vector>

TCameraMoveView::TCameraMoveView(QWidget* owner) : TPlaceView(owner) {}

TExtControlCanvasClass TCameraMoveView::GetCanvasClass() { return TExtControlCanvas::ClassOf<TCameraMoveCanvas>(); }

void TCameraMoveView::Refresh() {
  // The items are bound before the place view paints: an item never draws an
  // action that the scenario has already freed. During a drag the items stay
  // as they are, so the dragged one is not rebuilt under the mouse; only an
  // item whose action left the scenario meanwhile lets it go.
  if (CameraMoveCanvas()->IsMovingItems())
    ReleaseVanishedActions();
  else
    RefreshCameraMoves();
  TPlaceView::Refresh();
}

void TCameraMoveView::ReleaseVanishedActions() {
  std::unordered_set<const TCameraAction*> present;
  if (FActions)
    for (const TCameraAction& action : *FActions) present.insert(&action);
  for (TCameraMove* move : CameraMoveCanvas()->ItemsOfClass<TCameraMove>())
    if (move->Data() && !present.contains(move->Data())) move->Bind(nullptr, move->Index());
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
