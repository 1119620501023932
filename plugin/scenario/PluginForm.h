#pragma once
// The plug-in's only window: the scenario list on the left, the site plan on
// the right, a tool bar with the scenario commands and the view menu. It owns
// the scenario and offers the refresh operations the host event handlers call.
// In the windowless host mode it exists hidden, so that loading, saving and
// playback still work.

#include <QByteArray>
#include <QPoint>
#include <QWidget>

#include <vector>

#include "model/CameraActions.h"
#include "model/FlightPlayback.h"
#include "scenario/KeptPlace.h"
#include "scenario/PlanViewSettings.h"
#include "scenario/PreviewPath.h"
#include "utils/Geometry.h"

class QAction;
class QActionGroup;
class QFrame;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeView;
class TActionListModel;
class TCameraMoveView;
class TFlightProfileView;
class TLanguageController;
class TPaintBox;
class QTimer;

class TPluginForm : public QWidget {
 public:
  // Constructs, then initializes (two-phase, so subclasses may extend Initialize).
  static TPluginForm* Create();
  ~TPluginForm() override;

  // Sorts and chains the scenario and refills the list (no row stays selected).
  virtual void RefreshData();
  // Repaints the axis box.
  virtual void RefreshImage();
  // Applies the style's grid colour and the host colour settings to the plan,
  // then refreshes it.
  virtual void Reinitialize();
  // Updates the enabled state of the commands.
  virtual void DoIdle();
  // One playback step at the editor's current time.
  virtual void CheckActions();

  // Rebuilds and repaints the plan from the project and the scenario.
  void RefreshPlaceView();
  // Around a show put back by the host's undo: before it is read, the
  // selected actions and the list's scroll position are remembered; once
  // the list and the plan show it, the actions that are still there are
  // selected again, the list scrolled back and the playing pose sent again
  // when it changed. The plan's view is left as it is.
  void BeginRestore();
  void EndRestore();
  // After an edit: the pose of the action playing at the editor's time goes
  // to the host when it is not the one last sent.
  void ResendPlayingPose();
  // After the scenario was cleared or loaded: the plan lets go of the freed
  // actions at once, before the host can paint or deliver input.
  void ActionsReplaced();
  // A message in the host's status line.
  void ShowStatusMessage(const QString& text);
  // Draws the axis box at the plan's rotation and shows it.
  void RefreshAxisBox();
  // Hands the host's 3D preview the scenario's path as it stands (selection,
  // playing actions, colours), or clears it with Action20 off; the host
  // hears of it only when the path changed.
  void SendPreviewPath();

  TCameraActionList& Actions() { return FActions; }
  const TCameraActionList& Actions() const { return FActions; }
  // The action of the selected row, or null.
  TCameraAction* SelectedAction() const;
  // The actions of every selected row, in list order.
  std::vector<TCameraAction*> SelectedActions() const;
  // Selects the rows of `actions` (the first one current) and their marks on
  // the plan, scrolling the plan to the first mark when it lies off the view.
  void SelectActions(const std::vector<const TCameraAction*>& actions);

  QTreeView* List() const { return FList; }
  TActionListModel* ListModel() const { return FListModel; }
  TCameraMoveView* PlaceView() const { return FPlaceView; }
  TPaintBox* AxisBox() const { return FAxisBox; }
  QFrame* ImagePanel() const { return FImagePanel; }
  // Between the list and the plan.
  QSplitter* Splitter() const { return FSplitter; }
  QToolButton* Button1() const { return FButton1; }
  QMenu* PopupMenu1() const { return FPopupMenu1; }
  bool AxisMouseDown() const { return FAxisMouseDown; }
  TPoint AxisMouseDownPos() const { return FAxisMouseDownPos; }
  int32_t AxisMouseDownRotation() const { return FAxisMouseDownRotation; }

