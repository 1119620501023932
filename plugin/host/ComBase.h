#pragma once
// The base of every host interface: a GUID type, the COM-layout root interface
// and a counted reference holder.

#include <cstdint>
#include <cstring>
#include <utility>

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

// 16 bytes in the Windows GUID layout.
struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  friend bool operator==(const TGUID& a, const TGUID& b) {
    return std::memcmp(&a, &b, sizeof(TGUID)) == 0;
  }
};
static_assert(sizeof(TGUID) == 16);

namespace guid_detail {
constexpr uint32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  throw "not a hexadecimal digit";  // makes a constant-expression use fail to compile
}
constexpr uint32_t Hex(const char* s, int digits) {
  uint32_t v = 0;
  for (int i = 0; i < digits; ++i) v = v * 16 + HexDigit(s[i]);
  return v;
}
}  // namespace guid_detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile time.
constexpr TGUID MakeGuid(const char (&s)[39]) {
  using guid_detail::Hex;
  TGUID g;
  g.D1 = Hex(s + 1, 8);
  g.D2 = static_cast<uint16_t>(Hex(s + 10, 4));
  g.D3 = static_cast<uint16_t>(Hex(s + 15, 4));
  g.D4[0] = static_cast<uint8_t>(Hex(s + 20, 2));
  g.D4[1] = static_cast<uint8_t>(Hex(s + 22, 2));
  for (int i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<uint8_t>(Hex(s + 25 + 2 * i, 2));
  return g;
}

// Entries 0 to 2 of every host interface. No virtual destructor: it would add
// vtable entries and shift the documented entry numbers.
class IInterface {
 public:
  virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  IInterface() = default;
  IInterface(const IInterface&) = default;
  IInterface& operator=(const IInterface&) = default;
  ~IInterface() = default;
};

// Fills a vtable entry that the plug-in never calls, so that the later entries
// keep their documented numbers.
#define LUMIVEX_RESERVED_ENTRY(n) \
  virtual void ReservedEntry##n() {}

// LUMIVEX_RESERVED_ENTRIES(4, 5, 6): one reserved entry for each number.
#define LUMIVEX_PARENS ()
#define LUMIVEX_EXPAND(...) LUMIVEX_EXPAND3(LUMIVEX_EXPAND3(LUMIVEX_EXPAND3(LUMIVEX_EXPAND3(__VA_ARGS__))))
#define LUMIVEX_EXPAND3(...) LUMIVEX_EXPAND2(LUMIVEX_EXPAND2(LUMIVEX_EXPAND2(LUMIVEX_EXPAND2(__VA_ARGS__))))
#define LUMIVEX_EXPAND2(...) LUMIVEX_EXPAND1(LUMIVEX_EXPAND1(LUMIVEX_EXPAND1(LUMIVEX_EXPAND1(__VA_ARGS__))))
#define LUMIVEX_EXPAND1(...) __VA_ARGS__
#define LUMIVEX_RESERVED_ENTRIES(...) __VA_OPT__(LUMIVEX_EXPAND(LUMIVEX_RESERVED_EACH(__VA_ARGS__)))
#define LUMIVEX_RESERVED_EACH(n, ...) \
  LUMIVEX_RESERVED_ENTRY(n)           \
  __VA_OPT__(LUMIVEX_RESERVED_AGAIN LUMIVEX_PARENS(__VA_ARGS__))
#define LUMIVEX_RESERVED_AGAIN() LUMIVEX_RESERVED_EACH

// A counted reference: acquires on copy, releases on destruction.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference of its own.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~ComPtr() { Reset(); }
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  // Takes over a reference that the caller already owns (a host getter's result).
  static ComPtr Adopt(T* p) {
    ComPtr r;
    r.p_ = p;
    return r;
  }
  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // For out parameters: drops the current reference and offers the slot.
  T** Receive() {
    Reset();
    return &p_;
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

template <class T>
ComPtr<T> Adopt(T* p) {
  return ComPtr<T>::Adopt(p);
}
