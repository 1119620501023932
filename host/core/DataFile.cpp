/*
 * Keeps typed values under pairs of section and key in memory and converts them to and from JSON.
 * Entries stand in blocks in the order they were added, and a hash table of entry numbers finds
 * them; a cursor guesses the next one, so access in stored order skips the table. Reads go through
 * Find, writes through Written and Place. Loading, clearing and the end of a rewrite build a
 * second object and swap it in, so they invalidate entries found before.
 */
#include "core/DataFile.h"

#include <QStringView>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace skylance {

using json = nlohmann::ordered_json;

namespace {

constexpr std::u16string_view kInf = u"inf";
constexpr std::u16string_view kNegInf = u"-inf";
constexpr std::u16string_view kNaN = u"nan";

// SysStringLen gives 0 for a null BSTR, so null reads as the empty text. The length is the stored
// one, so a zero character inside does not end the text.
std::u16string_view View(PCBSTR s) { return {s, SysStringLen(s)}; }
std::u16string_view View(const QString& s) {
  const QStringView v(s);
  return {v.utf16(), size_t(v.size())};
}

// A lone surrogate becomes U+FFFD, so the file is always valid UTF-8.
std::string Utf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
        // step of i skips the second half.
        c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
        ++i;
      } else {
        c = 0xFFFD;
      }
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Content handed over in code may hold invalid UTF-8; Qt replaces what does not decode.
QString Utf16(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

// Gives a value that came from a 32-bit float its short decimal form: 0.1f widened is
// 0.10000000149011612, its shortest float text is "0.1", and the double 0.1 is returned.
// Infinities, NaN and values beyond the float range come back unchanged.
double FileNumber(double value) {
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return value;
  const auto single = static_cast<float>(value);
  // A double that no float holds exactly, such as the double 0.1, keeps all its digits.
  if (static_cast<double>(single) != value) return value;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, single);
  double shortest = 0;
  const auto read = std::from_chars(text, written.ptr, shortest);
  // The file is read back as a double and then rounded to 32 bits: that path
  // must meet the same float, or the exact value is written.
  if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(shortest) != single) return value;
  return shortest;
}

// Entry

void DataFile::Entry::Reset() {
  // kind decides what is freed, so a setter must call this before it changes kind. The entry is
  // left as the integer 0, with nothing to free.
  if (kind == Kind::Text)
    SysFreeString(text);
  else if (kind == Kind::Json)
    delete json;
  kind = Kind::Integer;
  integer = 0;
}

void DataFile::Entry::SetInteger(int64_t v) {
  Reset();
  integer = v;
}

void DataFile::Entry::SetFloat(double v) {
  // JSON has no infinity or NaN: those are kept as the marker texts the file
  // has for them, so a text read sees what a reader of the file would.
  if (std::isnan(v)) return SetText(kNaN);
  // The entry becomes a Text here; FloatOf turns the marker back into the number through
  // MarkerFloat.
  if (std::isinf(v)) return SetText(v > 0 ? kInf : kNegInf);
  Reset();
  kind = Kind::Float;
  real = v;
}

void DataFile::Entry::SetText(std::u16string_view v) {
  // A text of the same length is overwritten in place, which saves an allocation. Two empty texts
  // also end here, with nothing to copy.
  if (kind == Kind::Text && SysStringLen(text) == v.size()) {
    if (!v.empty()) std::memcpy(text, v.data(), v.size() * sizeof(char16_t));
    return;
  }
  // Allocated before Reset frees the old text, since v may be a view of it. An empty text is
  // stored as null.
  BSTR fresh = v.empty() ? nullptr : SysAllocStringLen(v.data(), uint32_t(v.size()));
  Reset();
  kind = Kind::Text;
  text = fresh;
}

void DataFile::Entry::SetJson(const nlohmann::ordered_json& v) {
  // Copied before Reset, so v may belong to this entry, and a copy that throws leaves the old
  // value in place.
  auto* fresh = new nlohmann::ordered_json(v);
  Reset();
  kind = Kind::Json;
  json = fresh;
}

namespace {

// Nothing for a value outside 32 bits, so a stored 3000000000 makes the integer reads return their
// default instead of a cut-off number.
std::optional<int32_t> AsInteger(int64_t v) {
  if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) return int32_t(v);
  return std::nullopt;
}

std::optional<double> MarkerFloat(PCBSTR text) {
  const std::u16string_view s = View(text);
  if (s == kInf) return std::numeric_limits<double>::infinity();
  if (s == kNegInf) return -std::numeric_limits<double>::infinity();
  if (s == kNaN) return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

}  // namespace

