#pragma once
// TShellsCanvas: the extended canvas of a host project. It finds the plan
// item that shows a host shell, creates product items, and puts every move
// and turn of items under the host's editing state, telling the host after
// each step carried out that the project changed. TShellsView: the scroll
// canvas whose content comes from the host (Refresh).

#include "canvas/ExtControlCanvas.h"
#include "canvas/ScrollCanvas.h"
#include "canvas/PixelDrawing.h"
#include "siteviews/ShellIndex.h"

#include <QImage>

#include <cstdint>

class IShell;
class TPlaceItem;

// Colours every product and camera of one paint shares, resolved once per paint.
struct TPlacePalette {
  TColor Grid = 0;            // the style's grid colour
  TColor Selected = 0;        // the highlight colour
  TColor SelectedMark = 0;    // fill of a selected product mark
  TColor Background = 0;      // the canvas colour
  TColor Camera = 0;          // an unselected camera: red towards the background
  // The product marks, drawn once per palette and copied onto the frame at
  // each product (the same pixels as drawing each circle, a fraction of the cost).
  TPixelSprite Mark;
  TPixelSprite SelectedMarkImage;
};

class TShellsCanvas : public TExtControlCanvas {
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

  // Called to make a product item; the base creates a TPlaceItem on this
  // canvas (the caller binds its shell).
  virtual TPlaceItem* AddPlaceItem();

  // Index in Items of the product bound to the shell (the later of two), or -1.
  int32_t GetPlaceItemIndexByData(IShell* data) const;
  // The product bound to the shell (the later of two), or null.
  TPlaceItem* GetPlaceItemByData(IShell* data) const;

  // Products register their shells here (TPlaceItem::SetData and its destructor).
  void BindShell(IShell* shell, TPlaceItem* item) { FShellIndex.Bind(shell, item); }
  void UnbindShell(IShell* shell, TPlaceItem* item) { FShellIndex.Unbind(shell, item); }

  // Colours of the current paint.
  const TPlacePalette& Palette() const { return FPalette; }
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
