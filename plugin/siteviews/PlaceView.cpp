/*
 * Fills the site plan from the host project and keeps it in step. Refresh takes the picture first,
 * then, unless items are being dragged, the camera and the products, and paints at the end if
 * something changed. Project, editor and shell list are fetched anew on each pass; what lasts
 * between passes is the canvas's items and FBitmapHash. FollowHostCamera is a lighter path that
 * touches the camera mark alone.
 */
#include "siteviews/PlaceView.h"

#include "canvas/CanvasMath.h"
#include "host/EventsConst.h"
#include "host/ShellInterfaces.h"
#include "hostaccess/HostAccess.h"
#include "hostaccess/HostColors.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"

#include <QImage>
#include <QPainter>

#include <typeinfo>

TPlaceView::TPlaceView(QWidget* owner) : TShellsView(owner) {}

TExtControlCanvasClass TPlaceView::GetCanvasClass() { return TExtControlCanvas::ClassOf<TPlaceCanvas>(); }

void TPlaceView::InitializePlan() {
  TPlaceCanvas* canvas = PlaceCanvas();
  FGrid = canvas->AddPlaceGrid();
  QFont labels = FGrid->Font();
  labels.setPointSize(7);
  FGrid->SetFont(labels);
  FGrid->SetStep(5.0f);
  FGrid->SetStepPixels(40);
  // The negative Y factor makes world Y grow upward, so the bounds on the next line have Top 1000
  // above Bottom -1000.
  canvas->SetVector({1, -1});
  canvas->SetBounds({-1000, 1000, 1000, -1000});
  canvas->SetZoomX(5);
  canvas->SetZoomY(5);
  canvas->SetBitmapVisible(true);
  FGrid->SetAxisXColor(AxisXColor);
  FGrid->SetAxisYColor(AxisYColor);
  SetZoomMinX(1);
  SetZoomMinY(1);
  SetZoomMaxX(50);
  SetZoomMaxY(50);
}

void TPlaceView::Refresh() {
  RefreshPicture();
  // A drag step: the live part follows the mouse.
  if (PlaceCanvas()->IsMovingItems()) return PlaceCanvas()->Paint();
  // The items take the host's data through their setters, which report only
  // what differs from what they hold: nothing changed, nothing is painted.
  RefreshCamera();
  RefreshProducts();
  PlaceCanvas()->PaintIfChanged();
}

void TPlaceView::RefreshPicture() {
  ComPtr<IProject> project = HostProject();
  const TSitePlan* plan = project ? project->GetSitePlan() : nullptr;
  if (!plan || !plan->Picture) return;
  // The hash of the picture last taken over spares copying the whole bitmap on every refresh.
  if (plan->Picture->GetHash() == FBitmapHash) return;
  TPlaceCanvas* canvas = PlaceCanvas();
  // The host's bitmap is only borrowed: it is copied, never kept or freed.
  const auto* picture = static_cast<const QImage*>(plan->Picture->GetBitmapHandle());
  if (picture && !picture->isNull() && picture->width() > 0 && picture->height() > 0) {
    // RGB32 has no alpha, so the picture is painted over white: its transparent parts come out
    // white instead of undefined.
    QImage copy(picture->size(), QImage::Format_RGB32);
    copy.fill(Qt::white);
    QPainter painter(&copy);
    painter.drawImage(0, 0, *picture);
    painter.end();
    canvas->Bitmap() = copy;
  } else {
    canvas->Bitmap() = QImage();
  }
  const double rotation = plan->PictureRotation;
  canvas->SetBitmapRotate(float(-rotation));
  // PictureY and the angle both change sign because the plan's Y runs opposite to the host's
  // picture data. A picture at X 10, Y 20 enters RotatePoint as (10, -20) and is turned by the
  // same negated angle as the bitmap itself.
  canvas->SetBitmapPosition(RotatePoint({plan->PictureX, -plan->PictureY}, -rotation));
  canvas->SetBitmapSizes({float(plan->PictureWidth), float(plan->PictureHeight)});
  canvas->ChangeBitmap();
  // Stored last, once bitmap, rotation, position and size have all been handed over, so that the
  // next refresh with this hash can stop early.
  FBitmapHash = plan->Picture->GetHash();
}

// Gives the first camera in item order, or null. The typeid test passes over plain products
// cheaply, leaving dynamic_cast for the few other items.
TPlaceCamera* TPlaceView::FindCamera() const {
  for (const auto& entry : PlaceCanvas()->Items())
    if (typeid(*entry) != typeid(TPlaceItem))
      if (auto* camera = dynamic_cast<TPlaceCamera*>(entry.get())) return camera;
  return nullptr;
}