  QAction* Action1() const { return FAction1; }
  QAction* Action2() const { return FAction2; }
  QAction* Action3() const { return FAction3; }
  QAction* Action5() const { return FAction5; }
  QAction* Action6() const { return FAction6; }
  QAction* Action7() const { return FAction7; }
  QAction* Action8() const { return FAction8; }
  QAction* Action4() const { return FAction4; }
  QAction* Action9() const { return FAction9; }
  QAction* Action10() const { return FAction10; }
  QAction* Action11() const { return FAction11; }
  // "Показать всё" and "Север вверху" of the view menu.
  QAction* Action12() const { return FAction12; }
  QAction* Action13() const { return FAction13; }
  // "Предыдущее действие" and "Следующее действие" (PgUp and PgDn in the
  // list, Alt+Left and Alt+Right in the window).
  QAction* Action14() const { return FAction14; }
  QAction* Action15() const { return FAction15; }
  QAction* Action16() const { return FAction16; }
  QAction* Action17() const { return FAction17; }
  // "Путь камеры в 3D": the scenario's path drawn in the host's 3D preview.
  QAction* Action20() const { return FAction20; }
  // "Пути и конусы: все" and "Пути и конусы: только выбранного": the paths
  // and view cones of every action on the plan, or of the selected ones.
  QAction* Action28() const { return FAction28; }
  QAction* Action29() const { return FAction29; }
  // "Воспроизвести действие": the host plays the selected action from a
  // second before it to its end (tool bar, list menu, Shift+Enter).
  QAction* Action18() const { return FAction18; }
  // "Профиль полёта" of the view menu: the flight profile below the plan;
  // "Предел скорости…": the speed above which the profile and the list warn.
  QAction* Action25() const { return FAction25; }
  QAction* Action26() const { return FAction26; }
  // "Высота" of the list header's menu: the column of the end pose's height.
  QAction* Action27() const { return FAction27; }
  TFlightProfileView* Profile() const { return FProfile; }
  // Between the plan and the profile.
  QSplitter* PlanSplitter() const { return FPlanSplitter; }

  // Command bodies, reachable for the tool bar, the menus and tests.
  void ExecuteAddAction();
  void ExecuteEditAction();
  void ExecuteDeleteAction();
  void ExecuteRunAction();
  // "Начальное положение": the preview's camera becomes the scenario's start
  // pose; and the command that clears it.
  void ExecuteSetStartPose();
  void ExecuteClearStartPose();
  void ExecutePlayAction();
  // Asks for the speed limit; OK keeps it and marks anew.
  void ExecuteSpeedLimit();
  // The view menu below Button1, then the keyboard to the zoom bar.
  void ExecuteViewMenu();
  // Frames the site, every camera mark and every product shown on the plan.
  void ExecuteFitAll();
  // Turns the plan back to north up, exactly 0.
  void ExecuteNorthUp();
  // Moves the editor's time line to the start of the previous or the next
  // action (see ActionNavigation) and selects it.
  void ExecutePreviousAction();
  void ExecuteNextAction();

  // The view options and the splitter as the window shows them, and as
  // they were last written to the user's settings file.
  TPlanViewSettings ViewSettings() const;
  // Writes them at once (a splitter move is otherwise written a moment
  // after it ends). Nothing without a host or in the windowless mode.
  void SaveViewSettings();

 protected:
  TPluginForm();
  virtual void Initialize();

