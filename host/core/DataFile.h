#pragma once
// The project data file: an object of sections, each an object of keys.
//
// Integers are JSON integers; ReadInteger accepts only an integer within 32
// bits. Floats are JSON numbers: a value that a 32-bit float holds exactly (as
// every value a plug-in widens from one) is written as the shortest text that
// reads back to the same 32-bit value (-9.04, not -9.039999961853027), any
// other as the shortest text that reads back to the same double; ReadFloat
// accepts any JSON number. JSON has no infinity
// or NaN, so WriteFloat stores those as the strings "inf", "-inf" and "nan",
// which ReadFloat (and only ReadFloat) reads back. Texts are JSON strings;
// ReadString accepts only strings. A read of an absent key, or of a key whose
// value has another type, returns the default. Section and key names are
// case-sensitive.
//
// A plug-in reads and writes tens of thousands of keys while a project loads or
// saves, so the content is kept keyed by the UTF-16 names a plug-in passes: a
// call costs a hash lookup, with no text conversion. JSON is built only for the
// file. Sections and keys keep the order in which they were first read from a
// file or written, so that a show saved, loaded and saved again comes out the
// same byte for byte.

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ComObject.h"

namespace skylance {

// The number a file holds for value: for a value that a 32-bit float holds
// exactly, the double of the shortest text that reads back to that float, so
// that the file shows -9.04 for -9.04f; any other value as it is.
double FileNumber(double value);

class DataFile final : public ComObject<IDataFile> {
 public:
  DataFile() = default;

  // IDataFile
  int32_t ReadInteger(PCBSTR section, PCBSTR ident, int32_t defaultValue) override;
  void WriteInteger(PCBSTR section, PCBSTR ident, int32_t value) override;
  long double ReadFloat(PCBSTR section, PCBSTR ident, long double defaultValue) override;
  void WriteFloat(PCBSTR section, PCBSTR ident, long double value) override;
  BSTR ReadString(PCBSTR section, PCBSTR ident, PCBSTR defaultValue) override;
  void WriteString(PCBSTR section, PCBSTR ident, PCBSTR value) override;

  // Host side.
  int32_t Integer(const QString& section, const QString& ident, int32_t defaultValue) const;
  void SetInteger(const QString& section, const QString& ident, int32_t value);
  double Float(const QString& section, const QString& ident, double defaultValue) const;
  void SetFloat(const QString& section, const QString& ident, double value);
  QString String(const QString& section, const QString& ident, const QString& defaultValue) const;
  void SetString(const QString& section, const QString& ident, const QString& value);
  bool Contains(const QString& section, const QString& ident) const;

  // The whole content as the file keeps it: an object of sections, each an
  // object of scalar values, in their order. Built on each call.
  nlohmann::ordered_json Json() const;
  // Replaces the content, taking sections and keys in the order json has them;
  // false (and no change) when json does not have that shape.
  bool SetJson(const nlohmann::ordered_json& json, QString* error = nullptr);
  static bool IsValidContent(const nlohmann::ordered_json& json, QString* error = nullptr);
  void Clear();

  // A rewrite: the plug-ins write their sections anew (the saving event). A
  // section written between the two calls holds afterwards only the keys
  // written in between, in their old order, new ones last; a section nobody
  // wrote stays as it was. A rewrite started twice is one rewrite.
  void BeginRewrite();
  void EndRewrite();

  // Replaces the content with a copy of other's (the scratch file that a look
  // at the show is saved into starts as the project's own).
  void CopyFrom(const DataFile& other);
  // Each section's content as bytes, sections and their keys in the file's
  // order: two sections hold the same keys in the same order with the same
  // values exactly when their bytes are equal. The undo history keeps the
  // show's data so, compactly, and puts it back with RestoreSections, after
  // which the show saves as it did.
  struct SectionBytes {
    std::u16string Name;
    std::string Bytes;
  };
  std::vector<SectionBytes> SnapshotSections() const;
  // Replaces the content with the sections given (as SnapshotSections made them).
  void RestoreSections(const std::vector<const SectionBytes*>& sections);

