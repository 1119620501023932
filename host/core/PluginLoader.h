#pragma once
// Finds, loads, starts and stops plug-ins: descriptor files
// <root>/plugins/*/*.ini, section "plugin", key "library" (a file name in the
// descriptor's folder).

#include <QString>
#include <QStringList>
#include <vector>

#include "core/EventManager.h"

namespace skylance {

class WindowHost;

using InitializePluginFn = bool (*)(ISystem*, PCBSTR);
using FinalizePluginFn = void (*)();
using InitializeSetupFn = bool (*)(ISetup*);
using FinalizeSetupFn = void (*)(int32_t);

struct LoadedPlugin {
  QString Descriptor;  // absolute path
  QString Library;     // absolute path
  void* Handle = nullptr;
  OwnerToken Owner = HostOwner;
  InitializePluginFn Initialize = nullptr;
  FinalizePluginFn Finalize = nullptr;
  InitializeSetupFn InitializeSetup = nullptr;
  FinalizeSetupFn FinalizeSetup = nullptr;
};

// Why a library file cannot be mapped whole: empty when every part its ELF
// headers name lies inside the file. The loader maps a cut-off file without a
// word and the process dies of a bus error at the first touch of what is missing.
QString LibraryFileProblem(const QString& path);

class PluginLoader {
 public:
  PluginLoader(ISystem* system, EventManager* events, WindowHost* windows);
  ~PluginLoader();
  PluginLoader(const PluginLoader&) = delete;
  PluginLoader& operator=(const PluginLoader&) = delete;

  // The descriptor files under rootFolder, in name order.
  static QStringList FindDescriptors(const QString& rootFolder);
  // Loads every plug-in found; returns one message per problem.
  QStringList LoadAll(const QString& rootFolder);
  // Loads one plug-in; false with a message when it is not in service.
  bool Load(const QString& descriptorFile, QString* message);

  // Calls the setup exports of every plug-in; true when any offers a page.
  bool InitializeSetup(ISetup* setup);
  void FinalizeSetup(int32_t saveResult);

  // In reverse order: drop what the plug-in subscribed and added, call
  // FinalizePlugin, unload the library.
  void FinalizeAll();

  const std::vector<LoadedPlugin>& Plugins() const { return plugins_; }

 private:
  void DropOwner(OwnerToken owner);

  ISystem* system_;
  EventManager* events_;
  WindowHost* windows_;
  std::vector<LoadedPlugin> plugins_;
  OwnerToken nextOwner_ = 1;
};

}  // namespace skylance
