#pragma once
// The in-process host: owns every host object and drives the host's side of
// the events. The application and the tests work through this class.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/Camera.h"
#include "core/ComObject.h"
#include "core/Editor.h"
#include "core/EventManager.h"
#include "core/PluginLoader.h"
#include "core/PreviewOverlays.h"
#include "core/Project.h"
#include "core/StyleManager.h"
#include "core/System.h"
#include "core/UndoHistory.h"
#include "core/WindowHost.h"

namespace skylance {

struct HostOptions {
  int32_t Mode = 0;                        // HostModeNoWindow: no windows
  int32_t LanguageId = LanguageRussian;
  QString RootFolder;                      // the installation; a separator is appended when missing
  QString SettingsFile;                    // empty: skylance.ini of the installation
};

// A show without a length of its own and without content is this long.
inline constexpr int32_t DefaultShowLength = 60000;  // ms

// --play FROM:TO:STEP
struct PlaySpec {
  int32_t From = 0;
  int32_t To = 0;
  int32_t Step = 1;
};

class Host {
 public:
  explicit Host(const HostOptions& options);
  ~Host();  // shuts down when not yet done
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Settings, constant for the host's life.
  int32_t Mode() const { return mode_; }
  int32_t LanguageId() const { return languageId_; }
  QString RootFolder() const { return rootFolder_; }
  // The host settings file: the option's, else the installation's.
  QString SettingsFileName() const { return settingsFileName_; }

  bool IsSuspended() const { return suspended_; }
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  THandle ApplicationHandle() const { return applicationHandle_; }
  void SetApplicationHandle(THandle handle) { applicationHandle_ = handle; }

  System& system() { return *system_; }
  EventManager& events() { return *events_; }
  StyleManager& styles() { return *styles_; }
  WindowHost& windows() { return *windows_; }
  Editor& editor() { return *editor_; }
  Project& project() { return *project_; }
  PluginLoader& plugins() { return *loader_; }

  // Plug-ins from <root>/plugins; the messages of everything that went wrong.
  QStringList LoadPlugins();

  void SystemInitialized();  // evSystemInitialized
  void Idle();               // evSystemIdle
  // Opening the settings dialog: InitializeSetup of every plug-in.
  bool EnterSetup();
  // Closing it: FinalizeSetup, then evSystemSetupLeave.
  void LeaveSetup(bool saved);

  // Load: evProjectClear, the show goes in, evProjectLoading with the data
  // file, evProjectLoaded. On error nothing changes and nothing is raised.
  bool LoadProject(const QString& fileName, QString* error, QStringList* warnings = nullptr);
  // Save: evProjectSaving with the data file, then an atomic write.
  bool SaveProject(const QString& fileName, QString* error);
  // Empties the show and raises evProjectClear.
  void NewProject();
  QString ProjectFileName() const { return projectFileName_; }
  void ProjectChanged();  // evProjectChanged

  // Unsaved changes: the undo history stands elsewhere than on the saved
  // show, or the saved show left the history. The editor's time line and
  // time format are a view, not a change of the show. Tracking starts with
  // MarkUnmodified (it raises the saving event, so loading leaves it to the
  // caller) or a save; until then the show counts as unmodified.
  bool IsModified() const { return history_.IsTracking() && !history_.IsAtSaved(); }
  // Makes the show as it is now the unmodified one (after load, save, new)
  // and starts an empty undo history from it.
  void MarkUnmodified();

  // Undo and redo. The history holds a step per finished edit, with the
  // show's image before and after it; the application says when an edit is
  // finished. Load and New end tracking, a failed load leaves the history as
  // it was.
  const UndoHistory& History() const { return history_; }
  UndoHistory& History() { return history_; }
  // Project-changed was raised since the last step: an edit may be waiting.
  bool ChangePending() const { return changePending_; }
  // A waiting edit becomes a step: the show's image is taken and, when it
  // differs from the current one, pushed under the name the plug-in gave it
  // (evNameUndoStep) or one of the host's own: true then. No image at all
  // when project-changed was not raised since the last step.
  bool CommitPending();
  // Takes the show's image whatever was raised; a step as above.
  bool CommitStep();
  // A waiting edit becomes a step first. The image is put back and the
  // plug-ins read it as a show being opened, told that it is an undo or a
  // redo: evUndoRestore, then evProjectLoading with the project's data file,
  // then evProjectLoaded. No image is taken. False when there is nothing to
  // undo or redo. name: the step undone or redone.
  bool Undo(QString* name = nullptr);
  bool Redo(QString* name = nullptr);
  // Images of the show taken so far (each a save into memory).
  int64_t ImagesTaken() const { return imagesTaken_; }