 private:
  enum class Kind : uint8_t { Integer, Float, Text, Json };

  // One key. A text is held as a BSTR (null for the empty text), so a read
  // is one copy. A JSON integer beyond 64 bits, true, false and null from a
  // file stay JSON: no typed read takes them, and saving writes them back.
  struct Entry {
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() { Reset(); }
    void Reset();
    void SetInteger(int64_t v);
    void SetFloat(double v);
    void SetText(std::u16string_view v);
    void SetJson(const nlohmann::ordered_json& v);
    std::u16string_view Name() const { return {name, nameLength}; }

    const char16_t* name = nullptr;  // in names_
    uint32_t nameLength = 0;
    uint32_t section = 0;
    uint32_t hash = 0;
    uint32_t rewrite = 0;  // the rewrite that last wrote it
    Kind kind = Kind::Integer;
    union {
      int64_t integer = 0;
      double real;
      BSTR text;
      nlohmann::ordered_json* json;
    };
  };
  struct Slot {
    uint32_t hash = 0;
    uint32_t entry = 0;  // index + 1; 0 is a free slot
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const noexcept { return std::hash<std::u16string_view>{}(s); }
  };

  // Keys are numbered in the order they were first written and kept in
  // blocks, names too, so that a plug-in writing and then reading its keys
  // in one order walks memory in that order, a growing file never moves what
  // it holds, and the blocks are small enough for the allocator to reuse
  // from one load to the next; an open-addressing index finds them.
  static constexpr size_t kEntriesPerBlock = 1024;
  static constexpr size_t kNameBlock = 16384;

  // The section's number, or -1 when there is none.
  int64_t SectionIndex(std::u16string_view section) const;
  uint32_t AddSection(std::u16string_view section);
  static std::optional<double> FloatOf(const Entry* e);
  static void CopyEntry(const Entry& from, Entry& to);
  static uint32_t Hash(uint32_t section, std::u16string_view ident);
  Entry& At(size_t n) const { return entries_[n / kEntriesPerBlock][n % kEntriesPerBlock]; }
  // The key after the last one found, when it is the one asked for.
  const Entry* Predicted(uint32_t section, std::u16string_view ident) const;
  const Entry* Find(std::u16string_view section, std::u16string_view ident) const;
  Entry& Place(std::u16string_view section, std::u16string_view ident);
  // Place for a write: the key and its section count as written in a rewrite.
  Entry& Written(std::u16string_view section, std::u16string_view ident);
  const char16_t* StoreName(std::u16string_view name);
  void Grow();
  void Swap(DataFile& other) noexcept;

  std::vector<std::u16string> sectionNames_;
  std::unordered_map<std::u16string, uint32_t, NameHash, std::equal_to<>> sectionIndex_;
  // The section of the last call (a plug-in stays in one); atomic only so that
  // reads from several threads stay defined.
  mutable std::atomic<uint32_t> lastSection_ = 0;
  // The key after the last one found or written: a plug-in reads and rewrites
  // its keys in the order it first wrote them, and then needs no index.
  mutable std::atomic<size_t> cursor_ = 0;
  std::vector<std::unique_ptr<Entry[]>> entries_;
  size_t count_ = 0;
  std::vector<std::unique_ptr<char16_t[]>> names_;
  char16_t* nameNext_ = nullptr;  // the free part of the last name block
  size_t nameFree_ = 0;
  std::vector<Slot> slots_;  // a power of two in size, at most half full
  // The rewrite under way (0: none) and, per section, the last rewrite that wrote in it.
  uint32_t rewrite_ = 0;
  uint32_t lastRewrite_ = 0;
  std::vector<uint32_t> sectionRewrite_;
};

}  // namespace skylance
