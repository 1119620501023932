#include "siteviews/ShellsCanvas.h"

#include "hostaccess/StepNames.h"

#include "host/EventsConst.h"
#include "hostaccess/HostAccess.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "utils/LangManager.h"
#include "utils/VisualStyles.h"

#include <QPainter>

namespace {

// A product mark: an 11-pixel circle outlined in the pen colour, filled with
// `fill`, centred at (PlaceShellHalf, PlaceShellHalf) on a clear image.
TPixelSprite PlaceMarkImage(TColor fill) {
  QImage image(PlaceShellSize + 1, PlaceShellSize + 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(QPen(ToQColor(PlaceShellPenColor), 1, Qt::SolidLine));
  painter.setBrush(QBrush(ToQColor(fill), Qt::SolidPattern));
  painter.drawEllipse(QRect(0, 0, 2 * PlaceShellHalf, 2 * PlaceShellHalf));
  painter.end();
  return MakePixelSprite(image);
}

bool EditorPlaying() {
  ComPtr<IEditor> editor = HostEditor();
  return editor && editor->IsPlaying();
}

bool EditModeActive() {
  ComPtr<IProject> project = HostProject();
  if (!project) return false;
  ComPtr<IEditMode> mode;
  project->GetEditMode(mode.Receive());
  return mode && mode->IsActive();
}

QString MoveRefusalText(TMoveRefusal why) {
  if (why == mrNeedsEditMode)
    return LangManager().ConstantText(QStringLiteral("MOVE_NEEDS_EDIT_MODE"),
                                      QStringLiteral("Во время воспроизведения объекты плана "
                                                     "перемещаются только в режиме редактирования"));
  return LangManager().ConstantText(QStringLiteral("MOVE_REFUSED_BY_HOST"),
                                    QStringLiteral("Во время воспроизведения перемещение запрещено настройками"));
}

}  // namespace

TShellsCanvas::TShellsCanvas(QWidget* owner) : TExtControlCanvas(owner) {}

TShellsCanvas::~TShellsCanvas() {
  // Products unbind their shells when they go: free them while the index lives.
  FItems.clear();
}

void TShellsCanvas::Initialize() {
  TExtControlCanvas::Initialize();
  SetOptions(Options() & ~TControlCanvasOptions(ccoPaintOnMovingItems));
  RefreshPalette();
}

void TShellsCanvas::MoveItems() {
  bool refuse = false;
  SendHostEvent(evMoveQuery, &refuse);
  const bool playing = EditorPlaying();
  // The edit mode and the host's answer count only while the editor plays.
  if (const TMoveRefusal why = MoveRefusal(playing, playing && EditModeActive(), refuse); why != mrNone) {
    // Only once the mouse left the press: a click selects and is no drag.
    if (!(MouseUpPosF() == MouseDownPosF())) ShowHostStatus(MoveRefusalText(why));
    return;
  }
  TExtControlCanvas::MoveItems();
  // A press and release without a move changed nothing: the show is not told so.
  if (LastStepChangedItems()) AnnounceProductsEdit(false);
}

void TShellsCanvas::TransformItems() {
  if (EditorPlaying()) return;
  if (!TransformGateOpen(false, EditModeActive())) return;
  TExtControlCanvas::TransformItems();
  if (LastStepChangedItems()) AnnounceProductsEdit(true);
}

void TShellsCanvas::AnnounceProductsEdit(bool turned) {
  int products = 0;
  for (const TControlCanvasItem* item : SelectedItems())
    if (dynamic_cast<const TPlaceItem*>(item)) ++products;
  // Camera marks moved alone have named their step themselves.
  if (products == 0) return SendHostEvent(evProjectChanged, nullptr);
  AnnounceEdit(turned ? TurnProductsStepName(products) : MoveProductsStepName(products));
}

TPlaceItem* TShellsCanvas::AddPlaceItem() { return CreateItem<TPlaceItem>(); }

TPlaceItem* TShellsCanvas::GetPlaceItemByData(IShell* data) const {
  return FShellIndex.Find(data, [this](const TPlaceItem* item) { return IndexOfItem(item); });
}

int32_t TShellsCanvas::GetPlaceItemIndexByData(IShell* data) const {
  TPlaceItem* item = GetPlaceItemByData(data);
  return item ? IndexOfItem(item) : -1;
}

void TShellsCanvas::RefreshPalette() {
  const TColor selectedMark = FPalette.SelectedMark;
  FPalette.Grid = ColorToRGB(VisualStyles().StyleColor(scGrid));
  FPalette.Selected = ColorToRGB(PlaceSelectedColor);
  FPalette.SelectedMark = MixColors(FPalette.Selected, FPalette.Grid, 30);
  if (FPalette.Mark.Image.isNull()) FPalette.Mark = PlaceMarkImage(PlaceShellFillColor);
  if (FPalette.SelectedMarkImage.Image.isNull() || selectedMark != FPalette.SelectedMark)
    FPalette.SelectedMarkImage = PlaceMarkImage(FPalette.SelectedMark);
  FPalette.Background = ColorToRGB(Color());
}
