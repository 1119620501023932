#pragma once
// Text across the host boundary: BSTR-compatible wide strings (a 32-bit byte
// length, UTF-16 code units, a terminating zero). A null BSTR is the empty text.

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

using BSTR = char16_t*;
using PCBSTR = const char16_t*;

inline BSTR SysAllocStringLen(const char16_t* text, uint32_t length) {
  auto* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + (size_t(length) + 1) * sizeof(char16_t)));
  if (!block) throw std::bad_alloc();
  const uint32_t bytes = length * uint32_t(sizeof(char16_t));
  std::memcpy(block, &bytes, sizeof bytes);
  auto* chars = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
  if (text && length) std::memcpy(chars, text, length * sizeof(char16_t));
  chars[length] = 0;
  return chars;
}

inline uint32_t SysStringLen(PCBSTR s) {
  if (!s) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const char*>(s) - sizeof(uint32_t), sizeof bytes);
  return bytes / uint32_t(sizeof(char16_t));
}

inline void SysFreeString(BSTR s) {
  if (s) std::free(reinterpret_cast<char*>(s) - sizeof(uint32_t));
}

inline BSTR SysAllocQString(const QString& text) {
  if (text.isEmpty()) return nullptr;
  return SysAllocStringLen(reinterpret_cast<const char16_t*>(text.utf16()), uint32_t(text.size()));
}

inline QString BstrToQString(PCBSTR s) {
  return QString::fromUtf16(s, qsizetype(SysStringLen(s)));
}

// Owns one BSTR.
class WideString {
 public:
  WideString() = default;
  WideString(const QString& text) : s_(SysAllocQString(text)) {}
  WideString(const char* utf8) : WideString(QString::fromUtf8(utf8)) {}
  WideString(const WideString& o) : s_(o.s_ ? SysAllocStringLen(o.s_, SysStringLen(o.s_)) : nullptr) {}
  WideString(WideString&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  ~WideString() { SysFreeString(s_); }
  WideString& operator=(WideString o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }

  // Takes over a BSTR that the caller owns (a host getter's result).
  static WideString Adopt(BSTR s) {
    WideString w;
    w.s_ = s;
    return w;
  }
  // Hands the BSTR over to a receiver that frees it.
  BSTR Detach() { return std::exchange(s_, nullptr); }

  PCBSTR Bstr() const { return s_; }
  uint32_t Length() const { return SysStringLen(s_); }
  QString ToQString() const { return BstrToQString(s_); }

 private:
  BSTR s_ = nullptr;
};

// A host getter's text result as a QString, freeing the BSTR.
inline QString TakeBstr(BSTR s) {
  return WideString::Adopt(s).ToQString();
}