// Lookup

int64_t DataFile::SectionIndex(std::u16string_view section) const {
  const uint32_t last = lastSection_.load(std::memory_order_relaxed);
  // lastSection_ is only a hint that const lookups update too. Its range and name are checked at
  // each use, so an outdated one costs no more than the map lookup below.
  if (last < sectionNames_.size() && sectionNames_[last] == section) return last;
  const auto it = sectionIndex_.find(section);
  if (it == sectionIndex_.end()) return -1;
  lastSection_.store(it->second, std::memory_order_relaxed);
  return it->second;
}

uint32_t DataFile::AddSection(std::u16string_view section) {
  const int64_t found = SectionIndex(section);
  if (found >= 0) return uint32_t(found);
  // A section's number is its position in sectionNames_. Entries store that number, so names may
  // not be removed or reordered while entries refer to them.
  const auto index = uint32_t(sectionNames_.size());
  sectionNames_.emplace_back(section);
  sectionIndex_.emplace(sectionNames_.back(), index);
  lastSection_.store(index, std::memory_order_relaxed);
  return index;
}

uint32_t DataFile::Hash(uint32_t section, std::u16string_view ident) {
  // The + 1 lets section 0 alter the hash as well. The shifts below bring high bits down, because
  // the table uses only the low ones.
  uint64_t h = std::hash<std::u16string_view>{}(ident) ^ ((uint64_t(section) + 1) * 0x9E3779B97F4A7C15ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return uint32_t(h);
}

// Tries the entry after the last one found or added. A wrong guess returns null and says nothing
// about whether the key exists; the caller must go on to the table.
const DataFile::Entry* DataFile::Predicted(uint32_t section, std::u16string_view ident) const {
  const size_t n = cursor_.load(std::memory_order_relaxed);
  if (n >= count_) return nullptr;
  const Entry& e = At(n);
  if (e.section != section || e.Name() != ident) return nullptr;
  cursor_.store(n + 1, std::memory_order_relaxed);
  return &e;
}

const DataFile::Entry* DataFile::Find(std::u16string_view section, std::u16string_view ident) const {
  // Also keeps an empty slots_ away from the mask below, which needs at least one slot.
  if (count_ == 0) return nullptr;
  const int64_t sectionIndex = SectionIndex(section);
  if (sectionIndex < 0) return nullptr;
  if (const Entry* e = Predicted(uint32_t(sectionIndex), ident)) return e;
  const uint32_t hash = Hash(uint32_t(sectionIndex), ident);
  const size_t mask = slots_.size() - 1;
  // Steps to the next slot, wrapping at the end, until the key or a free slot turns up. It ends
  // because Place keeps at least half of the slots free.
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0) return nullptr;
    if (slot.hash != hash) continue;
    const Entry& e = At(slot.entry - 1);
    if (e.section == uint32_t(sectionIndex) && e.Name() == ident) {
      // A slot holds the entry's index plus 1, which is just the index of the next entry: index 4
      // is stored as 5, and the cursor moves to 5.
      cursor_.store(slot.entry, std::memory_order_relaxed);
      return &e;
    }
  }
}

void DataFile::Grow() {
  // The size stays a power of two, as size - 1 serves as the bit mask for slot positions.
  std::vector<Slot> table(slots_.empty() ? 256 : slots_.size() * 2);
  const size_t mask = table.size() - 1;
  // Taking the old slots in order from just after a free one keeps each run
  // in probe order and writes the new table almost in sequence.
  size_t start = 0;
  while (start < slots_.size() && slots_[start].entry != 0) ++start;
  for (size_t k = 0; k < slots_.size(); ++k) {
    const Slot& s = slots_[(start + k) & (slots_.size() - 1)];
    if (s.entry == 0) continue;
    // The stored hash is enough to place a slot again; names need no comparing because the entries
    // are already distinct.
    size_t i = s.hash & mask;
    while (table[i].entry != 0) i = (i + 1) & mask;
    table[i] = s;
  }
  slots_ = std::move(table);
}

// Copies the name into a block that is never reallocated, so the pointers kept in entries stay
// valid as more names arrive. No terminating zero is written; the entry keeps the length.
const char16_t* DataFile::StoreName(std::u16string_view name) {
  if (nameFree_ < name.size()) {
    // A long name gets a block of its own; the rest of the last block is given up.
    const size_t size = std::max(kNameBlock, name.size());
    names_.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
    nameNext_ = names_.back().get();
    nameFree_ = size;
  }
  char16_t* at = nameNext_;
  std::copy(name.begin(), name.end(), at);
  nameNext_ += name.size();
  nameFree_ -= name.size();
  return at;
}

