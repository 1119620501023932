#pragma once
// The camera plug-in object: the handlers that keep the scenario window in
// step with the host.

#include "frame/BasePluginClasses.h"

class TPlugin : public TBasePluginClass {
 public:
  using TBasePluginClass::TBasePluginClass;

  bool Initialize() override;

  void DoSystemInitialized() override;
  void DoSystemSetupLeave() override;
  void DoSystemIdle() override;
  void DoWindowBecomeVisible() override;
  void DoProjectClear() override;
  void DoProjectChanged() override;
  void DoProjectLoaded() override;
  void DoProjectLoading(void* Data) override;
  void DoProjectSaving(void* Data) override;
  void DoUndoRestore(void* Data) override;
  void DoEditorTimeLineChanged(int32_t TimeLine) override;
  void DoEditorSelectionChanged() override;
  void DoPlayerStart(void* FromTime) override;

 private:
  void FullRefresh();
  // A full refresh after a change of the project or the selection; while the
  // plan is being dragged, one refresh on the next turn of the event loop.
  void RefreshAfterChange(bool siteBounds);
  bool PlanGestureInProgress() const;
  // The plan may be scrolled over the project's site.
  void SetPlanBoundsFromSite();
  // The plan of a cleared project.
  void ResetPlan();
  void ReadColorSettings();
  bool WindowShown() const;

  bool FRefreshPending = false;
  bool FBoundsPending = false;
  // The loading and loaded events to come put an undo step back.
  bool FRestoring = false;
};
