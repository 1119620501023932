#include "frame/PluginClasses.h"

#include <QMetaObject>
#include <utility>

#include "frame/PlanBounds.h"
#include "hostaccess/HostAccess.h"
#include "hostaccess/HostColors.h"
#include "scenario/CameraMoveView.h"
#include "scenario/PluginForm.h"
#include "model/ScenarioStorage.h"
#include "utils/LangManager.h"
#include "utils/VisualStyles.h"

namespace {

const char* const kPlanSection = "План размещения";
const char* const kGridColorKey = "DefaultGridColor";
const char* const kGridColorCaptionConstant = "GRID_COLOR_CAPTION";
const char* const kGridColorCaption = "Цвет координатной сетки";
const char* const k3DSection = "3D вид";

TColor ReadHostColor(const char* section, const char* ident) {
  ComPtr<IStyleManager> styles = HostStyleManager();
  return styles->GetColor(WideString(section).Bstr(), WideString(ident).Bstr());
}

}  // namespace

bool TPlugin::Initialize() {
  const bool windowless = IsHostWindowless();
  if (windowless) {
    WindowEnabled = false;
    CommandEnabled = false;
  }
  const bool result = TBasePluginClass::Initialize();
  // The hidden form holds the scenario for loading, saving and playback.
  if (windowless) PluginForm = TPluginForm::Create();
  return result;
}

bool TPlugin::WindowShown() const { return PluginWindow && PluginWindow->IsVisible(); }

void TPlugin::FullRefresh() {
  PluginForm->RefreshData();
  PluginForm->RefreshImage();
  PluginForm->RefreshPlaceView();
}

bool TPlugin::PlanGestureInProgress() const { return PluginForm->PlaceView()->Canvas()->IsMovingItems(); }

void TPlugin::RefreshAfterChange(bool siteBounds) {
  if (!PlanGestureInProgress()) {
    if (siteBounds) SetPlanBoundsFromSite();
    FullRefresh();
    PluginForm->ResendPlayingPose();
    return;
  }
  // A drag on the plan raises the project-changed event for every moved item
  // and again for the move itself, several times a step: one refresh once the
  // step is through shows them all.
  FBoundsPending = FBoundsPending || siteBounds;
  if (FRefreshPending) return;
  FRefreshPending = true;
  QMetaObject::invokeMethod(
      PluginForm,
      [this] {
        FRefreshPending = false;
        if (std::exchange(FBoundsPending, false)) SetPlanBoundsFromSite();
        FullRefresh();
        PluginForm->ResendPlayingPose();
      },
      Qt::QueuedConnection);
}

void TPlugin::SetPlanBoundsFromSite() {
  ComPtr<IProject> project = HostProject();
  const TSitePlan* site = project ? project->GetSitePlan() : nullptr;
  if (!site) return;
  // New limits drop the plan's still image; the same limits, set again after
  // every step of a drag, must not.
  TControlCanvas* canvas = PluginForm->PlaceView()->Canvas();
  const TRectF bounds = SitePlanBounds(site->Size);
  if (!(canvas->Bounds() == bounds)) canvas->SetBounds(bounds);
}

void TPlugin::ResetPlan() {
  const TPlanReset reset;
  TExtControlCanvas* canvas = PluginForm->PlaceView()->Canvas();
  canvas->SetRotate(reset.Rotation);
  canvas->SetZoomX(reset.Zoom);
  canvas->SetZoomY(reset.Zoom);
  canvas->SetCenter(reset.Center);
  canvas->SetBounds(reset.Bounds);
}

void TPlugin::ReadColorSettings() {
  GridColor = ReadHostColor(kPlanSection, kGridColorKey);
  AxisXColor = ReadHostColor(k3DSection, "AxisX");
  AxisYColor = ReadHostColor(k3DSection, "AxisY");
}

