/*
 * Joins project, editor, undo history and plug-ins through one event manager: requests from
 * plug-ins arrive as data pointers in the On handlers subscribed by the constructor, and loading,
 * saving and undo go out as events. An edit only raises a flag; later CommitPending, CommitStep or
 * SaveProject compares a fresh image of the show with the history's current one and pushes a step
 * if they differ. CommitStep needs a current image to compare with, which MarkUnmodified or a save
 * provides.
 */
#include "core/Host.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/HostSettings.h"
#include "core/ProjectFile.h"
#include "host/EditorInterfaces.h"
#include "host/EventsConst.h"
#include "host/ProjectInterfaces.h"
#include "host/Scene3DInterfaces.h"
#include "host/WideStrings.h"

namespace skylance {

namespace {

// Gives an absolute path with forward slashes and exactly one slash at the end, so that file names
// can simply be appended. An empty folder means the current directory; a root such as "/" already
// ends in a slash and is not given a second.
QString WithSeparator(QString folder) {
  if (folder.isEmpty()) folder = QDir::currentPath();
  folder = QDir::fromNativeSeparators(QDir(folder).absolutePath());
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

bool IsFinite(const TD3DVectorCamera& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Host::Host(const HostOptions& options)
    : mode_(options.Mode),
      languageId_(options.LanguageId),
      rootFolder_(WithSeparator(options.RootFolder)),
      settingsFileName_(options.SettingsFile.isEmpty() ? rootFolder_ + QStringLiteral("skylance.ini")
                                                       : options.SettingsFile),
      events_(MakeCom<EventManager>()),
      system_(MakeCom<System>(this)),
      styles_(MakeCom<StyleManager>(events_.Get(), SettingsFileName())),
      windows_(MakeCom<WindowHost>(events_.Get())),
      editor_(MakeCom<Editor>(events_.Get())),
      project_(MakeCom<Project>()),
      setup_(MakeCom<Setup>()),
      loader_(std::make_unique<PluginLoader>(system_.Get(), events_.Get(), windows_.Get())) {
  // The host's own colours, offered by its settings dialog like those of plug-ins.
  const bool russian = languageId_ == LanguageRussian;
  styles_->Register(QStringLiteral("3D вид"), QStringLiteral("AxisX"),
                    russian ? QStringLiteral("Ось X") : QStringLiteral("X axis"), clLime);
  styles_->Register(QStringLiteral("3D вид"), QStringLiteral("AxisY"),
                    russian ? QStringLiteral("Ось Y") : QStringLiteral("Y axis"), clBlue);
  if (mode_ == HostModeNoWindow) windows_->SetRefuseWindows(true);
  ReadHostSettings();

  // Subscribed first, so the host has answered before any plug-in hears the message.
  events_->SubscribeHost(evGetCamera, [this](const TGUID&, void* data) { OnGetCamera(data); });
  events_->SubscribeHost(evSetCamera, [this](const TGUID&, void* data) { OnSetCamera(data); });
  events_->SubscribeHost(evMoveQuery, [this](const TGUID&, void* data) { OnMoveQuery(data); });
  events_->SubscribeHost(evSetEditorTime, [this](const TGUID&, void* data) { OnSetEditorTime(data); });
  events_->SubscribeHost(evSetPreviewOverlay, [this](const TGUID&, void* data) { OnSetPreviewOverlay(data); });
  events_->SubscribeHost(evShowLength, [this](const TGUID&, void* data) { OnShowLength(data); });
  events_->SubscribeHost(evPlayRange, [this](const TGUID&, void* data) { OnPlayRange(data); });
  events_->SubscribeHost(evNameUndoStep, [this](const TGUID&, void* data) { OnNameUndoStep(data); });
  // Only a flag, as taking an image asks every plug-in to save. Several edits announced before the
  // next commit therefore become one step.
  events_->SubscribeHost(evProjectChanged, [this](const TGUID&, void*) { changePending_ = true; });
  history_.SetRestore([this](const ShowImage& image, bool redo) { PutBack(image, redo); });
}

Host::~Host() {
  Shutdown();
  // The images hold shells, which a plug-in may have made: let go of them
  // while its library is still loaded.
  history_.Clear();
  loader_.reset();
  system_->Detach();
}

QStringList Host::LoadPlugins() { return loader_->LoadAll(rootFolder_); }

void Host::SystemInitialized() { events_->Send(evSystemInitialized, nullptr); }
void Host::Idle() { events_->Send(evSystemIdle, nullptr); }

bool Host::EnterSetup() { return loader_->InitializeSetup(setup_.Get()); }

// The host's settings are read again before the event goes out, so handlers of evSystemSetupLeave
// already meet the new values. The event is sent whether or not the setup was saved.
void Host::LeaveSetup(bool saved) {
  loader_->FinalizeSetup(saved ? 1 : 0);
  ReadHostSettings();
  events_->Send(evSystemSetupLeave, nullptr);
}

// The file is read into a separate document first: when that fails, the open show is untouched and
// no plug-in has heard anything. After that the order matters: plug-ins drop the old show, the
// project is filled, and only then are they told to read from it.
bool Host::LoadProject(const QString& fileName, QString* error, QStringList* warnings) {
  ShowDocument doc;
  if (!ReadShowFile(fileName, doc, error, warnings, languageId_)) return false;
  ForgetContentEnd();
  events_->Send(evProjectClear, nullptr);
  ApplyShow(doc, *project_, *editor_);
  projectFileName_ = QFileInfo(fileName).absoluteFilePath();
  TevProjectLoading loading{project_.Get(), project_->Data()};
  events_->Send(evProjectLoading, &loading);
  events_->Send(evProjectLoaded, nullptr);
  history_.Clear();
  if (onShowLength_) onShowLength_();
  // Reset after the events, since a handler may raise evProjectChanged while it loads, and that is
  // no edit by the user.
  changePending_ = false;
  pendingName_.clear();
  return true;
}

// When writing fails, the plug-ins' sections have already been gathered into the project's data,
// but the file name, the history and the pending flag stay as they were.
bool Host::SaveProject(const QString& fileName, QString* error) {
  GatherPluginSections(*project_, *project_->Data(), *events_);
  ShowDocument doc = CaptureShow(*project_, *editor_);
  if (!WriteShowFile(fileName, doc, error, languageId_)) return false;
  projectFileName_ = QFileInfo(fileName).absoluteFilePath();
  // The project's data file has just taken the plug-ins' sections: it is
  // what a look through the saving event would see, without asking again.
  const ShowImage* current = history_.Current();
  ShowImage saved = TakeShowImage(*project_, *project_->Data(), current);
  if (!current) {
    // With nothing to compare against, the saved state becomes the history's starting point and
    // not a step.
    history_.Reset(std::move(saved));
  } else if (!saved.SameAs(*current)) {
    // An edit not yet made a step (or one no plug-in told of) is one now.
    const QString named = std::exchange(pendingName_, QString());
    history_.Push(std::move(saved), named.isEmpty() ? NameOfStep(SummarizeStep(*current, saved), languageId_) : named);
  }
  changePending_ = false;
  history_.MarkSaved();
  return true;
}

void Host::NewProject() {
  project_->Clear();
  editor_->Selection()->Clear();
  // Stored without evEditorTimeLineChanged; SetCurrentTime would send it in the middle of the
  // clearing.
  editor_->StoreCurrentTime(0);
  projectFileName_.clear();
  ForgetContentEnd();
  events_->Send(evProjectClear, nullptr);
  history_.Clear();
  if (onShowLength_) onShowLength_();
  changePending_ = false;
  pendingName_.clear();
}

// The plug-ins save into a scratch data file, so looking at the show leaves the project's own data
// alone. Each call costs a full round of saving.
ShowImage Host::TakeImage(const ShowImage* previous) {
  ++imagesTaken_;
  ComPtr<DataFile> scratch = SaveIntoScratch(*project_, *events_);
  return TakeShowImage(*project_, *scratch, previous);
}

void Host::MarkUnmodified() {
  changePending_ = false;
  pendingName_.clear();
  history_.Reset(TakeImage(nullptr));
}

// The flag is tested first, so without an announced edit no image is taken.
bool Host::CommitPending() { return changePending_ && CommitStep(); }

bool Host::CommitStep() {
  // Flag and name are taken before the image. An edit announced while the plug-ins save sets the
  // flag again and is left for the next commit, and a name given for a change that altered nothing
  // is dropped with it.
  changePending_ = false;
  const QString named = std::exchange(pendingName_, QString());
  const ShowImage* current = history_.Current();
  if (!current) return false;
  ShowImage image = TakeImage(current);
  if (image.SameAs(*current)) return false;
  const QString name = named.isEmpty() ? NameOfStep(SummarizeStep(*current, image), languageId_) : named;
  history_.Push(std::move(image), name);
  return true;
}

// A pending edit is made a step first, so that it is what gets undone: after steps A and B and an
// uncommitted C, C is committed, its name is returned and the show goes back to B. The name is
// read before the history moves.
bool Host::Undo(QString* name) {
  CommitPending();
  if (!history_.CanUndo()) return false;
  if (name) *name = history_.UndoName();
  return history_.Undo();
}

bool Host::Redo(QString* name) {
  CommitPending();
  if (!history_.CanRedo()) return false;
  if (name) *name = history_.RedoName();
  return history_.Redo();
}

// Called by the history for both directions. Plug-ins first learn the direction (1 for redo, 0 for
// undo), then read their data through the same two events as after LoadProject, but without
// evProjectClear.
void Host::PutBack(const ShowImage& image, bool redo) {
  PutShowImage(image, *project_, *editor_->Selection());
  TUndoRestore restore{redo ? 1 : 0};
  events_->Send(evUndoRestore, &restore);
  TevProjectLoading loading{project_.Get(), project_->Data()};
  events_->Send(evProjectLoading, &loading);
  events_->Send(evProjectLoaded, nullptr);
  if (onShowLength_) onShowLength_();
  // Whatever the plug-ins raised while reading the show back is the step's
  // own image, not an edit.
  changePending_ = false;
  pendingName_.clear();
}

void Host::OnNameUndoStep(void* data) {
  if (!data) return;
  // Kept until a commit takes it; a later name replaces an earlier one.
  pendingName_ = BstrToQString(static_cast<const TUndoStepName*>(data)->Text);
}

void Host::ProjectChanged() { events_->Send(evProjectChanged, nullptr); }
void Host::SelectionChanged() { events_->Send(evEditorSelectionChanged, nullptr); }

void Host::StartPlayer(int32_t from) {
  editor_->SetPlaying(true);
  // The time travels in the pointer value itself, not behind it: a start at 1500 arrives as the
  // address 1500, and a start at 0 as a null pointer. Handlers must not dereference it.
  events_->Send(evPlayerStart, reinterpret_cast<void*>(static_cast<intptr_t>(from)));
}

void Host::StopPlayer() { editor_->SetPlaying(false); }

bool Host::RunPlay(const PlaySpec& play, QString* error, const std::function<void(int32_t)>& onStep) {
  if (play.Step <= 0) {
    if (error) *error = QStringLiteral("the play step must be greater than 0");
    return false;
  }
  if (play.From > play.To) {
    if (error) *error = QStringLiteral("the play start must not be after its end");
    return false;
  }
  StartPlayer(play.From);
  // 64 bits wide, so that adding the step past an end near the 32-bit maximum cannot overflow.
  int64_t t = play.From;
  for (; t <= play.To; t += play.Step) {
    editor_->SetCurrentTime(int32_t(t));
    if (onStep) onStep(int32_t(t));
  }
  // The end is part of the run even when the steps pass it by.
  if (t - play.Step != play.To) {
    editor_->SetCurrentTime(play.To);
    if (onStep) onStep(play.To);
  }
  StopPlayer();
  return true;
}

// Takes text such as "0:1000:40"; negative times are allowed, an empty part is not. play is
// written only when the whole text is valid.
bool Host::ParsePlaySpec(const QString& text, PlaySpec& play, QString* error) {
  const QStringList parts = text.split(':');
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("--play %1: %2 (expected FROM:TO:STEP in milliseconds)").arg(text, why);
    return false;
  };
  if (parts.size() != 3) return fail(QStringLiteral("three numbers are needed"));
  int32_t values[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const int v = parts[i].trimmed().toInt(&ok);
    if (!ok) return fail(QStringLiteral("\"%1\" is not a 32-bit integer").arg(parts[i]));
    values[i] = v;
  }
  PlaySpec p{values[0], values[1], values[2]};
  if (p.Step <= 0) return fail(QStringLiteral("STEP must be greater than 0"));
  if (p.From > p.To) return fail(QStringLiteral("FROM must not be greater than TO"));
  play = p;
  return true;
}

// A pose with an infinite or NaN coordinate is dropped whole, and the callback is not run.
void Host::SetCamera(const CameraPose& pose) {
  if (!IsFinite(pose.Position) || !IsFinite(pose.Target)) return;
  camera_ = pose;
  if (onCameraChanged_) onCameraChanged_();
}

void Host::OnGetCamera(void* data) {
  if (!data) return;
  auto* camera = static_cast<TCamera*>(data);
  camera->Position = camera_.Position;
  camera->Target = camera_.Target;
}

void Host::OnSetCamera(void* data) {
  if (!data) return;
  const auto* camera = static_cast<const TCamera*>(data);
  CameraPose pose;
  pose.Position = camera->Position;
  pose.Target = camera->Target;
  // Only poses that arrive by message reach the sink; a direct call of SetCamera bypasses it.
  if (trackSink_) trackSink_(editor_->CurrentTime(), pose);
  SetCamera(pose);
}

void Host::OnMoveQuery(void* data) {
  if (!data) return;
  // Only ever set: the sender's byte is not read, whatever it holds.
  if (HostRefusesMove(editor_->Playing(), refuseMovesWhilePlaying_)) *static_cast<bool*>(data) = true;
}

void Host::OnSetEditorTime(void* data) {
  if (!data) return;
  int32_t ms = 0;
  // Copied bytewise, so the sender's pointer need not be aligned, but it must have four readable
  // bytes behind it.
  std::memcpy(&ms, data, sizeof ms);
  editor_->SetCurrentTime(ms);
}

void Host::OnSetPreviewOverlay(void* data) {
  if (!data) return;
  const uint64_t before = overlays_.Revision();
  overlays_.Take(*static_cast<const TevPreviewOverlay*>(data));
  // The revision tells whether the record changed anything; if not, the callback is spared.
  if (overlays_.Revision() != before && onOverlaysChanged_) onOverlaysChanged_();
}

// A length set in the project wins, even over longer content: 60000 set and content up to 90000
// gives 60000. With 0 set it gives 90000, and with no content end known either, the default.
int32_t Host::ShowLength() const {
  if (project_->Site().ShowLength > 0) return project_->Site().ShowLength;
  return contentEnd_ > 0 ? contentEnd_ : DefaultShowLength;
}

void Host::SetShowLength(int32_t ms) {
  // Zero or less removes the fixed length, and ShowLength falls back to the content's end.
  project_->SetShowLength(std::max<int32_t>(0, ms));
  if (onShowLength_) onShowLength_();
  ProjectChanged();
}

void Host::ForgetContentEnd() { contentEnd_ = 0; }

// The record works both ways: the sender reports where its content ends and gets back the length
// in force. The callback runs only when that length changed, so not while the project fixes it.
void Host::OnShowLength(void* data) {
  if (!data) return;
  TevShowLength record;
  std::memcpy(&record, data, sizeof record);
  const int32_t before = ShowLength();
  contentEnd_ = std::max<int32_t>(0, record.ContentEnd);
  record.Length = ShowLength();
  std::memcpy(data, &record, sizeof record);
  if (record.Length != before && onShowLength_) onShowLength_();
}

void Host::OnPlayRange(void* data) {
  if (!data || !playRange_) return;
  TevPlayRange record;
  std::memcpy(&record, data, sizeof record);
  record.Accepted = 1;
  // The answer is stored before the range is played. With AskOnly set, the sender learns that
  // playing is possible and nothing starts; without a playRange_ callback the record is left
  // untouched.
  std::memcpy(data, &record, sizeof record);
  if (!record.AskOnly && record.From <= record.To) playRange_(record.From, record.To);
}

void Host::ReadHostSettings() { refuseMovesWhilePlaying_ = ReadRefuseMovesWhilePlaying(settingsFileName_); }

bool Host::StoreRefuseMovesWhilePlaying(bool refuse, QString* error) {
  if (!WriteRefuseMovesWhilePlaying(settingsFileName_, refuse, error)) return false;
  // Changed only after the file was written, so a failed write leaves the value in use as it was.
  refuseMovesWhilePlaying_ = refuse;
  return true;
}

void Host::Shutdown() {
  if (shutDown_) return;
  // Set before the event, so a handler that calls Shutdown again returns at once, and the
  // destructor does not repeat an earlier call. Plug-ins hear evSystemFinalizing before
  // FinalizeAll.
  shutDown_ = true;
  events_->Send(evSystemFinalizing, nullptr);
  loader_->FinalizeAll();
}

}  // namespace skylance
