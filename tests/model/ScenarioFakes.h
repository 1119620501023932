#pragma once
// In-memory stand-ins for the host services the scenario talks to: an editor
// with a settable time, an event manager that records every message and
// answers the camera query, and a data file that keeps typed keys and logs
// every write in order.

#include <QHash>
#include <QString>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "host/DataFileInterfaces.h"
#include "host/EditorInterfaces.h"
#include "host/EventsConst.h"
#include "host/Scene3DInterfaces.h"
#include "host/SystemInterfaces.h"
#include "host/WideStrings.h"

// Lives on the stack of a test: counting is not needed.
template <class Interface>
class FakeUnknown : public Interface {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    if (obj) *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
};

class FakeEditor final : public FakeUnknown<IEditor> {
 public:
  explicit FakeEditor(int32_t now = 0) : now_(now) {}
  void SetNow(int32_t now) { now_ = now; }
  int Reads() const { return reads_; }

  uint8_t GetTimeFormat() override { return 0; }
  bool GetTimeDigitsOnly() override { return false; }
  void GetSelection(IShellList** selection) override {
    if (selection) *selection = nullptr;
  }
  int32_t GetCurrentTime() override {
    ++reads_;
    return now_;
  }
  bool IsPlaying() override { return false; }

 private:
  int32_t now_;
  int reads_ = 0;
};

// One message as it stood when it was sent.
struct SentMessage {
  TGUID Event;
  TCamera Camera;
};

class FakeEventManager final : public FakeUnknown<IEventManager> {
 public:
  std::vector<SentMessage> Sent;
  // Pose the host camera reports to evGetCamera.
  TD3DVectorCamera HostPosition{1.5f, 2.5f, -3.5f};
  TD3DVectorCamera HostTarget{10.25f, 0.5f, 7.75f};
  // Set when a camera query arrived with anything but zeros in it.
  bool QueryWasDirty = false;
  bool Record = true;

  void Subscribe(const TGUID&, void*, TEventHandler) override {}
  void Send(const TGUID& eventId, void* data) override {
    auto* camera = static_cast<TCamera*>(data);
    if (eventId == evGetCamera && camera) {
      static const TCamera zero{};
      if (std::memcmp(camera, &zero, sizeof zero) != 0) QueryWasDirty = true;
      camera->Position = HostPosition;
      camera->Target = HostTarget;
    }
    if (!Record) return;
    SentMessage m{eventId, {}};
    if (camera) m.Camera = *camera;
    Sent.push_back(m);
  }
};

class FakeDataFile final : public FakeUnknown<IDataFile> {
 public:
  using Value = std::variant<int32_t, long double, QString>;
  struct Write {
    QString Section;
    QString Ident;
    Value Stored;
  };

  // Section and key joined by a unit separator; hashed, so that benchmarks of
  // long scenarios measure the scenario code rather than the store.
  struct KeyHash {
    size_t operator()(const QString& key) const { return qHash(key); }
  };
  std::unordered_map<QString, Value, KeyHash> Keys;
  std::vector<Write> Writes;
  bool LogWrites = true;
  // Called before every read with the key's name; may throw to play a failing file.
  std::function<void(const QString&)> BeforeRead;

  void Put(const QString& ident, Value v, const QString& section = QStringLiteral("CameraActions")) {
    Keys[Join(section, ident)] = std::move(v);
  }
  const Value* Find(const QString& ident, const QString& section = QStringLiteral("CameraActions")) const {
    auto it = Keys.find(Join(section, ident));
    return it == Keys.end() ? nullptr : &it->second;
  }

  int32_t ReadInteger(PCBSTR section, PCBSTR ident, int32_t defaultValue) override {
    return Read<int32_t>(section, ident, defaultValue);
  }
  void WriteInteger(PCBSTR section, PCBSTR ident, int32_t value) override { Store(section, ident, value); }
  long double ReadFloat(PCBSTR section, PCBSTR ident, long double defaultValue) override {
    return Read<long double>(section, ident, defaultValue);
  }
  void WriteFloat(PCBSTR section, PCBSTR ident, long double value) override { Store(section, ident, value); }
  BSTR ReadString(PCBSTR section, PCBSTR ident, PCBSTR defaultValue) override {
    return SysAllocQString(Read<QString>(section, ident, BstrToQString(defaultValue)));
  }
  void WriteString(PCBSTR section, PCBSTR ident, PCBSTR value) override {
    Store(section, ident, BstrToQString(value));
  }

 private:
  // A key of another type reads as absent, as in the host's files.
  template <class T>
  T Read(PCBSTR section, PCBSTR ident, T defaultValue) {
    const QString name = BstrToQString(ident);
    if (BeforeRead) BeforeRead(name);
    auto it = Keys.find(Join(BstrToQString(section), name));
    if (it == Keys.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
  }
  void Store(PCBSTR section, PCBSTR ident, Value v) {
    const QString s = BstrToQString(section), i = BstrToQString(ident);
    if (LogWrites) Writes.push_back({s, i, v});
    Keys[Join(s, i)] = std::move(v);
  }
  static QString Join(const QString& section, const QString& ident) { return section + QChar(0x1f) + ident; }
};
