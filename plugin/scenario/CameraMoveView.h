#pragma once
// TCameraMoveView: the site plan of the plug-in window, with one camera path
// item per action of the scenario, reused by index so that an item's
// selection survives a refresh that keeps its index.

#include "scenario/CameraMoveCanvas.h"
#include "siteviews/PlaceView.h"

#include <memory>

// With more actions than this on the plan, the marks of those neither
// selected nor playing are drawn lighter.
constexpr size_t CameraMoveFadeAbove = 20;

class TCameraActionList;
class TCameraStartMark;
class TFlight;

class TCameraMoveView : public TPlaceView {
 public:
  // Use TPlaceView::Create<TCameraMoveView>: the canvas comes after construction.
  explicit TCameraMoveView(QWidget* owner);

  // The camera path canvas.
  TExtControlCanvasClass GetCanvasClass() override;
  // Binds one item to each action (while items are being dragged, only
  // unbinds items whose action is gone) and shows the start pose, then the
  // place view's refresh, which paints.
  void Refresh() override;

  // Binds the items to the scenario as it is now, without reading the host
  // or painting: called after the list was cleared, loaded or otherwise
  // replaced, before anything can paint or take input.
  void RebindActions();

  // The scenario shown; not owned, null for none. Refresh before the next paint.
  void SetActions(TCameraActionList* actions) { FActions = actions; }
  TCameraActionList* Actions() const { return FActions; }

  // The mark of the start pose, or null while the scenario has none.
  TCameraStartMark* StartMark() const { return FStartMark; }

  TCameraMoveCanvas* CameraMoveCanvas() const { return static_cast<TCameraMoveCanvas*>(FCanvas); }

 private:
  void RefreshCameraMoves();
  void ReleaseVanishedActions();
  // Hands every item the flight of the scenario as it is now, derived anew
  // only when the scenario no longer holds what the last one was derived from.
  void HandOutFlight();
  // The mark "0" of the scenario's start pose: there while it has one.
  void ShowStartPose();

  TCameraActionList* FActions = nullptr;
  std::shared_ptr<const TFlight> FFlight;
  TCameraStartMark* FStartMark = nullptr;
};