 private:
  void CreateActions();
  void CreateLayout();
  void CreatePlan();
  void CreateAxisBox();
  // Keeps the axis box 40 pixels from the top and 25 from the right of the plan.
  void PlaceAxisPanel();
  void ConnectViewCommands();
  // The view options and the splitter from the user's settings file.
  void RestoreViewSettings();
  void ApplyViewSettings(const TPlanViewSettings& settings);
  // Gives the list its share of the splitter.
  void ApplyListShare();
  // Gives the profile the height the user left it at.
  void ApplyProfileHeight();
  // The time the profile spans: the host's show, or the scenario and at
  // least a minute from a host that does not tell it.
  int32_t ProfileLength(int32_t showLength) const;
  // The profile's marks to the list's tooltips.
  void ShowProfileMarks();
  // The plan keeps the keyboard on its zoom bar.
  void FocusZoomBar();
  void PlanMouseDown();
  void PlanMouseMove();
  void AxisBoxMouseDown(int32_t x, int32_t y);
  void AxisBoxMouseMove(int32_t x, int32_t y);
  void AxisBoxMouseUp();
  // Draws the axis box into its image (the paint event shows it).
  void DrawAxisBoxImage();
  void UpdateCommands();
  // The action the previous / next command goes to, or -1.
  int StepTarget(bool forward) const;
  // Sends the host's time line to the action's start and selects it.
  void GoToAction(int index);
  // Bold rows and ringed marks for the actions playing at the editor's time;
  // the plan paints now only with `paintPlan`, else at its next refresh.
  void ShowPlayingActions(bool paintPlan);
  // Runs a scenario command only while its updated state enables it.
  void TriggerIfEnabled(QAction* command);
  // The command a key of the list runs: Insert adds, Delete deletes, Enter edits.
  QAction* ListKeyCommand(int key) const;
  // Time columns wide enough for their header and a full time text.
  void SizeTimeColumns(uint8_t timeFormat);
  // Whether a refill would give the list exactly the rows it shows, in the
  // same time format, and leave it as it is: nothing selected, no current row.
  bool ListShowsActions(uint8_t timeFormat) const;
  void RememberListRows(uint8_t timeFormat);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A style change repaints the window in its colours (ApplyStyleLook).
  void changeEvent(QEvent* event) override;
  // The tool bar's images for its background, the plan's colours, the list.
  void ApplyStyleLook();
  void ApplyToolIcons();
  // The list and the plan select together: the marks of the selected rows,
  // the rows of the selected marks.
  void SelectMarksOfRows(bool scrollIntoView);
  void SelectRowsOfMarks();
  // Selects exactly the rows of `actions`, without touching the plan.
  void SelectRows(const std::vector<const TCameraAction*>& actions);

  TCameraActionList FActions;
  TFlightPlayback FPlayback;  // what the time line last sent, and the flight
  TLanguageController* FLanguageController = nullptr;
  // The form follows the visual style (set at the end of Initialize).
  bool FStyleFollowed = false;
  // What the pose playback last sent at the editor's time was made of.
  QByteArray FShownPoseKey;
  // What BeginRestore remembered.
  std::vector<TActionKey> FRestoreKeys;
  int FRestoreCount = 0;
  QPoint FRestoreScroll;

  QTreeView* FList = nullptr;
  TActionListModel* FListModel = nullptr;
  // What the list was last filled with: a drag on the plan refreshes a
  // thousand unchanged rows at every step.
  struct TListRow {
    const TCameraAction* Action = nullptr;
    int32_t Time = 0;
    int32_t Duration = 0;
    QString Caption;
  };
  std::vector<TListRow> FListRows;
  uint8_t FListTimeFormat = 0;
  bool FListRowsKnown = false;
  // Set while one side of the selection is set from the other.
  bool FSyncingSelection = false;
  QFrame* FImagePanel = nullptr;
  QSplitter* FSplitter = nullptr;
  // The list's share of the splitter, per mille, kept whatever the window's
  // size: remembered, taken anew when the user moves the splitter; 0 until
  // then (the splitter's stretch shares the width).
  int32_t FListShare = 0;
  QTimer* FSaveSettingsTimer = nullptr;
  TCameraMoveView* FPlaceView = nullptr;
  QFrame* FPanel5 = nullptr;
  TPaintBox* FAxisBox = nullptr;
  bool FAxisMouseDown = false;
  TPoint FAxisMouseDownPos;
  int32_t FAxisMouseDownRotation = 0;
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
  QAction* FAction12 = nullptr;
  QAction* FAction13 = nullptr;
  QAction* FAction14 = nullptr;
  QAction* FAction15 = nullptr;
  QAction* FAction16 = nullptr;  // start pose: set
  QAction* FAction17 = nullptr;  // start pose: clear
  QAction* FAction20 = nullptr;  // the camera path in the host's 3D preview
  QAction* FAction28 = nullptr;  // paths and cones: all
  QAction* FAction29 = nullptr;  // paths and cones: selected only
  TPreviewPathPublisher FPreviewPath;
  QAction* FAction18 = nullptr;
  QAction* FAction25 = nullptr;  // the flight profile shown
  QAction* FAction26 = nullptr;  // the speed limit
  QAction* FAction27 = nullptr;  // the list's height column
  QMenu* FHeaderMenu = nullptr;
  QSplitter* FPlanSplitter = nullptr;
  TFlightProfileView* FProfile = nullptr;
  // The profile's height as the user left it; 0 until then.
  int32_t FProfileHeight = 0;
};
