#pragma once
// The root of the host contract and the host services reached from it. Entry
// numbers count vtable slots from 0 (QueryInterface, AddRef, Release).
//
// Conventions: a getter that returns an interface or a BSTR hands a reference
// (or the string) to the caller, who releases (or frees) it; wrap the result in
// Adopt() or TakeBstr(). Text arguments are BSTRs the caller keeps.

#include <cstdint>

#include "host/Callbacks.h"
#include "host/ComBase.h"
#include "host/WideStrings.h"
#include "utils/Colors.h"

class IEditor;
class IProject;

constexpr int32_t HostModeNoWindow = 6;

// A native window: here a QWidget's window id.
using THandle = uintptr_t;

class IPluginWindow : public IInterface {
 public:
  virtual THandle GetHandle() = 0;  // 3
  LUMIVEX_RESERVED_ENTRIES(4, 5, 6, 7, 8, 9, 10, 11, 12, 13)
  virtual int32_t GetWidth() = 0;   // 14
  virtual int32_t GetHeight() = 0;  // 15
  LUMIVEX_RESERVED_ENTRIES(16, 17, 18, 19, 20, 21)
  virtual void SetCaption(PCBSTR caption) = 0;  // 22
  LUMIVEX_RESERVED_ENTRY(23)
  virtual bool IsVisible() = 0;  // 24
  virtual void Show() = 0;       // 25

 protected:
  ~IPluginWindow() = default;
};

class ICommandGroup : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18)
  // 19. The plug-in passes zero or nil for everything but the caption and the
  // handler. The result carries a reference for the caller.
  virtual IInterface* AddCommand(int32_t groupIndex, int32_t position, PCBSTR caption, int32_t shortCut,
                                 TCommandHandler onExecute, void* icon, int32_t flags, void* tag) = 0;

 protected:
  ~ICommandGroup() = default;
};

class ICommandHost : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34)
  virtual ICommandGroup* GetCommandGroup() = 0;  // 35

 protected:
  ~ICommandHost() = default;
};

class IWindowHost : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4)
  virtual ICommandHost* GetCommandHost() = 0;  // 5
  // 6. Null when the host refuses the window.
  virtual IPluginWindow* CreatePluginWindow(PCBSTR id, void* reserved, TWindowHandler onWindow) = 0;

 protected:
  ~IWindowHost() = default;
};

class IEventManager : public IInterface {
 public:
  virtual void Subscribe(const TGUID& eventId, void* context, TEventHandler handler) = 0;  // 3
  LUMIVEX_RESERVED_ENTRY(4)
  // 5. Returns after every handler of the event has run.
  virtual void Send(const TGUID& eventId, void* data) = 0;

 protected:
  ~IEventManager() = default;
};

class IStyleManager : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4)
  virtual BSTR GetStyleFileName() = 0;  // 5: empty for the system style
  LUMIVEX_RESERVED_ENTRIES(6, 7, 8, 9)
  virtual void RegisterColor(PCBSTR section, PCBSTR ident, PCBSTR caption, TColor defaultColor) = 0;  // 10
  virtual TColor GetColor(PCBSTR section, PCBSTR ident) = 0;                                           // 11

 protected:
  ~IStyleManager() = default;
};

// Offered to InitializeSetup; the plug-in never uses it.
class ISetup : public IInterface {
 protected:
  ~ISetup() = default;
};

class ISystem : public IInterface {
 public:
  virtual int32_t GetMode() = 0;  // 3
  LUMIVEX_RESERVED_ENTRIES(4, 5, 6)
  virtual int32_t GetLanguageID() = 0;  // 7
  LUMIVEX_RESERVED_ENTRY(8)
  virtual bool IsSuspended() = 0;     // 9
  virtual BSTR GetRootFolder() = 0;   // 10: ends in a separator
  LUMIVEX_RESERVED_ENTRIES(11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29)
  virtual THandle GetApplicationHandle() = 0;  // 30
  LUMIVEX_RESERVED_ENTRY(31)
  virtual BSTR GetSystemIniFileName() = 0;  // 32
  LUMIVEX_RESERVED_ENTRIES(33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45)
  virtual IStyleManager* GetStyleManager() = 0;  // 46
  virtual IEventManager* GetEventManager() = 0;  // 47
  virtual IWindowHost* GetWindowHost() = 0;      // 48
  LUMIVEX_RESERVED_ENTRIES(49, 50, 51, 52, 53, 54, 55, 56)
  virtual IEditor* GetEditor() = 0;    // 57
  virtual IProject* GetProject() = 0;  // 58

 protected:
  ~ISystem() = default;
};
