// The plug-in's exported entry points.

#include <QCoreApplication>
#include <memory>

#include "frame/PluginClasses.h"
#include "hostaccess/HostAccess.h"
#include "utils/LangManager.h"

#define LUMIVEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::unique_ptr<TPlugin> gPlugin;
THandle gSavedApplicationHandle = 0;

// Frees the plug-in object; its Finalize runs before the object goes.
void FreePlugin(std::unique_ptr<TPlugin> plugin) {
  if (plugin) plugin->Finalize();
}

void ReleaseRootAndRestore() {
  SetRootSystem(nullptr);
  SetApplicationHandle(gSavedApplicationHandle);
}

// Drops what is still held when the library goes without FinalizePlugin.
struct ModuleGuard {
  ~ModuleGuard() {
    // Widgets cannot be freed once the application object is gone (a host
    // that exits without finalizing): then the process's end frees them.
    if (gPlugin && !QCoreApplication::instance()) {
      (void)gPlugin.release();
      PluginForm = nullptr;
    }
    gPlugin.reset();
    PluginWindow = nullptr;
    SetRootSystem(nullptr);
  }
} gModuleGuard;
}  // namespace

LUMIVEX_EXPORT bool InitializePlugin(ISystem* System, PCBSTR IniFileName) {
  SetRootSystem(System);
  gSavedApplicationHandle = ApplicationHandle();
  SetApplicationHandle(System ? System->GetApplicationHandle() : 0);
  // A library initialized again without being unloaded starts afresh rather
  // than with the window switched off by an earlier windowless run.
  ResetPluginModuleState();

  gPlugin = std::make_unique<TPlugin>(BstrToQString(IniFileName));
  const bool result = gPlugin->Initialize();
  if (!result) {
    FreePlugin(std::move(gPlugin));
    ReleaseRootAndRestore();
  }
  return result;
}

LUMIVEX_EXPORT void FinalizePlugin() {
  if (gPlugin) FreePlugin(std::move(gPlugin));
  ReleaseRootAndRestore();
}

LUMIVEX_EXPORT bool InitializeSetup(ISetup* Setup) {
  // The reference is taken for the call and released; no setup page is offered.
  ComPtr<ISetup> held(Setup);
  return false;
}

LUMIVEX_EXPORT void FinalizeSetup(int32_t /*SaveResult*/) {}
