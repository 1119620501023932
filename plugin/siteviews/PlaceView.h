#pragma once
// TPlaceView: the site plan control. A scrollable, zoomable panel holding a
// TPlaceCanvas, whose Refresh rebuilds the plan from the host project: the
// site picture as background, the camera of the host's 3D view, one product
// per shell of the project. Products are reused by shell identity, so a
// product keeps its place in the item list across refreshes.

#include "siteviews/PlaceCanvas.h"
#include "siteviews/ShellsCanvas.h"

#include <cstdint>

class TPlaceCamera;

class TPlaceView : public TShellsView {
 public:
  // Makes a place view (or a view derived from it) with its canvas and runs
  // InitializePlan.
  template <class T = TPlaceView, class... Args>
  static T* Create(QWidget* owner, Args&&... args) {
    T* view = TScrollCanvas::Create<T>(owner, std::forward<Args>(args)...);
    view->InitializePlan();
    return view;
  }

  // Use Create: the canvas comes after construction.
  explicit TPlaceView(QWidget* owner);

  // The place canvas.
  TExtControlCanvasClass GetCanvasClass() override;
  // Rebuilds picture, camera and products from the host and paints at once;
  // while items are being dragged only the picture follows the host.
  void Refresh() override;

  // Asks the host where its 3D camera is and, when it moved since the plan
  // last knew, moves the camera's mark and paints. A camera that stands
  // still costs one question and no paint. False when nothing moved, when
  // the plan has no camera yet or while items are being dragged.
  bool FollowHostCamera();

  // Called once after the canvas was made: the grid, upward world Y, the
  // world limits, the zoom and its bar, the picture, the axis colours.
  // Subclasses extend it, base first.
  virtual void InitializePlan();

  TPlaceGrid* PlaceGrid() const { return FGrid; }
  TPlaceCanvas* PlaceCanvas() const { return static_cast<TPlaceCanvas*>(FCanvas); }
  int32_t BitmapHash() const { return FBitmapHash; }

 protected:
  TPlaceGrid* FGrid = nullptr;
  int32_t FBitmapHash = 0;

 private:
  void RefreshPicture();
  void RefreshCamera();
  TPlaceCamera* FindCamera() const;
  void RefreshProducts();
};
