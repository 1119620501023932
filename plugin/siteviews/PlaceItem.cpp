/*
 * Keeps a canvas item and the raw record of a host shell in step. Drawing and TakeShellLook read
 * the record, DoMoving and DoRotating write to it, and SetSelected goes through the editor's
 * selection list. UpdateBounds copies FPosition and FRotate into the base's FBounds and
 * FRotateAngle, so the drawing and hit methods call it first. A running gesture lives in
 * FBoundsOffset and FRotateAngleOffset, which are added when the item is drawn or written. FShells
 * is null on a canvas that is no TPlaceItemOwner, so its uses are guarded.
 */
#include "siteviews/PlaceItem.h"

#include "canvas/PixelDrawing.h"
#include "host/ProjectInterfaces.h"
#include "host/ShellInterfaces.h"
#include "hostaccess/HostAccess.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "siteviews/PlaceItemOwner.h"
#include "utils/LangManager.h"
#include "utils/VisualStyles.h"

#include <QCursor>
#include <QPainter>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// A missing shell, model or model record comes back as null alike; ModelName then gives an empty
// name and ModelColor black.
const void* ModelRecord(IShell* shell) {
  if (!shell) return nullptr;
  ComPtr<IShellModel> model;
  shell->GetModel(model.Receive());
  return model ? model->GetData() : nullptr;
}

// The shell record keeps 64-bit values, the plan 32-bit ones: a stored value
// that the plan shows unchanged is left as it is.
bool SameAsStored(double stored, float value) {
  // The stored side is narrowed first: the double 0.1 differs from 0.1f widened back, so a direct
  // comparison would call an untouched value changed. NaN needs its own test because it never
  // equals itself.
  const float shown = PlanFloat(stored);
  return (std::isnan(shown) && std::isnan(value)) || shown == value;
}

// Keys compared by their bits: -0 and 0 or two NaNs are told apart or
// matched exactly as the arithmetic would see them.
bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

}  // namespace

TPlaceItem::TPlaceItem(TItemsCanvas* canvas)
    : TExtControlCanvasItem(canvas), FShells(dynamic_cast<TPlaceItemOwner*>(canvas)) {
  FLevel = 7;
  FOptions |= cioSelectionFrame;
}

TPlaceItem::~TPlaceItem() {
  // FData is released only after this body, so the canvas gets a pointer to a shell that is still
  // held. The canvas itself must still be alive here.
  if (FShells) FShells->UnbindShell(FData.Get(), this);
}

void TPlaceItem::SetData(IShell* shell) {
  if (FData.Get() == shell) return;
  // The old shell is unbound while FData still holds it, and the new one is bound once it is held.
  // Null can reach either call, on the first SetData or when the shell is taken away, so an owner
  // has to accept it.
  if (FShells) FShells->UnbindShell(FData.Get(), this);
  FData = ComPtr<IShell>(shell);
  if (FShells) FShells->BindShell(shell, this);
  Changed();
}

void TPlaceItem::TakeShellLook() {
  const void* record = FData ? FData->GetData() : nullptr;
  const double tilt = record ? ShellRecord::ReadDouble(record, ShellRecord::OffsetTilt) : 0.0;
  // Kept as bits so that a NaN tilt matches itself; compared as a double it would report a change
  // at each call.
  const uint64_t tiltBits = std::bit_cast<uint64_t>(tilt);
  const TColor color = ModelColor();
  const std::string_view name = ModelName();
  if (FShellLook.TiltBits == tiltBits && FShellLook.ModelColor == color && FShellLook.ModelName == name) return;
  FShellLook.TiltBits = tiltBits;
  FShellLook.ModelColor = color;
  FShellLook.ModelName.assign(name);
  Changed();
}

std::string_view TPlaceItem::ModelName() const {
  const void* record = ModelRecord(FData.Get());
  if (!record) return {};
  // The name is stored as a length byte followed by its characters: with p[0] = 5 the view covers
  // p[1] to p[5]. No terminator is needed, and a name has at most 255 bytes.
  const auto* p = static_cast<const unsigned char*>(record) + ShellModelRecord::OffsetName;
  return std::string_view(reinterpret_cast<const char*>(p + 1), p[0]);
}

TColor TPlaceItem::ModelColor() const {
  const void* record = ModelRecord(FData.Get());
  return record ? ShellModelRecord::ReadColor(record) : clBlack;
}

