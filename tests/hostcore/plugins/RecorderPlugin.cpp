// A test plug-in that writes every call it receives, one line each, to the
// file "<descriptor>.log", so that the calls can be checked after unloading.
// Built with HOSTCORE_FAIL it gives up in InitializePlugin after subscribing;
// with HOSTCORE_NO_SETUP it lacks the FinalizeSetup export.

#include <cstdio>
#include <string>

#include "host/EventsConst.h"
#include "host/ProjectInterfaces.h"
#include "host/SystemInterfaces.h"

namespace {

// Holds a reference from InitializePlugin until FinalizePlugin, or until the failing build gives
// up. Null outside that span.
ISystem* root = nullptr;
// Empty until InitializePlugin has the descriptor path; Append drops lines while it is empty.
std::string logFile;
std::string sharedLog;  // <plugins folder>/all.log: the calls of every plug-in in order
std::string name;
// Stays null in HostModeNoWindow and when the host refuses the window.
IPluginWindow* window = nullptr;

// Opens and closes the file for each line, so that several plug-ins can append to the shared log
// in turn and nothing waits in a buffer at unloading. A file that cannot be opened loses the line
// silently.
void Append(const std::string& file, const std::string& line) {
  if (file.empty()) return;
  if (std::FILE* f = std::fopen(file.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// The shared copy starts with the plug-in's name: "event idle" from a plug-in in folder demo
// becomes "demo event idle".
void Log(const std::string& line) {
  Append(logFile, line);
  Append(sharedLog, name + " " + line);
}

std::string Name(const TGUID& id) {
  if (id == evSystemInitialized) return "initialized";
  if (id == evSystemFinalizing) return "finalizing";
  if (id == evSystemIdle) return "idle";
  if (id == evProjectClear) return "clear";
  if (id == evProjectLoading) return "loading";
  if (id == evProjectLoaded) return "loaded";
  if (id == evProjectSaving) return "saving";
  if (id == evEditorTimeLineChanged) return "time";
  if (id == evPlayerStart) return "start";
  if (id == evWindowsChanged) return "windows";
  return "other";
}

struct Plugin {
  // The type behind data depends on the event, so each cast is made only after its id has matched.
  // A time event carrying 40 is logged as "event time 40".
  void HandleEvent(const TGUID& id, void* data) {
    std::string line = "event " + Name(id);
    if (id == evEditorTimeLineChanged && data) line.append(" ").append(std::to_string(*static_cast<int32_t*>(data)));
    if (id == evProjectSaving && data) {
      auto* saving = static_cast<TevProjectSaving*>(data);
      if (saving->DataFile) {
        WideString section("Recorder"), key("Saved");
        // Leaves a mark in the project that the loading branch reads back: "event loading 1" shows
        // that the value survived, while -1 is the fallback passed for a missing one.
        saving->DataFile->WriteInteger(section.Bstr(), key.Bstr(), 1);
      }
    }
    if (id == evProjectLoading && data) {
      auto* loading = static_cast<TevProjectLoading*>(data);
      if (loading->DataFile) {
        WideString section("Recorder"), key("Saved");
        line.append(" ").append(std::to_string(loading->DataFile->ReadInteger(section.Bstr(), key.Bstr(), -1)));
      }
    }
    Log(line);
  }
  void HandleWindow(IPluginWindow*) { Log("window"); }
  void HandleCommand(IInterface*) { Log("command"); }
};
// Global, because the handlers keep its address for as long as the host may call them.
Plugin plugin;

// Needs root to be set. The event manager reference is given back at once; the subscription does
// not rely on it.
void Subscribe(const TGUID& id) {
  IEventManager* events = root->GetEventManager();
  events->Subscribe(id, nullptr, TEventHandler::Bind<&Plugin::HandleEvent>(&plugin));
  events->Release();
}

}  // namespace

// Sets root and the log names before the first Log call, and subscribes before creating a window.
// extern "C" keeps the exported name plain so that it can be looked up by name.
extern "C" __attribute__((visibility("default"))) bool InitializePlugin(ISystem* system, PCBSTR iniFileName) {
  root = system;
  root->AddRef();
  const std::string descriptor = BstrToQString(iniFileName).toStdString();
  logFile = descriptor + ".log";
  // The plug-in is named after the folder of its descriptor. For "/p/demo/demo.ini" folderEnd is 7
  // and folderStart 2, so name is "demo", sharedLog "/p/all.log" and logFile
  // "/p/demo/demo.ini.log". The path needs a folder above the descriptor's own.
  const size_t folderEnd = descriptor.rfind('/');
  const size_t folderStart = descriptor.rfind('/', folderEnd - 1);
  name = descriptor.substr(folderStart + 1, folderEnd - folderStart - 1);
  sharedLog = descriptor.substr(0, folderStart) + "/all.log";
  Log("init mode " + std::to_string(root->GetMode()));
  for (const TGUID& id : {evSystemInitialized, evSystemFinalizing, evSystemIdle, evProjectClear, evProjectLoading,
                          evProjectLoaded, evProjectSaving, evEditorTimeLineChanged, evPlayerStart, evWindowsChanged})
    Subscribe(id);
#ifdef HOSTCORE_FAIL
  // The subscriptions are left in place and logFile stays set, so a call that still arrives after
  // the failure shows up in the log.
  root->Release();
  root = nullptr;
  return false;
#else
  if (root->GetMode() != HostModeNoWindow) {
    IWindowHost* host = root->GetWindowHost();
    WideString id("recorder");
    window = host->CreatePluginWindow(id.Bstr(), nullptr, TWindowHandler::Bind<&Plugin::HandleWindow>(&plugin));
    Log(window ? "window created" : "window refused");
    ICommandHost* commands = host->GetCommandHost();
    ICommandGroup* group = commands->GetCommandGroup();
    WideString caption("Записывать");
    IInterface* command =
        group->AddCommand(0, 0, caption.Bstr(), 0, TCommandHandler::Bind<&Plugin::HandleCommand>(&plugin), nullptr, 0,
                          nullptr);
    // The plug-in keeps no reference to its command, unlike the window, which it holds until
    // FinalizePlugin.
    if (command) command->Release();
    group->Release();
    commands->Release();
    host->Release();
  }
  return true;
#endif
}

// Logs first, then releases the window before the system. The null checks cover runs without a
// window, and clearing the pointers keeps a second call from releasing twice.
extern "C" __attribute__((visibility("default"))) void FinalizePlugin() {
  Log("finalize");
  if (window) window->Release();
  window = nullptr;
  if (root) root->Release();
  root = nullptr;
}

extern "C" __attribute__((visibility("default"))) bool InitializeSetup(ISetup*) {
  Log("setup");
  return false;
}

#ifndef HOSTCORE_NO_SETUP
extern "C" __attribute__((visibility("default"))) void FinalizeSetup(int32_t result) {
  Log("setup done " + std::to_string(result));
}
#endif
