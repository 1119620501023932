#pragma once
// Access to the host from every layer of the plug-in above the canvas: the
// site views, the scenario and the frame. The plug-in keeps only the root
// interface; every other host object is asked from the root at each use and
// released at once (the ComPtr results do that).

#include <QString>
#include <cstdint>
#include <optional>

#include "host/EditorInterfaces.h"
#include "host/ProjectInterfaces.h"
#include "host/SystemInterfaces.h"

// The root interface, held from InitializePlugin until FinalizePlugin.
ISystem* RootSystem();
void SetRootSystem(ISystem* system);  // takes a reference; null releases

// The application window the plug-in's own windows and dialogs belong to.
THandle ApplicationHandle();
void SetApplicationHandle(THandle handle);

int32_t HostMode();
// The host's settings file, the user's own: empty without a host.
QString HostSettingsFile();
bool IsHostWindowless();  // host mode 6: no windows at all

ComPtr<IEventManager> HostEventManager();
ComPtr<IWindowHost> HostWindowHost();
ComPtr<IStyleManager> HostStyleManager();
ComPtr<IEditor> HostEditor();
ComPtr<IProject> HostProject();

void SendHostEvent(const TGUID& eventId, void* data);
// Shows the text in the host's status line (evShowStatusText); a host that
// has none ignores it.
void ShowHostStatus(const QString& text);

// Tells the host where the scenario ends (ms) and returns the show's length,
// or 0 from a host that does not know the message (evShowLength).
int32_t TellContentEnd(int32_t end);
// Whether the host plays a stretch of the time line on request (evPlayRange).
bool HostPlaysRanges();
// Asks the host to play from `from` to `to` and stop: false when it cannot.
bool PlayHostRange(int32_t from, int32_t to);
// An edit of the show is through: names the undo step it makes (a host
// that does not know the name message keeps a name of its own), then raises
// project-changed.
void AnnounceEdit(const QString& stepName);
// Only the name, for an edit that raises project-changed itself.
void NameUndoStep(const QString& stepName);

// Whether the editor selection holds the shell; false for no shell.
bool IsShellSelected(IShell* shell);

// Times in the editor's current time format.
QString TimeToText(int32_t ms);
int32_t TextToTime(const QString& text);
// TextToTime of a text it can read; nothing for an unreadable one (ReadTimeText).
std::optional<int32_t> ReadTime(const QString& text);
int32_t RoundTimeToFormat(int32_t ms);