DataFile::Entry& DataFile::Place(std::u16string_view section, std::u16string_view ident) {
  // Grows before the table is more than half full: 256 slots take 128 entries, and adding the
  // 129th makes 512. It must come before the search, since growing moves the slots and i would
  // point to the wrong one. The very first call creates the table.
  if (count_ + 1 > slots_.size() / 2) {
    if (count_ >= std::numeric_limits<uint32_t>::max() / 4) throw std::length_error("too many data keys");
    Grow();
  }
  const uint32_t sectionIndex = AddSection(section);
  if (const Entry* e = Predicted(sectionIndex, ident)) return const_cast<Entry&>(*e);
  const uint32_t hash = Hash(sectionIndex, ident);
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0) break;
    if (slot.hash != hash) continue;
    Entry& e = At(slot.entry - 1);
    if (e.section == sectionIndex && e.Name() == ident) {
      cursor_.store(slot.entry, std::memory_order_relaxed);
      return e;
    }
  }
  // All blocks are full. A new block leaves the others where they are, so references to earlier
  // entries hold.
  if (count_ == entries_.size() * kEntriesPerBlock) entries_.push_back(std::make_unique<Entry[]>(kEntriesPerBlock));
  Entry& e = At(count_);
  e.name = StoreName(ident);
  e.nameLength = uint32_t(ident.size());
  e.section = sectionIndex;
  e.hash = hash;
  // The number stored is the index plus 1, because 0 marks a free slot. Index 0 is thus stored as
  // 1.
  slots_[i] = {hash, uint32_t(++count_)};
  cursor_.store(count_, std::memory_order_relaxed);
  return e;
}

// The way in for all the typed writes. During a rewrite it marks both the entry and its section
// with the current round, and EndRewrite goes by these marks; writing through Place alone leaves
// no mark.
DataFile::Entry& DataFile::Written(std::u16string_view section, std::u16string_view ident) {
  Entry& e = Place(section, ident);
  if (rewrite_ != 0) {
    e.rewrite = rewrite_;
    if (sectionRewrite_.size() < sectionNames_.size()) sectionRewrite_.resize(sectionNames_.size(), 0);
    sectionRewrite_[e.section] = rewrite_;
  }
  return e;
}

// Typed access

std::optional<double> DataFile::FloatOf(const Entry* e) {
  if (!e) return std::nullopt;
  switch (e->kind) {
    case Kind::Integer:
      // An integer can be read as a float, but not the reverse: the integer reads return their
      // default for a Float entry.
      return double(e->integer);
    case Kind::Float:
      return e->real;
    case Kind::Text:
      // Only the three marker texts count as numbers; a text such as "1.5" gives nothing, so the
      // default is used.
      return MarkerFloat(e->text);
    case Kind::Json:
      // Only an unsigned integer beyond 64-bit signed range is a JSON number here.
      if (e->json->is_number()) return e->json->get<double>();
      break;
  }
  return std::nullopt;
}

int32_t DataFile::ReadInteger(PCBSTR section, PCBSTR ident, int32_t defaultValue) {
  const Entry* e = Find(View(section), View(ident));
  if (!e || e->kind != Kind::Integer) return defaultValue;
  return AsInteger(e->integer).value_or(defaultValue);
}

void DataFile::WriteInteger(PCBSTR section, PCBSTR ident, int32_t value) {
  Written(View(section), View(ident)).SetInteger(value);
}

long double DataFile::ReadFloat(PCBSTR section, PCBSTR ident, long double defaultValue) {
  const std::optional<double> f = FloatOf(Find(View(section), View(ident)));
  return f ? static_cast<long double>(*f) : defaultValue;
}

void DataFile::WriteFloat(PCBSTR section, PCBSTR ident, long double value) {
  // The file keeps doubles: a value beyond the double range becomes an infinity.
  Written(View(section), View(ident)).SetFloat(static_cast<double>(value));
}

// The result is a new BSTR that the caller must free, also when it is a copy of the default. A
// number is not turned into text: it gives the default.
BSTR DataFile::ReadString(PCBSTR section, PCBSTR ident, PCBSTR defaultValue) {
  const Entry* e = Find(View(section), View(ident));
  if (!e || e->kind != Kind::Text)
    return defaultValue ? SysAllocStringLen(defaultValue, SysStringLen(defaultValue)) : nullptr;
  // The empty text is the null BSTR.
  return e->text ? SysAllocStringLen(e->text, SysStringLen(e->text)) : nullptr;
}

