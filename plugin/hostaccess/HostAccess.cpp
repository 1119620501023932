/*
 * Passes messages to the host as records on the stack: Send returns only after every handler has
 * run, so reply fields can be read straight afterwards and borrowed text may be freed then. The
 * getters give null while no root is set, and the functions built on them then send nothing or
 * fall back to a default.
 */
#include "hostaccess/HostAccess.h"

#include <algorithm>

#include "host/EditorInterfaces.h"
#include "host/EventsConst.h"
#include "host/WideStrings.h"
#include "utils/SystemUtils.h"

#include <memory>

namespace {
ComPtr<ISystem> gRoot;
THandle gApplicationHandle = 0;

// These defaults, format 0 and digitsOnly false, apply when there is no editor to ask.
struct EditorTimeFormat {
  uint8_t format = 0;
  bool digitsOnly = false;
};

EditorTimeFormat CurrentTimeFormat() {
  EditorTimeFormat f;
  if (ComPtr<IEditor> editor = HostEditor()) {
    f.format = editor->GetTimeFormat();
    f.digitsOnly = editor->GetTimeDigitsOnly();
  }
  return f;
}
}  // namespace

ISystem* RootSystem() { return gRoot.Get(); }

void SetRootSystem(ISystem* system) { gRoot = ComPtr<ISystem>(system); }

THandle ApplicationHandle() { return gApplicationHandle; }

void SetApplicationHandle(THandle handle) { gApplicationHandle = handle; }

QString HostSettingsFile() {
  ISystem* root = RootSystem();
  return root ? TakeBstr(root->GetSystemIniFileName()) : QString();
}

// Without a root the mode reads as HostModeNoWindow, so IsHostWindowless() is true before
// SetRootSystem() and again after the root is released.
int32_t HostMode() { return gRoot ? gRoot->GetMode() : HostModeNoWindow; }

bool IsHostWindowless() { return HostMode() == HostModeNoWindow; }

// The host's getter already hands over a reference. Adopt takes it as it is; adding another would
// leak the object. The getters below follow the same rule.
ComPtr<IEventManager> HostEventManager() { return gRoot ? Adopt(gRoot->GetEventManager()) : nullptr; }

ComPtr<IWindowHost> HostWindowHost() { return gRoot ? Adopt(gRoot->GetWindowHost()) : nullptr; }

ComPtr<IStyleManager> HostStyleManager() { return gRoot ? Adopt(gRoot->GetStyleManager()) : nullptr; }

ComPtr<IEditor> HostEditor() { return gRoot ? Adopt(gRoot->GetEditor()) : nullptr; }

ComPtr<IProject> HostProject() { return gRoot ? Adopt(gRoot->GetProject()) : nullptr; }

void SendHostEvent(const TGUID& eventId, void* data) {
  if (ComPtr<IEventManager> events = HostEventManager()) events->Send(eventId, data);
}

void ShowHostStatus(const QString& text) {
  // Freed also when an error of the host passes through.
  const std::unique_ptr<char16_t, void (*)(BSTR)> bstr(SysAllocQString(text), SysFreeString);
  // The record only borrows the text, so bstr must live until the send returns.
  TevStatusText status{bstr.get()};
  SendHostEvent(evShowStatusText, &status);
}

void NameUndoStep(const QString& stepName) {
  const WideString text(stepName);
  // The name points into text, which therefore has to be a named local and not a temporary.
  TUndoStepName name{text.Bstr()};
  SendHostEvent(evNameUndoStep, &name);
}

void AnnounceEdit(const QString& stepName) {
  NameUndoStep(stepName);
  SendHostEvent(evProjectChanged, nullptr);
}

bool IsShellSelected(IShell* shell) {
  if (!shell) return false;
  ComPtr<IEditor> editor = HostEditor();
  if (!editor) return false;
  ComPtr<IShellList> selection;
  editor->GetSelection(selection.Receive());
  return selection && selection->IndexOf(shell) != -1;
}

// Calls the two-argument overload, not itself.
QString TimeToText(int32_t ms) { return TimeToText(ms, CurrentTimeFormat().format); }

int32_t TextToTime(const QString& text) {
  const EditorTimeFormat f = CurrentTimeFormat();
  return TextToTime(text, f.format, f.digitsOnly);
}

std::optional<int32_t> ReadTime(const QString& text) {
  const EditorTimeFormat f = CurrentTimeFormat();
  return ReadTimeText(text, f.format, f.digitsOnly);
}

int32_t RoundTimeToFormat(int32_t ms) { return RoundTimeToFormat(ms, CurrentTimeFormat().format); }

int32_t TellContentEnd(int32_t end) {
  ComPtr<IEventManager> events = HostEventManager();
  if (!events) return 0;
  TevShowLength record{end, 0};
  events->Send(evShowLength, &record);
  // Length starts at 0 and stays so when no handler fills it in; a negative answer also becomes 0.
  return std::max<int32_t>(0, record.Length);
}

namespace {

// Returns the record as the handlers left it. With no event manager or no handler that answers,
// Accepted is still 0, which both callers read as a refusal.
TevPlayRange SendPlayRange(int32_t from, int32_t to, bool askOnly) {
  TevPlayRange record{from, to, uint8_t(askOnly ? 1 : 0), 0, {0, 0}};
  if (ComPtr<IEventManager> events = HostEventManager()) events->Send(evPlayRange, &record);
  return record;
}

}  // namespace

// The range 0..0 is a placeholder: the askOnly flag marks this as a question, not a request to
// play.
bool HostPlaysRanges() { return SendPlayRange(0, 0, true).Accepted != 0; }

bool PlayHostRange(int32_t from, int32_t to) { return SendPlayRange(from, to, false).Accepted != 0; }
