#pragma once
// Reference counting for the host's COM objects. One thread: a plain counter.

#include <cstdint>
#include <utility>

#include "host/ComBase.h"
#include "host/DataFileInterfaces.h"
#include "host/EditorInterfaces.h"
#include "host/ProjectInterfaces.h"
#include "host/ShellInterfaces.h"
#include "host/SystemInterfaces.h"

namespace skylance {

// Interface identifiers answered by QueryInterface. IInterface has the
// well-known identifier of the COM root; the others are the host's own.
template <class I>
struct InterfaceId;

#define SKYLANCE_INTERFACE_ID(I, text)            \
  template <>                                     \
  struct InterfaceId<I> {                         \
    static constexpr TGUID value = MakeGuid(text); \
  };

SKYLANCE_INTERFACE_ID(IInterface, "{00000000-0000-0000-C000-000000000046}")
SKYLANCE_INTERFACE_ID(ISystem, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E01}")
SKYLANCE_INTERFACE_ID(IEventManager, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E02}")
SKYLANCE_INTERFACE_ID(IStyleManager, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E03}")
SKYLANCE_INTERFACE_ID(IWindowHost, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E04}")
SKYLANCE_INTERFACE_ID(ICommandHost, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E05}")
SKYLANCE_INTERFACE_ID(ICommandGroup, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E06}")
SKYLANCE_INTERFACE_ID(IPluginWindow, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E07}")
SKYLANCE_INTERFACE_ID(ISetup, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E08}")
SKYLANCE_INTERFACE_ID(IDataFile, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E09}")
SKYLANCE_INTERFACE_ID(IEditor, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E0A}")
SKYLANCE_INTERFACE_ID(IProject, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E0B}")
SKYLANCE_INTERFACE_ID(IEditMode, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E0C}")
SKYLANCE_INTERFACE_ID(ISitePicture, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E0D}")
SKYLANCE_INTERFACE_ID(IShellList, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E0E}")
SKYLANCE_INTERFACE_ID(IShell, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E0F}")
SKYLANCE_INTERFACE_ID(IShellModel, "{6A1C2E10-3B7D-4F52-9C0E-1D2B3A4C5E10}")
#undef SKYLANCE_INTERFACE_ID

// Implements the three entries of IInterface for one interface I. The object
// is freed when its last reference goes; the virtual destructor comes after
// I's entries, so the documented entry numbers are untouched.
template <class I>
class ComObject : public I {
 public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    if (!obj) return E_NOINTERFACE;
    if (iid == InterfaceId<IInterface>::value || iid == InterfaceId<I>::value) {
      *obj = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    // A surplus Release from a faulty caller must not free the object twice.
    if (refs_ == 0) return 0;
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  uint32_t RefCount() const { return refs_; }

  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

 protected:
  ComObject() = default;

 private:
  uint32_t refs_ = 0;
};

// Creates a counted object; the result holds its first reference.
template <class T, class... Args>
ComPtr<T> MakeCom(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

// A new reference for a getter that hands ownership to its caller.
template <class T>
T* NewRef(T* p) {
  if (p) p->AddRef();
  return p;
}

}  // namespace skylance