bool TPlaceView::FollowHostCamera() {
  if (PlaceCanvas()->IsMovingItems()) return false;
  TPlaceCamera* camera = FindCamera();
  if (!camera) return false;
  // The question starts out holding the known pose, so if nobody fills it in, the comparison below
  // finds no difference and the mark stays put.
  TCamera pose = camera->Data();
  SendHostEvent(evGetCamera, &pose);
  const TCamera& known = camera->Data();
  // Exact comparison without a tolerance: the smallest change of a position or target coordinate
  // counts as a move.
  const auto same = [](const TD3DVectorCamera& a, const TD3DVectorCamera& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  };
  if (same(pose.Position, known.Position) && same(pose.Target, known.Target)) return false;
  camera->SetPose(pose);
  // The camera is drawn live: the still image stays as it is.
  PlaceCanvas()->PaintIfChanged();
  return true;
}

void TPlaceView::RefreshCamera() {
  TPlaceCanvas* canvas = PlaceCanvas();
  // The cameras among thousands of products: a product is known by its type alone.
  std::vector<TPlaceCamera*> cameras;
  for (const auto& entry : canvas->Items())
    if (typeid(*entry) != typeid(TPlaceItem))
      if (auto* camera = dynamic_cast<TPlaceCamera*>(entry.get())) cameras.push_back(camera);
  // Exactly one camera may remain. Extras go from the back, so the survivor is the first in item
  // order, the same one FindCamera returns. They were collected beforehand because deleting during
  // the walk over Items would disturb the iteration.
  while (cameras.size() > 1) {
    canvas->DeleteItem(cameras.back());
    cameras.pop_back();
  }
  if (cameras.empty()) cameras.push_back(canvas->AddPlaceCamera());
  TPlaceCamera* camera = cameras.front();
  // Begins with the mark's present pose, which SetPose then simply gets back if the event is left
  // unanswered.
  TCamera pose = camera->Data();
  SendHostEvent(evGetCamera, &pose);
  camera->SetPose(pose);
  camera->SetCurrent(true);
  camera->SetLevel(4);
  camera->SetIndex(0);
}

void TPlaceView::RefreshProducts() {
  TPlaceCanvas* canvas = PlaceCanvas();
  ComPtr<IProject> project = HostProject();
  ComPtr<IShellList> shells;
  if (project) project->GetShells(shells.Receive());

  // Products to remove are gathered first and deleted in one call, since the list must not change
  // while it is walked. A product goes when its shell has left the project, and all of them go
  // when products are switched off or there is no shell list.
  std::vector<TItemsCanvasItem*> gone;
  for (const auto& entry : canvas->Items())
    if (TPlaceItem* item = AsPlaceItem(entry.get()))
      if (!PlaceShowShells || !shells || shells->IndexOf(item->Data()) == -1) gone.push_back(item);
  canvas->DeleteItems(gone);
  if (!PlaceShowShells || !shells) return;

  ComPtr<IEditor> editor = HostEditor();
  // Fetched once for the whole loop rather than once per shell; without an editor it stays null
  // and every product counts as unselected.
  ComPtr<IShellList> selection;
  if (editor) editor->GetSelection(selection.Receive());
  const int32_t count = shells->Count();
  for (int32_t i = 0; i < count; ++i) {
    ComPtr<IShell> shell;
    shells->Get(i, shell.Receive());
    if (!shell) continue;
    // Looked up by shell identity, so an existing product is updated in place. Only a shell
    // without one gets a new item, and SetData ties the two together so that the next refresh
    // finds it.
    TPlaceItem* item = canvas->GetPlaceItemByData(shell.Get());
    if (!item) {
      item = canvas->AddPlaceItem();
      item->SetData(shell.Get());
    }
    // The same as SetSelected(IsShellSelected(shell)), which changes
    // nothing in the editor when the state already agrees.
    const bool selected = selection && selection->IndexOf(shell.Get()) != -1;
    if (item->GetSelected() != selected) item->SetSelected(selected);
    // A shell without a record leaves its product's position and rotation as they were.
    if (const void* record = shell->GetData()) {
      item->SetPosition({PlanFloat(ShellRecord::ReadDouble(record, ShellRecord::OffsetX)),
                         PlanFloat(ShellRecord::ReadDouble(record, ShellRecord::OffsetY))});
      item->SetRotate(PlanFloat(ShellRecord::ReadDouble(record, ShellRecord::OffsetRotation)));
    }
    // What the item reads from the host as it draws: compared, and a change reported.
    item->TakeShellLook();
  }
}
