// The data file's content copied whole and kept as bytes per section: what
// the undo history needs to take a look at the show and to put it back.
//
// Sections and their keys keep the data file's order, so that a show put
// back saves as it did. A section's bytes are its keys, each as
//   name length (u32), name (UTF-16 units), kind (u8), value
// where the value is an int64, the bits of a double, or a length (u32) and
// UTF-16 units for a text, or a length and UTF-8 JSON for a kept JSON value.

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/DataFile.h"

namespace skylance {

namespace {

template <class T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void PutUnits(std::string& out, std::u16string_view s) {
  Put(out, uint32_t(s.size()));
  out.append(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char16_t));
}

// Reads what Put wrote; the bytes come only from SnapshotSections.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}
  bool AtEnd() const { return p_ >= end_; }
  template <class T>
  T Take() {
    Need(sizeof(T));
    T v;
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return v;
  }
  std::u16string Units() {
    const auto n = Take<uint32_t>();
    Need(size_t(n) * sizeof(char16_t));
    std::u16string s(n, u'\0');
    std::memcpy(s.data(), p_, size_t(n) * sizeof(char16_t));
    p_ += size_t(n) * sizeof(char16_t);
    return s;
  }
  std::string Bytes() {
    const auto n = Take<uint32_t>();
    Need(n);
    std::string s(p_, n);
    p_ += n;
    return s;
  }

 private:
  void Need(size_t n) const {
    if (size_t(end_ - p_) < n) throw std::length_error("damaged data section bytes");
  }
  const char* p_;
  const char* end_;
};

}  // namespace

void DataFile::CopyEntry(const Entry& from, Entry& to) {
  switch (from.kind) {
    case Kind::Integer: to.SetInteger(from.integer); break;
    case Kind::Float: to.SetFloat(from.real); break;
    case Kind::Text: to.SetText({from.text, SysStringLen(from.text)}); break;
    case Kind::Json: to.SetJson(*from.json); break;
  }
}

void DataFile::CopyFrom(const DataFile& other) {
  if (&other == this) return;
  DataFile fresh;
  for (const auto& name : other.sectionNames_) fresh.AddSection(name);
  for (size_t n = 0; n < other.count_; ++n) {
    const Entry& from = other.At(n);
    CopyEntry(from, fresh.Place(other.sectionNames_[from.section], from.Name()));
  }
  Swap(fresh);
}

std::vector<DataFile::SectionBytes> DataFile::SnapshotSections() const {
  std::vector<std::vector<uint32_t>> keys(sectionNames_.size());
  for (size_t n = 0; n < count_; ++n) keys[At(n).section].push_back(uint32_t(n));

  std::vector<SectionBytes> sections;
  sections.reserve(sectionNames_.size());
  for (uint32_t s = 0; s < sectionNames_.size(); ++s) {
    const std::vector<uint32_t>& ids = keys[s];
    SectionBytes out{sectionNames_[s], {}};
    out.Bytes.reserve(ids.size() * 40);
    for (uint32_t id : ids) {
      const Entry& e = At(id);
      PutUnits(out.Bytes, e.Name());
      Put(out.Bytes, uint8_t(e.kind));
      switch (e.kind) {
        case Kind::Integer: Put(out.Bytes, e.integer); break;
        case Kind::Float: Put(out.Bytes, e.real); break;
        case Kind::Text: PutUnits(out.Bytes, {e.text, SysStringLen(e.text)}); break;
        case Kind::Json: {
          const std::string text = e.json->dump();
          Put(out.Bytes, uint32_t(text.size()));
          out.Bytes += text;
          break;
        }
      }
    }
    sections.push_back(std::move(out));
  }
  return sections;
}

void DataFile::RestoreSections(const std::vector<const SectionBytes*>& sections) {
  DataFile fresh;
  for (const SectionBytes* section : sections) {
    if (!section) continue;
    fresh.AddSection(section->Name);
    Reader in(section->Bytes);
    while (!in.AtEnd()) {
      const std::u16string name = in.Units();
      Entry& e = fresh.Place(section->Name, name);
      switch (Kind(in.Take<uint8_t>())) {
        case Kind::Integer: e.SetInteger(in.Take<int64_t>()); break;
        case Kind::Float: e.SetFloat(in.Take<double>()); break;
        case Kind::Text: e.SetText(in.Units()); break;
        case Kind::Json: e.SetJson(nlohmann::ordered_json::parse(in.Bytes())); break;
        default: throw std::length_error("damaged data section bytes");
      }
    }
  }
  Swap(fresh);
}

}  // namespace skylance
