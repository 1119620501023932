#pragma once
// The plug-in object's life cycle and host event dispatch. TBasePluginClass
// opens the descriptor and the host settings file, selects the language,
// subscribes to the host events, creates the plug-in window and its show
// command, and forwards every event to one virtual handler.

#include <QString>
#include <memory>

#include "host/SystemInterfaces.h"
#include "utils/IniFiles.h"

class TPluginForm;
class QWidget;

// Module-wide state of the loaded library.
extern TPluginForm* PluginForm;
extern ComPtr<IPluginWindow> PluginWindow;
extern bool SystemInitialized;
extern bool SystemFinalizing;
extern bool WindowEnabled;
extern bool CommandEnabled;
extern QString WindowCaption;

// The built-in caption of the window and of its command.
extern const char* const DefaultWindowCaption;

// Forgets the module state of a previous run (the library stays loaded while
// the host finalizes and initializes the plug-in again only in tests).
void ResetPluginModuleState();

class TBasePluginClass {
 public:
  // Construct through CreatePlugin-style factories that call Initialize next:
  // a constructor must not reach the subclass's virtual operations.
  explicit TBasePluginClass(const QString& iniFileName);
  virtual ~TBasePluginClass();

  TBasePluginClass(const TBasePluginClass&) = delete;
  TBasePluginClass& operator=(const TBasePluginClass&) = delete;

  // The dispatcher: calls the handler of every identifier equal to EventID.
  virtual void HandleEvent(const TGUID& EventID, void* Data);

  virtual void DoSystemInitialized();
  virtual void DoSystemFinalizing();
  virtual void DoSystemEvent3() {}
  virtual void DoSystemSetupLeave() {}
  virtual void DoSystemEvent5(void* /*Data*/) {}
  virtual void DoSystemEvent6(void* /*Data*/) {}
  virtual void DoSystemIdle() {}
  virtual void DoWindowsChanged();
  virtual void DoWindowBecomeVisible();
  virtual void DoStyleChanged();

  virtual void DoProjectClear() {}
  virtual void DoProjectChanged() {}
  virtual void DoProjectLoaded() {}
  virtual void DoProjectEvent12() {}
  virtual void DoProjectLoading(void* /*Data*/) {}
  virtual void DoProjectSaving(void* /*Data*/) {}
  // The host's own message, just before the loading and loaded events that
  // put a step of its undo history back (data: a TUndoRestore); the base
  // does nothing.
  virtual void DoUndoRestore(void* /*Data*/) {}

  virtual void DoEditorEvent16() {}
  virtual void DoEditorEvent17() {}
  virtual void DoEditorEvent18() {}
  virtual void DoEditorEvent19() {}
  virtual void DoEditorSelectionChanged() {}
  virtual void DoEditorTimeLineChanged(int32_t /*TimeLine*/) {}
  virtual void DoProjectEvent15(int32_t /*Value*/) {}
  virtual void DoEditorEvent21() {}
  virtual void DoEditorEvent23(void* /*Data*/) {}
  virtual void DoPlayerStart(void* /*FromTime*/) {}
  virtual void DoEvent25(void* /*Data*/) {}
  virtual void DoEvent26() {}
  virtual void DoEvent27(void* /*Data*/) {}
  virtual void DoEvent28(void* /*Data*/) {}
  virtual void DoEvent29(void* /*Data*/) {}

  virtual void HandleWindow(IPluginWindow* Window);
  virtual void EmbedPluginForm(IPluginWindow* Window);
  virtual void HandleCommand(IInterface* Command);
  virtual void ShowPluginWindow();

  virtual bool Initialize();
  // Frees what the object holds; run by the destructor. Safe to call twice.
  virtual void Finalize();
  virtual bool InitializeSetup(ISetup* Setup);
  virtual void FinalizeSetup(bool SaveResult);

  virtual QString IniFileName() const;
  virtual TIniFile* IniFile() const { return FIniFile.get(); }
  virtual TIniFile* SysIniFile() const { return FSysIniFile.get(); }
  virtual bool IsWindowVisible() const { return FIsWindowVisible; }

 protected:
  void SubscribeEvent(const TGUID& EventID);

  std::unique_ptr<TIniFile> FSysIniFile;
  std::unique_ptr<TIniFile> FIniFile;
  bool FIsWindowVisible = false;

 private:
  bool FFinalized = false;
};

// Makes Form a borderless child of the host container Window, sized to it,
// and shows it. Only between the system-initialized and the shutting-down
// events, and only when both exist.
void EmbedForm(IPluginWindow* Window, QWidget* Form);

// The library file name of the descriptor without its extension; a value of
// four characters or fewer leaves nothing.
QString LibraryBaseName(const QString& libraryValue);
