#pragma once
// The plug-in's only window: the scenario list on the left, the site plan on
// the right, a tool bar with the scenario commands and the view menu. It owns
// the scenario and offers the refresh operations the host event handlers call.
// In the windowless host mode it exists hidden, so that loading, saving and
// playback still work.

#include <QPoint>
#include <QWidget>

#include "scenario/CameraActions.h"

class QAction;
class QActionGroup;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeView;
class TActionListModel;
class TLanguageController;

class TPluginForm : public QWidget {
 public:
  // Constructs, then initializes (two-phase, so subclasses may extend Initialize).
  static TPluginForm* Create();
  ~TPluginForm() override;

  // Sorts and chains the scenario and refills the list (no row stays selected).
  virtual void RefreshData();
  // Repaints the axis box.
  virtual void RefreshImage();
  // Applies the host colours to the plan.
  virtual void Reinitialize();
  // Updates the enabled state of the commands.
  virtual void DoIdle();
  // One playback step at the editor's current time.
  virtual void CheckActions();

  // The plan view is refreshed with the window; it keeps no state of its own yet.
  void RefreshPlaceView() {}

  TCameraActionList& Actions() { return FActions; }
  const TCameraActionList& Actions() const { return FActions; }
  // The action of the selected row, or null.
  TCameraAction* SelectedAction() const;

  QTreeView* List() const { return FList; }
  TActionListModel* ListModel() const { return FListModel; }
  QAction* Action4() const { return FAction4; }
  QAction* Action9() const { return FAction9; }
  QAction* Action10() const { return FAction10; }
  QAction* Action11() const { return FAction11; }

  // Command bodies, reachable for the tool bar, the menus and tests.
  void ExecuteAddAction();
  void ExecuteEditAction();
  void ExecuteDeleteAction();
  void ExecuteRunAction();

 protected:
  TPluginForm();
  virtual void Initialize();

 private:
  void CreateActions();
  void CreateLayout();
  void UpdateCommands();
  // Runs a scenario command only while its updated state enables it.
  void TriggerIfEnabled(QAction* command);
  // The command a key of the list runs: Insert adds, Delete deletes, Enter edits.
  QAction* ListKeyCommand(int key) const;
  // Time columns wide enough for their header and a full time text.
  void SizeTimeColumns(uint8_t timeFormat);
  bool eventFilter(QObject* watched, QEvent* event) override;

  TCameraActionList FActions;
  TLanguageController* FLanguageController = nullptr;

  QTreeView* FList = nullptr;
  TActionListModel* FListModel = nullptr;
  QFrame* FImagePanel = nullptr;
  QFrame* FPanel5 = nullptr;
  QWidget* FAxisBox = nullptr;
  QToolBar* FToolBar2 = nullptr;
  QToolButton* FButton1 = nullptr;
  QMenu* FPopupMenu1 = nullptr;
  QMenu* FPopupMenu3 = nullptr;

  QAction* FAction1 = nullptr;
  QAction* FAction2 = nullptr;
  QAction* FAction3 = nullptr;
  QAction* FAction4 = nullptr;
  QAction* FAction5 = nullptr;
  QAction* FAction6 = nullptr;
  QAction* FAction7 = nullptr;
  QAction* FAction8 = nullptr;
  QAction* FAction9 = nullptr;
  QAction* FAction10 = nullptr;
  QAction* FAction11 = nullptr;
};