void TPlugin::DoSystemInitialized() {
  TBasePluginClass::DoSystemInitialized();
  if (IsHostWindowless()) return;
  const TColor disabledText = ColorToRGB(VisualStyles().StyleColor(QString::fromLatin1(sfWindowTextDisabled)));
  {
    // The host's settings dialog shows the caption as it is given: in the
    // user's language.
    const QString caption = LangManager().ConstantText(QString::fromLatin1(kGridColorCaptionConstant),
                                                       QString::fromUtf8(kGridColorCaption));
    ComPtr<IStyleManager> styles = HostStyleManager();
    styles->RegisterColor(WideString(kPlanSection).Bstr(), WideString(kGridColorKey).Bstr(), WideString(caption).Bstr(),
                          disabledText);
  }
  ReadColorSettings();
  if (PluginForm) PluginForm->Reinitialize();
}

void TPlugin::DoSystemSetupLeave() {
  TBasePluginClass::DoSystemSetupLeave();
  const bool windowless = IsHostWindowless();
  if (!windowless) ReadColorSettings();
  PluginForm->RefreshData();
  if (windowless) return;
  PluginForm->RefreshImage();
  PluginForm->Reinitialize();
  PluginForm->RefreshPlaceView();
}

void TPlugin::DoSystemIdle() {
  TBasePluginClass::DoSystemIdle();
  if (WindowEnabled && PluginForm) PluginForm->DoIdle();
}

void TPlugin::DoWindowBecomeVisible() {
  TBasePluginClass::DoWindowBecomeVisible();
  if (IsHostWindowless()) return;
  SetPlanBoundsFromSite();
  FullRefresh();
  PluginForm->ExecuteFitAll();
}

void TPlugin::DoProjectClear() {
  TBasePluginClass::DoProjectClear();
  const bool windowless = IsHostWindowless();
  if (!windowless) ResetPlan();
  PluginForm->Actions().Clear();
  PluginForm->ActionsReplaced();
  PluginForm->RefreshData();
  if (windowless) return;
  PluginForm->RefreshImage();
  PluginForm->RefreshPlaceView();
}

void TPlugin::DoProjectChanged() {
  TBasePluginClass::DoProjectChanged();
  if (IsHostWindowless() || !WindowShown()) return;
  RefreshAfterChange(true);
}

void TPlugin::DoProjectLoaded() {
  TBasePluginClass::DoProjectLoaded();
  const bool restoring = std::exchange(FRestoring, false);
  PluginForm->RefreshData();
  if (IsHostWindowless()) return;
  PluginForm->RefreshImage();
  if (restoring) {
    // An undo or redo: the user stays where they were on the plan.
    SetPlanBoundsFromSite();
    PluginForm->RefreshPlaceView();
    PluginForm->EndRestore();
    return;
  }
  // A show opens framed whole: its site, its camera marks and its products.
  SetPlanBoundsFromSite();
  PluginForm->RefreshPlaceView();
  PluginForm->ExecuteFitAll();
}

void TPlugin::DoProjectLoading(void* Data) {
  TBasePluginClass::DoProjectLoading(Data);
  auto* event = static_cast<TevProjectLoading*>(Data);
  LoadScenario(PluginForm->Actions(), event ? event->DataFile : nullptr);
  // The plan's marks still point at the actions just freed, and the host may
  // paint or deliver input before the project-loaded event rebuilds them.
  PluginForm->ActionsReplaced();
}

void TPlugin::DoUndoRestore(void* Data) {
  TBasePluginClass::DoUndoRestore(Data);
  FRestoring = true;
  if (!IsHostWindowless()) PluginForm->BeginRestore();
}

void TPlugin::DoProjectSaving(void* Data) {
  TBasePluginClass::DoProjectSaving(Data);
  auto* event = static_cast<TevProjectSaving*>(Data);
  SaveScenario(PluginForm->Actions(), event ? event->DataFile : nullptr);
}

void TPlugin::DoEditorTimeLineChanged(int32_t TimeLine) {
  TBasePluginClass::DoEditorTimeLineChanged(TimeLine);
  PluginForm->CheckActions();
}

void TPlugin::DoEditorSelectionChanged() {
  TBasePluginClass::DoEditorSelectionChanged();
  if (IsHostWindowless() || !WindowShown()) return;
  RefreshAfterChange(false);
}

void TPlugin::DoPlayerStart(void* FromTime) {
  TBasePluginClass::DoPlayerStart(FromTime);
  PluginForm->RefreshData();
  if (IsHostWindowless()) return;
  PluginForm->RefreshImage();
  PluginForm->RefreshPlaceView();
}
