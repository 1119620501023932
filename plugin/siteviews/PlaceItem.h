#pragma once
// TPlaceItem: one pyrotechnic product (a host shell) on the site plan: a small
// circle at its ground position with an arrow that shows its firing angle.
// Dragging it writes the shell's X and Y (in an editable project), turning it
// writes the shell's rotation, and selecting it changes the editor's selection.

#include "canvas/ExtControlCanvas.h"
#include "host/ComBase.h"
#include "siteviews/PlaceMath.h"

#include <cstdint>
#include <string>
#include <string_view>

#include <typeinfo>

class IShell;
class TPlaceItemOwner;

class TPlaceItem : public TExtControlCanvasItem {
 public:
  // Level 7, selectable, with the selection frame.
  explicit TPlaceItem(TItemsCanvas* canvas);
  ~TPlaceItem() override;

  // Stage 1 (unselected) or 2 (selected): the firing-angle arrow; stage 2:
  // the mark, over the arrow.
  void Draw(QPainter& canvas, uint8_t stage) override;
  // Stores the flag, then makes the editor's selection follow it.
  void SetSelected(bool value) override;
  // Within 5 pixels of the product.
  bool ContainsPoint(TPointF p) override;
  // The 11-pixel square around the product touches the pixel region.
  bool IntersectsRegion(const TRectF& region, const TRect& pixelRegion) override;
  // The box around the product that holds its longest arrow and its mark.
  std::optional<TRect> DrawnPixelBounds() override;
  // Bounds: the point at Position; RotateAngle: the shell's rotation.
  void UpdateBounds() override;
  // Writes the dragged position into the shell (editable projects only).
  void DoMoving() override;
  // The move cursor and the product's hint.
  void DoMouseOver() override;
  // Writes the turned rotation into the shell.
  void DoRotating() override;

  // The shell shown; the item holds a counted reference and registers the
  // shell with its canvas so that the canvas finds the item by it.
  IShell* Data() const { return FData.Get(); }
  void SetData(IShell* shell);
  TPointF Position() const { return FPosition; }
  void SetPosition(TPointF value) { Assign(FPosition, value); }
  float Rotate() const { return FRotate; }
  void SetRotate(float value) { Assign(FRotate, value); }
  // Takes what the item reads from its shell as it draws (the tilt, the
  // model's name and colour) and reports a change when any of it differs
  // from what it took last time.
  void TakeShellLook();

  // The model record's name bytes (valid until the next host call) and colour.
  std::string_view ModelName() const;
  TColor ModelColor() const;

 protected:
  ComPtr<IShell> FData;
  TPointF FPosition;
  float FRotate = 0;
  // What the shell gave at the last TakeShellLook.
  struct TShellLook {
    uint64_t TiltBits = 0;
    TColor ModelColor = 0;
    std::string ModelName;
    bool operator==(const TShellLook&) const = default;
  } FShellLook;

 private:
  void DrawArrow(QPainter& canvas);
  void DrawMark(QPainter& canvas);
  const TPlaceArrowShape& ArrowShape(double tilt, double angle, double zoomX);
  TColor ArrowPen(TColor model, TColor grid, bool selected);
  TPlaceItemOwner* FShells;  // the canvas, when it is a products canvas
  // The arrow's trigonometry and pen colour as last drawn, with what they
  // were made of: a plan repaints thousands of unchanged products.
  struct {
    bool Made = false;
    double Tilt = 0, Angle = 0, ZoomX = 0;
    TPlaceArrowShape Shape;
  } FArrowShape;
  struct {
    bool Made = false;
    TColor Model = 0, Grid = 0;
    bool Selected = false;
    TColor Pen = 0;
  } FArrowPen;
};

// The item as a product, or null. Thousands of items are asked at every paint
// and refresh: an item of exactly this class is recognised by its type alone,
// other classes go through the full cast.
inline TPlaceItem* AsPlaceItem(TItemsCanvasItem* item) {
  if (item && typeid(*item) == typeid(TPlaceItem)) return static_cast<TPlaceItem*>(item);
  return dynamic_cast<TPlaceItem*>(item);
}