void TPlaceItem::UpdateBounds() {
  TExtControlCanvasItem::UpdateBounds();
  // The bounds have no area because the mark is sized in pixels at any zoom; this must follow the
  // base call, or the base could replace them.
  FBounds = {FPosition.X, FPosition.Y, FPosition.X, FPosition.Y};
  FRotateAngle = FRotate;
}

std::optional<TRect> TPlaceItem::DrawnPixelBounds() {
  UpdateBounds();
  const TPointF w{FBounds.Left + FBoundsOffset.X, FBounds.Top + FBoundsOffset.Y};
  // Neither the mark nor the arrow of a place that is not finite is drawn.
  if (!IsFinitePoint(w)) return TRect{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  // The reach depends on the zoom alone, so the box allows for the longest arrow even when the
  // arrow is short or switched off.
  return PlaceItemPixelBox(FCanvas->PointToPixel(w), PlaceItemDrawReach(FCanvas->ZoomX(), FCanvas->ZoomY()));
}

bool TPlaceItem::ContainsPoint(TPointF p) {
  UpdateBounds();
  // Measured from FPosition, without the offset of a running drag. PlaceShellHalf is 11 / 2 = 5,
  // so at 2 pixels per unit a point up to 2.5 units away hits.
  return (FOptions & cioCanSelected) && WithinPixelRadius(FPosition, p, PlaceShellHalf, FCanvas->ZoomX());
}

bool TPlaceItem::IntersectsRegion(const TRectF&, const TRect& pixelRegion) {
  UpdateBounds();
  if (!(FOptions & cioCanSelected)) return false;
  // The finite test has to come before the conversion to integer pixels; the world region is not
  // used.
  return IsFinitePoint(FPosition) && PixelSquareTouches(FCanvas->PointToPixel(FPosition), PlaceShellHalf, pixelRegion);
}

void TPlaceItem::Draw(QPainter& canvas, uint8_t stage) {
  TExtControlCanvasItem::Draw(canvas, stage);
  const bool selected = GetSelected();
  if ((stage == 1 && !selected) || (stage == 2 && selected)) DrawArrow(canvas);
  if (stage == 2) DrawMark(canvas);
}

void TPlaceItem::DrawArrow(QPainter& canvas) {
  if (!FData) return;
  UpdateBounds();
  const bool selected = GetSelected();
  if (!(PlaceAnglesAlways || (PlaceAnglesSelected && selected))) return;
  const void* record = FData->GetData();
  if (!record) return;
  const double tilt = ShellRecord::ReadDouble(record, ShellRecord::OffsetTilt);
  const TPointF w{FBounds.Left + FBoundsOffset.X, FBounds.Top + FBoundsOffset.Y};
  // The shape is relative to the product, so dragging changes only the point it is added to and
  // the cached trigonometry stays valid.
  const TPlaceArrow arrow =
      PlaceArrowAt(w, ArrowShape(tilt, double(FRotateAngle) + FRotateAngleOffset, FCanvas->ZoomX()));
  if (!arrow.Visible) return;
  const TColor model = ColorToRGB(ModelColor());
  // Without an owner the model colour also stands in for the grid colour, and mixing a colour with
  // itself leaves it unchanged.
  const TColor pen = ArrowPen(model, FShells ? FShells->Palette().Grid : model, selected);
  const TViewTransform view = FCanvas->Transform();
  const TPoint p = view.PointToPixel(w);
  const TPoint tip = view.PointToPixel(arrow.Tip);
  const TPoint b1 = view.PointToPixel(arrow.Barb1);
  const TPoint b2 = view.PointToPixel(arrow.Barb2);
  const QLine lines[3] = {{p.X, p.Y, tip.X, tip.Y}, {tip.X, tip.Y, b1.X, b1.Y}, {tip.X, tip.Y, b2.X, b2.Y}};
  DrawPixelLines(canvas, lines, 3, ToQColor(pen));
}

const TPlaceArrowShape& TPlaceItem::ArrowShape(double tilt, double angle, double zoomX) {
  auto& cache = FArrowShape;
  // One entry is kept, and a change in any of the three keys replaces it. The returned reference
  // therefore shows the new shape after the next call with other keys.
  if (!cache.Made || !SameBits(cache.Tilt, tilt) || !SameBits(cache.Angle, angle) || !SameBits(cache.ZoomX, zoomX)) {
    cache.Shape = PlaceArrowShape(tilt, angle, zoomX);
    cache.Tilt = tilt;
    cache.Angle = angle;
    cache.ZoomX = zoomX;
    cache.Made = true;
  }
  return cache.Shape;
}

TColor TPlaceItem::ArrowPen(TColor model, TColor grid, bool selected) {
  auto& cache = FArrowPen;
  if (!cache.Made || cache.Model != model || cache.Grid != grid || cache.Selected != selected) {
    // An unselected arrow is faded 30 % towards the grid: a channel of 200 over a grid channel of
    // 100 becomes 170.
    cache.Pen = selected ? model : MixColors(model, grid, 30);
    cache.Model = model;
    cache.Grid = grid;
    cache.Selected = selected;
    cache.Made = true;
  }
  return cache.Pen;
}

void TPlaceItem::DrawMark(QPainter& canvas) {
  UpdateBounds();
  const TPointF w{FBounds.Left + FBoundsOffset.X, FBounds.Top + FBoundsOffset.Y};
  if (!IsFinitePoint(w)) return;
  const TPoint p = FCanvas->PointToPixel(w);
  if (FShells) {
    const TPlacePalette& palette = FShells->Palette();
    DrawPixelSprite(canvas, p.X - PlaceShellHalf, p.Y - PlaceShellHalf,
                   GetSelected() ? palette.SelectedMarkImage : palette.Mark);
    return;
  }
  canvas.setPen(QPen(ToQColor(PlaceShellPenColor), 1, Qt::SolidLine));
  canvas.setBrush(QBrush(ToQColor(PlaceShellFillColor), Qt::SolidPattern));
  // Qt adds the 1-pixel pen to the 10-pixel rectangle, which makes the circle 11 pixels wide, as
  // PlaceShellSize says.
  canvas.drawEllipse(QRect(p.X - PlaceShellHalf, p.Y - PlaceShellHalf, 2 * PlaceShellHalf, 2 * PlaceShellHalf));
}

void TPlaceItem::DoMoving() {
  ComPtr<IProject> project = HostProject();
  if (!project || !project->IsEditable() || !FData) return;
  // While an offset is pending FPosition stays the start of the drag, so each step writes start +
  // offset (10 + 2.5 = 12.5) and repeated steps do not add up.
  if (FBoundsOffset == TPointF{}) FPosition = {FBounds.Left, FBounds.Top};
  void* record = FData->GetData();
  if (!record) return;
  const float x = FPosition.X + FBoundsOffset.X;
  const float y = FPosition.Y + FBoundsOffset.Y;
  // A press without a move must not round the shell's 64-bit position to
  // the plan's 32 bits: only a changed value is written.
  if (!SameAsStored(ShellRecord::ReadDouble(record, ShellRecord::OffsetX), x))
    ShellRecord::WriteDouble(record, ShellRecord::OffsetX, double(x));
  // Y is judged apart from X, so a purely horizontal drag keeps the stored Y at its full 64 bits.
  if (!SameAsStored(ShellRecord::ReadDouble(record, ShellRecord::OffsetY), y))
    ShellRecord::WriteDouble(record, ShellRecord::OffsetY, double(y));
}

void TPlaceItem::DoRotating() {
  // The same scheme as in DoMoving: FRotate is the fixed base until the offset is back at 0.
  if (FRotateAngleOffset == 0) FRotate = FRotateAngle;
  if (!FData) return;
  void* record = FData->GetData();
  if (!record) return;
  const float rotation = FRotate + FRotateAngleOffset;
  if (!SameAsStored(ShellRecord::ReadDouble(record, ShellRecord::OffsetRotation), rotation))
    ShellRecord::WriteDouble(record, ShellRecord::OffsetRotation, double(rotation));
}

void TPlaceItem::DoMouseOver() {
  TExtControlCanvasItem::DoMouseOver();
  if (auto* canvas = ControlCanvas()) {
    const QPoint at = QCursor::pos() + QPoint(16, 16);
    canvas->ShowManualHint(
        LangManager().ConstantText(QStringLiteral("HINT_PRODUCT"), QStringLiteral("Пиротехническое изделие")),
        {at.x(), at.y()}, 320);
  }
}

void TPlaceItem::SetSelected(bool value) {
  TExtControlCanvasItem::SetSelected(value);
  ComPtr<IEditor> editor = HostEditor();
  if (!editor || !FData) return;
  ComPtr<IShellList> selection;
  editor->GetSelection(selection.Receive());
  if (!selection) return;
  // The list is touched only where it disagrees with the flag, so repeated calls neither add the
  // shell twice nor remove an absent one. The item's own flag is already set by then, even when no
  // editor is there.
  const int32_t index = selection->IndexOf(FData.Get());
  if (index == -1 && value)
    selection->Add(FData.Get());
  else if (index != -1 && !value)
    selection->Remove(FData.Get());
}