void DataFile::WriteString(PCBSTR section, PCBSTR ident, PCBSTR value) {
  Written(View(section), View(ident)).SetText(View(value));
}

int32_t DataFile::Integer(const QString& section, const QString& ident, int32_t defaultValue) const {
  const Entry* e = Find(View(section), View(ident));
  if (!e || e->kind != Kind::Integer) return defaultValue;
  return AsInteger(e->integer).value_or(defaultValue);
}

void DataFile::SetInteger(const QString& section, const QString& ident, int32_t value) {
  Written(View(section), View(ident)).SetInteger(value);
}

double DataFile::Float(const QString& section, const QString& ident, double defaultValue) const {
  return FloatOf(Find(View(section), View(ident))).value_or(defaultValue);
}

void DataFile::SetFloat(const QString& section, const QString& ident, double value) {
  Written(View(section), View(ident)).SetFloat(value);
}

QString DataFile::String(const QString& section, const QString& ident, const QString& defaultValue) const {
  const Entry* e = Find(View(section), View(ident));
  if (!e || e->kind != Kind::Text) return defaultValue;
  return QString::fromUtf16(e->text, qsizetype(SysStringLen(e->text)));
}

void DataFile::SetString(const QString& section, const QString& ident, const QString& value) {
  Written(View(section), View(ident)).SetText(View(value));
}

bool DataFile::Contains(const QString& section, const QString& ident) const {
  // True for an entry of whatever kind, so a key can be present while a typed read still returns
  // its default.
  return Find(View(section), View(ident));
}

// The file's side

namespace {

// An object's members as the vector they are: appending there keeps the order
// without the linear search of the object's own insertion.
using Members = json::object_t::Container;
Members& MembersOf(json& object) { return static_cast<Members&>(object.get_ref<json::object_t&>()); }

// The member named name of an object whose names index records, appended when new.
json& MemberNamed(json& object, std::unordered_map<std::string, size_t>& index, std::string name) {
  Members& members = MembersOf(object);
  // The index is offered the position that a new member would get; when the name is known already,
  // the old position stays and nothing is appended.
  const auto [at, added] = index.try_emplace(name, members.size());
  if (added) members.emplace_back(std::move(name), json());
  // The reference holds only until the next member is appended to the same object, which may move
  // the vector.
  return members[at->second].second;
}

}  // namespace

// Builds the sections first and then adds the entries in stored order, so the file keeps the order
// in which keys were first written.
json DataFile::Json() const {
  json root = json::object();
  std::unordered_map<std::string, size_t> sectionIndex;
  std::vector<size_t> sectionAt;
  sectionAt.reserve(sectionNames_.size());
  for (const auto& name : sectionNames_) {
    // Names that differ only in broken UTF-16 meet in one section of the file.
    std::string utf8 = Utf8(name);
    json& section = MemberNamed(root, sectionIndex, utf8);
    // A new member starts as null. Making it an object here lets a section without keys appear in
    // the file as well.
    if (!section.is_object()) section = json::object();
    // Maps section numbers to positions in root, which differ once names have met: if sections 0
    // and 1 become the same text, both map to position 0.
    sectionAt.push_back(sectionIndex.at(utf8));
  }
  // The sections are all in place: their addresses hold from here on.
  std::vector<std::unordered_map<std::string, size_t>> keyIndex(MembersOf(root).size());
  for (size_t n = 0; n < count_; ++n) {
    const Entry& e = At(n);
    const size_t at = sectionAt[e.section];
    // Keys that become equal in UTF-8 share one member: it keeps the first one's place and takes
    // the last one's value.
    json& slot = MemberNamed(MembersOf(root)[at].second, keyIndex[at], Utf8(e.Name()));
    switch (e.kind) {
      case Kind::Integer:
        slot = e.integer;
        break;
      case Kind::Float:
        slot = FileNumber(e.real);
        break;
      case Kind::Text:
        slot = Utf8(View(e.text));
        break;
      case Kind::Json:
        slot = *e.json;
        break;
    }
  }
  return root;
}

