#pragma once
// Callbacks the host calls back into: a method of a plug-in object, carried as
// a code pointer and the object it is bound to (the layout of a method pointer).

#include "host/ComBase.h"

template <class... Args>
struct TMethodCallback {
  using Code = void (*)(void* self, Args... args);
  Code code = nullptr;
  void* data = nullptr;

  void operator()(Args... args) const {
    if (code) code(data, args...);
  }
  explicit operator bool() const { return code != nullptr; }

  // Binds a member function: BindMethod<&TPlugin::HandleEvent>(plugin).
  template <auto Member, class Object>
  static TMethodCallback Bind(Object* object) {
    TMethodCallback cb;
    cb.code = [](void* self, Args... args) { (static_cast<Object*>(self)->*Member)(args...); };
    cb.data = object;
    return cb;
  }
};

class IPluginWindow;

using TEventHandler = TMethodCallback<const TGUID&, void*>;
using TWindowHandler = TMethodCallback<IPluginWindow*>;
using TCommandHandler = TMethodCallback<IInterface*>;