  // The show's length, ms: the one the user set (the site settings), else
  // the end of the plug-ins' content as they last told it (evShowLength),
  // else DefaultShowLength.
  int32_t ShowLength() const;
  // The user's length (0: from the content again); raises evProjectChanged.
  void SetShowLength(int32_t ms);
  // Told whenever ShowLength() may have changed.
  void SetShowLengthCallback(std::function<void()> callback) { onShowLength_ = std::move(callback); }

  // Plays the time line from `from` to `to` and stops there: the player of
  // the application (evPlayRange). Without one the message is not answered.
  using PlayRangeHandler = std::function<void(int32_t from, int32_t to)>;
  void SetPlayRangeHandler(PlayRangeHandler handler) { playRange_ = std::move(handler); }

  // Editor.
  // Also what evSetEditorTime from a plug-in does (data: the address of the time).
  void SetCurrentTime(int32_t ms) { editor_->SetCurrentTime(ms); }
  void SelectionChanged();  // evEditorSelectionChanged
  // Sets playing and raises evPlayerStart (data: the from time as a pointer-sized value).
  void StartPlayer(int32_t from);
  void StopPlayer();
  // Starts at From, moves the time line to From, From+Step, ... and finally
  // to To itself when the steps do not land on it (onStep after each), then
  // stops. False when Step <= 0 or From > To.
  bool RunPlay(const PlaySpec& play, QString* error, const std::function<void(int32_t)>& onStep = {});
  static bool ParsePlaySpec(const QString& text, PlaySpec& play, QString* error);

  // The 3D camera. evGetCamera fills Position and Target of the TCamera at the
  // data pointer; evSetCamera moves the camera (a pose with a non-finite
  // coordinate is refused) and reaches the track sink in any case.
  const CameraPose& Camera() const { return camera_; }
  void SetCamera(const CameraPose& pose);  // the host's own move: no message
  void SetCameraTrackSink(CameraTrackSink sink) { trackSink_ = std::move(sink); }
  void SetCameraChangedCallback(std::function<void()> callback) { onCameraChanged_ = std::move(callback); }

  // What plug-ins hand the 3D preview to draw over it (evSetPreviewOverlay).
  const PreviewOverlays& Overlays() const { return overlays_; }
  // Called after a message changed them.
  void SetOverlaysChangedCallback(std::function<void()> callback) { onOverlaysChanged_ = std::move(callback); }

  // The answer to the move query: refuse moves while the show plays. Read
  // from the settings file at the start and whenever the settings dialog
  // closes; Store writes the file first and keeps the old value on failure.
  bool RefuseMovesWhilePlaying() const { return refuseMovesWhilePlaying_; }
  void SetRefuseMovesWhilePlaying(bool refuse) { refuseMovesWhilePlaying_ = refuse; }
  bool StoreRefuseMovesWhilePlaying(bool refuse, QString* error = nullptr);
  void ReadHostSettings();

  // evSystemFinalizing, then the plug-ins are finalized in reverse order.
  void Shutdown();
  bool IsShutDown() const { return shutDown_; }

 private:
  void OnGetCamera(void* data);
  void OnSetCamera(void* data);
  void OnMoveQuery(void* data);
  // evSetEditorTime: the time line moves to the time at the data pointer.
  void OnSetEditorTime(void* data);
  void OnSetPreviewOverlay(void* data);
  void OnShowLength(void* data);
  void OnPlayRange(void* data);
  // A new show: its content is not known until the plug-ins tell it.
  void ForgetContentEnd();
  // Shares what did not change with previous (may be null).
  ShowImage TakeImage(const ShowImage* previous);
  void PutBack(const ShowImage& image, bool redo);
  // evNameUndoStep: the name of the step being made.
  void OnNameUndoStep(void* data);

  int32_t mode_;
  int32_t languageId_;
  QString rootFolder_;
  QString settingsFileName_;
  bool suspended_ = false;
  THandle applicationHandle_ = 0;
  bool shutDown_ = false;
  bool refuseMovesWhilePlaying_ = true;
  QString projectFileName_;
  UndoHistory history_;
  bool changePending_ = false;
  QString pendingName_;
  int64_t imagesTaken_ = 0;

  ComPtr<EventManager> events_;
  ComPtr<System> system_;
  ComPtr<StyleManager> styles_;
  ComPtr<WindowHost> windows_;
  ComPtr<Editor> editor_;
  ComPtr<Project> project_;
  ComPtr<Setup> setup_;
  std::unique_ptr<PluginLoader> loader_;

  CameraPose camera_;
  CameraTrackSink trackSink_;
  std::function<void()> onCameraChanged_;
  PreviewOverlays overlays_;
  std::function<void()> onOverlaysChanged_;
  int32_t contentEnd_ = 0;
  std::function<void()> onShowLength_;
  PlayRangeHandler playRange_;
};

}  // namespace skylance
