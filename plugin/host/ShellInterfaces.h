#pragma once
// Shells (placed pyrotechnic products), their models and lists of shells, and
// the host records behind them, read and written in place at fixed offsets.

#include <cstdint>
#include <cstring>
#include <string>

#include "host/ComBase.h"
#include "utils/Colors.h"

class IShellModel : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)
  virtual void* GetData() = 0;  // 14: the model record

 protected:
  ~IShellModel() = default;
};

class IShell : public IInterface {
 public:
  virtual void* GetData() = 0;                      // 3: the shell record
  virtual void GetModel(IShellModel** model) = 0;   // 4

 protected:
  ~IShell() = default;
};

class IShellList : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4)
  virtual int32_t Count() = 0;                           // 5
  virtual void Get(int32_t index, IShell** shell) = 0;   // 6
  LUMIVEX_RESERVED_ENTRY(7)
  virtual void Add(IShell* shell) = 0;                   // 8
  LUMIVEX_RESERVED_ENTRIES(9, 10)
  virtual int32_t IndexOf(IShell* shell) = 0;            // 11: -1 when absent
  virtual void Remove(IShell* shell) = 0;                // 12

 protected:
  ~IShellList() = default;
};

// The shell record: 64-bit floats at odd offsets, so every access copies bytes.
namespace ShellRecord {
constexpr size_t OffsetX = 265;
constexpr size_t OffsetY = 281;
constexpr size_t OffsetTilt = 289;
constexpr size_t OffsetRotation = 297;
constexpr size_t Size = 320;

inline double ReadDouble(const void* record, size_t offset) {
  double v;
  std::memcpy(&v, static_cast<const char*>(record) + offset, sizeof v);
  return v;
}
inline void WriteDouble(void* record, size_t offset, double v) {
  std::memcpy(static_cast<char*>(record) + offset, &v, sizeof v);
}
}  // namespace ShellRecord

// The model record: a short string (length byte, then 8-bit characters) at 5
// and the colour at 286.
namespace ShellModelRecord {
constexpr size_t OffsetName = 5;
constexpr size_t NameCapacity = 255;
constexpr size_t OffsetColor = 286;
constexpr size_t Size = 300;

inline std::string ReadName(const void* record) {
  const auto* p = static_cast<const unsigned char*>(record) + OffsetName;
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
inline void WriteName(void* record, const std::string& name) {
  auto* p = static_cast<unsigned char*>(record) + OffsetName;
  const size_t n = name.size() < NameCapacity ? name.size() : NameCapacity;
  p[0] = static_cast<unsigned char>(n);
  std::memcpy(p + 1, name.data(), n);
}
inline TColor ReadColor(const void* record) {
  TColor c;
  std::memcpy(&c, static_cast<const char*>(record) + OffsetColor, sizeof c);
  return c;
}
inline void WriteColor(void* record, TColor c) {
  std::memcpy(static_cast<char*>(record) + OffsetColor, &c, sizeof c);
}
}  // namespace ShellModelRecord
