#pragma once
// TShellsCanvas: the extended canvas of a host project. It finds the plan
// item that shows a host shell, creates product items, and puts every move
// and turn of items under the host's editing state, telling the host after
// each step carried out that the project changed. TShellsView: the scroll
// canvas whose content comes from the host (Refresh).

#include "canvas/ExtControlCanvas.h"
#include "canvas/ScrollCanvas.h"
#include "canvas/PixelDrawing.h"
#include "siteviews/PlaceItemOwner.h"
#include "siteviews/ShellIndex.h"

#include <QImage>

#include <cstdint>

class IShell;
class TPlaceItem;

class TShellsCanvas : public TExtControlCanvas, public TPlaceItemOwner {
 public:
  // Create canvases through TItemsCanvas::Create<T>(), which also runs Initialize.
  explicit TShellsCanvas(QWidget* owner);
  ~TShellsCanvas() override;

  // The base's defaults without repainting after each drag step: the plan
  // follows a drag through the project-changed event and the view's refresh.
  void Initialize() override;
  // Asks the host (evMoveQuery), then moves only through the move gate;
  // a step carried out is followed by the project-changed event.
  void MoveItems() override;
  // Rotates or scales only through the transform gate; a step carried out is
  // followed by the project-changed event.
  void TransformItems() override;
  // A step that moved or turned selected products names the undo step by
  // their count and raises project-changed.
  void AnnounceProductsEdit(bool turned);

  // Called to make a product item; the base creates a TPlaceItem on this
  // canvas (the caller binds its shell).
  virtual TPlaceItem* AddPlaceItem();

  // Index in Items of the product bound to the shell (the later of two), or -1.
  int32_t GetPlaceItemIndexByData(IShell* data) const;
  // The product bound to the shell (the later of two), or null.
  TPlaceItem* GetPlaceItemByData(IShell* data) const;

  // What its products ask of it.
  void BindShell(IShell* shell, TPlaceItem* item) override { FShellIndex.Bind(shell, item); }
  void UnbindShell(IShell* shell, TPlaceItem* item) override { FShellIndex.Unbind(shell, item); }
  const TPlacePalette& Palette() const override { return FPalette; }
  // Resolves the palette from the active style and the canvas colour.
  void RefreshPalette();

 private:
  TShellIdentityIndex<TPlaceItem> FShellIndex;
  TPlacePalette FPalette;
};

class TShellsView : public TScrollCanvas {
 public:
  // Called by the plug-in after every change of the project, the scenario or
  // a view option: rebuilds the canvas's content from the host and repaints.
  virtual void Refresh() = 0;

  TShellsCanvas* ShellsCanvas() const { return static_cast<TShellsCanvas*>(FCanvas); }

 protected:
  explicit TShellsView(QWidget* owner) : TScrollCanvas(owner) {}
};