bool DataFile::IsValidContent(const json& content, QString* error) {
  if (!content.is_object()) {
    if (error) *error = QStringLiteral("\"data\" is not an object");
    return false;
  }
  for (const auto& [name, section] : content.items()) {
    if (!section.is_object()) {
      if (error) *error = QStringLiteral("data section \"%1\" is not an object").arg(QString::fromStdString(name));
      return false;
    }
    for (const auto& [key, value] : section.items()) {
      // Structured means an array or an object. Null, true and false pass, and SetJson stores them
      // as Json entries.
      if (value.is_structured()) {
        if (error)
          *error = QStringLiteral("data key \"%1\" of section \"%2\" is not a number or a text")
                       .arg(QString::fromStdString(key), QString::fromStdString(name));
        return false;
      }
    }
  }
  return true;
}

bool DataFile::SetJson(const json& content, QString* error) {
  // Checked in full before anything is built, and built apart from this object, so refused content
  // leaves the present data untouched.
  if (!IsValidContent(content, error)) return false;
  DataFile fresh;
  for (const auto& [name, section] : content.items()) {
    const QString sectionName = Utf16(name);
    // Added even if no key follows, so that an empty section survives loading and saving.
    fresh.AddSection(View(sectionName));
    for (const auto& [key, value] : section.items()) {
      // The temporary name lives until the end of this statement, which is long enough because
      // Place copies it.
      Entry& e = fresh.Place(View(sectionName), View(Utf16(key)));
      // is_number_integer is true for unsigned numbers too, hence the second test. Unsigned ones
      // up to the signed 64-bit maximum become integers below; larger ones stay JSON, where
      // FloatOf can still read them.
      if (value.is_number_integer() && !value.is_number_unsigned())
        e.SetInteger(value.get<int64_t>());
      else if (value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max()))
        e.SetInteger(int64_t(value.get<uint64_t>()));
      else if (value.is_number_float())
        e.SetFloat(value.get<double>());
      else if (value.is_string())
        e.SetText(View(Utf16(value.get_ref<const std::string&>())));
      else
        e.SetJson(value);
    }
  }
  Swap(fresh);
  return true;
}

void DataFile::BeginRewrite() {
  // A second call joins the round under way. Each new round gets its own number, so marks left by
  // an earlier one do not count.
  if (rewrite_ == 0) rewrite_ = ++lastRewrite_;
}

// Drops the keys that were not written again, but only in sections the round wrote to. With A
// holding a and b, and B holding c, a round that writes just a in A removes b and keeps c.
void DataFile::EndRewrite() {
  const uint32_t round = rewrite_;
  rewrite_ = 0;
  if (round == 0) return;
  const auto rewritten = [&](uint32_t section) {
    // sectionRewrite_ grows only when a section is written, so a section past its end was not
    // touched.
    return section < sectionRewrite_.size() && sectionRewrite_[section] == round;
  };
  bool stale = false;
  // Looks for one outdated key first, so a round that wrote everything again needs no rebuilding.
  for (size_t n = 0; n < count_ && !stale; ++n) stale = rewritten(At(n).section) && At(n).rewrite != round;
  if (!stale) return;
  DataFile fresh;
  // All sections are added first and in order, so they keep their numbers and empty ones are not
  // lost.
  for (const auto& name : sectionNames_) fresh.AddSection(name);
  for (size_t n = 0; n < count_; ++n) {
    const Entry& from = At(n);
    if (rewritten(from.section) && from.rewrite != round) continue;
    CopyEntry(from, fresh.Place(sectionNames_[from.section], from.Name()));
  }
  Swap(fresh);
}

// Exchanges the content but not rewrite_ and lastRewrite_, which stay with their object. The hints
// go back to 0 on both sides, as they refer to the content that has just left.
void DataFile::Swap(DataFile& other) noexcept {
  sectionNames_.swap(other.sectionNames_);
  sectionIndex_.swap(other.sectionIndex_);
  lastSection_.store(0, std::memory_order_relaxed);
  other.lastSection_.store(0, std::memory_order_relaxed);
  cursor_.store(0, std::memory_order_relaxed);
  other.cursor_.store(0, std::memory_order_relaxed);
  entries_.swap(other.entries_);
  std::swap(count_, other.count_);
  names_.swap(other.names_);
  std::swap(nameNext_, other.nameNext_);
  std::swap(nameFree_, other.nameFree_);
  slots_.swap(other.slots_);
  // A rewrite under way goes on over the new content, which nobody wrote in it yet.
  sectionRewrite_.swap(other.sectionRewrite_);
}

void DataFile::Clear() {
  // The old content moves into this local object and is freed with it at the end of the function.
  DataFile empty;
  Swap(empty);
}

}  // namespace skylance
