#include "scenario/CameraMoveView.h"

#include "model/CameraActions.h"
#include "model/Flight.h"
#include "model/Overlaps.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraStartMark.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

TCameraMoveView::TCameraMoveView(QWidget* owner) : TPlaceView(owner) {}

TExtControlCanvasClass TCameraMoveView::GetCanvasClass() { return TExtControlCanvas::ClassOf<TCameraMoveCanvas>(); }

void TCameraMoveView::Refresh() {
  // The items are bound before the place view paints: an item never draws an
  // action that the scenario has already freed. During a drag the items stay
  // as they are, so the dragged one is not rebuilt under the mouse; only an
  // item whose action left the scenario meanwhile lets it go.
  RebindActions();
  TPlaceView::Refresh();
}

void TCameraMoveView::RebindActions() {
  // A hint names its action: once the mark shows another one (or none), it goes.
  TCameraMove* hinted = AsCameraMove(CameraMoveCanvas()->HintItem());
  const TCameraAction* hintedAction = hinted ? hinted->Data() : nullptr;
  if (CameraMoveCanvas()->IsMovingItems())
    ReleaseVanishedActions();
  else
    RefreshCameraMoves();
  HandOutFlight();
  ShowStartPose();
  if (hinted && CameraMoveCanvas()->HintItem() == hinted && hinted->Data() != hintedAction)
    CameraMoveCanvas()->HideManualHint();
}

void TCameraMoveView::ReleaseVanishedActions() {
  // Looked up at every drag step: a sorted list, not a set of a thousand nodes.
  std::vector<const TCameraAction*> present;
  if (FActions) {
    present.reserve(size_t(FActions->Count()));
    for (const TCameraAction& action : *FActions) present.push_back(&action);
  }
  std::sort(present.begin(), present.end(), std::less<const TCameraAction*>());
  for (const auto& entry : CameraMoveCanvas()->Items())
    if (TCameraMove* move = AsCameraMove(entry.get()))
      if (move->Data() && !std::binary_search(present.begin(), present.end(), move->Data(),
                                              std::less<const TCameraAction*>())) {
        move->Bind(nullptr, move->Index());
      }
}

void TCameraMoveView::RefreshCameraMoves() {
  TCameraMoveCanvas* canvas = CameraMoveCanvas();
  std::vector<TCameraMove*> moves = canvas->ItemsOfClass<TCameraMove>();
  // A selection belongs to the action, not to the place in the list: after a
  // sort the marks of the selected actions are the selected ones. Only
  // compared, never followed: a selected item may hold a freed action.
  std::vector<const TCameraAction*> selected;
  for (TCameraMove* move : moves)
    if (move->GetSelected() && move->Data()) selected.push_back(move->Data());
  std::sort(selected.begin(), selected.end(), std::less<const TCameraAction*>());
  const size_t count = FActions ? size_t(FActions->Count()) : 0;
  if (moves.size() > count) {
    // The surplus goes from the end, in one pass over the canvas's items.
    canvas->DeleteItems(std::vector<TItemsCanvasItem*>(moves.begin() + std::ptrdiff_t(count), moves.end()));
    moves.resize(count);
  }
  while (moves.size() < count) moves.push_back(canvas->AddCameraMove());
  // Many marks make a web: the quiet ones are drawn lighter.
  canvas->SetFadesQuietMarks(count > CameraMoveFadeAbove);
  const std::vector<int> overlaps = FActions ? OverlapsOfList(*FActions) : std::vector<int>();
  for (size_t i = 0; i < count; ++i) {
    TCameraAction* action = FActions->Items(int(i));
    moves[i]->Bind(action, int32_t(i));
    const int other = overlaps[i];
    moves[i]->SetOverlap(other >= 0 ? std::optional<QString>(FActions->Items(other)->Caption) : std::nullopt);
    const bool wanted = std::binary_search(selected.begin(), selected.end(), action, std::less<const TCameraAction*>());
    if (moves[i]->GetSelected() != wanted) moves[i]->SetSelected(wanted);
  }
}

void TCameraMoveView::HandOutFlight() {
  if (!FActions) {
    FFlight.reset();
  } else if (!FFlight || !FFlight->Matches(*FActions)) {
    FFlight = std::make_shared<const TFlight>(*FActions);
  }
  // An item draws from the flight only while it shows the action of its
  // index there: during a drag the items are not bound anew.
  const int count = FActions ? FActions->Count() : 0;
  for (const auto& entry : CameraMoveCanvas()->Items())
    if (TCameraMove* move = AsCameraMove(entry.get())) {
      const int32_t index = move->Index();
      const bool shown = move->Data() && index >= 0 && index < count && FActions->Items(index) == move->Data();
      move->SetFlight(shown ? FFlight : nullptr, shown ? index : -1);
    }
}

void TCameraMoveView::ShowStartPose() {
  const std::optional<TCameraPos> pose = FActions ? FActions->StartPose : std::nullopt;
  if (!pose) {
    if (FStartMark) CameraMoveCanvas()->DeleteItem(std::exchange(FStartMark, nullptr));
    return;
  }
  if (!FStartMark) FStartMark = CameraMoveCanvas()->CreateItem<TCameraStartMark>();
  FStartMark->SetPose(pose);
}
