#include "core/DataFile.h"

#include <cmath>
#include <limits>

namespace skylance {

using nlohmann::json;

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

constexpr const char* kInf = "inf";
constexpr const char* kNegInf = "-inf";
constexpr const char* kNaN = "nan";

std::optional<int32_t> AsInteger(const json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<json::number_unsigned_t>();
    if (u <= json::number_unsigned_t(std::numeric_limits<int32_t>::max())) return int32_t(u);
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<json::number_integer_t>();
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) return int32_t(i);
  }
  return std::nullopt;
}

std::optional<double> AsFloat(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == kInf) return std::numeric_limits<double>::infinity();
    if (s == kNegInf) return -std::numeric_limits<double>::infinity();
    if (s == kNaN) return std::numeric_limits<double>::quiet_NaN();
  }
  return std::nullopt;
}

json FloatValue(double v) {
  if (std::isnan(v)) return kNaN;
  if (std::isinf(v)) return v > 0 ? kInf : kNegInf;
  return v;
}

}  // namespace

const json* DataFile::Find(const QString& section, const QString& ident) const {
  const auto s = data_.find(Utf8(section));
  if (s == data_.end() || !s->is_object()) return nullptr;
  const auto k = s->find(Utf8(ident));
  if (k == s->end()) return nullptr;
  return &*k;
}

json& DataFile::Slot(const QString& section, const QString& ident) {
  json& s = data_[Utf8(section)];
  if (!s.is_object()) s = json::object();
  return s[Utf8(ident)];
}

int32_t DataFile::Integer(const QString& section, const QString& ident, int32_t defaultValue) const {
  const json* v = Find(section, ident);
  if (!v) return defaultValue;
  return AsInteger(*v).value_or(defaultValue);
}

void DataFile::SetInteger(const QString& section, const QString& ident, int32_t value) {
  Slot(section, ident) = value;
}

double DataFile::Float(const QString& section, const QString& ident, double defaultValue) const {
  const json* v = Find(section, ident);
  if (!v) return defaultValue;
  return AsFloat(*v).value_or(defaultValue);
}

void DataFile::SetFloat(const QString& section, const QString& ident, double value) {
  Slot(section, ident) = FloatValue(value);
}

QString DataFile::String(const QString& section, const QString& ident, const QString& defaultValue) const {
  const json* v = Find(section, ident);
  if (!v || !v->is_string()) return defaultValue;
  const auto& s = v->get_ref<const std::string&>();
  // fromUtf8 replaces invalid sequences rather than failing.
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

void DataFile::SetString(const QString& section, const QString& ident, const QString& value) {
  Slot(section, ident) = Utf8(value);
}

bool DataFile::Contains(const QString& section, const QString& ident) const { return Find(section, ident); }

int32_t DataFile::ReadInteger(PCBSTR section, PCBSTR ident, int32_t defaultValue) {
  return Integer(BstrToQString(section), BstrToQString(ident), defaultValue);
}

void DataFile::WriteInteger(PCBSTR section, PCBSTR ident, int32_t value) {
  SetInteger(BstrToQString(section), BstrToQString(ident), value);
}

long double DataFile::ReadFloat(PCBSTR section, PCBSTR ident, long double defaultValue) {
  const json* v = Find(BstrToQString(section), BstrToQString(ident));
  if (!v) return defaultValue;
  const auto f = AsFloat(*v);
  return f ? static_cast<long double>(*f) : defaultValue;
}

void DataFile::WriteFloat(PCBSTR section, PCBSTR ident, long double value) {
  // The file keeps doubles: a value beyond the double range becomes an infinity.
  SetFloat(BstrToQString(section), BstrToQString(ident), static_cast<double>(value));
}

BSTR DataFile::ReadString(PCBSTR section, PCBSTR ident, PCBSTR defaultValue) {
  const json* v = Find(BstrToQString(section), BstrToQString(ident));
  if (!v || !v->is_string()) return defaultValue ? SysAllocStringLen(defaultValue, SysStringLen(defaultValue)) : nullptr;
  return SysAllocQString(String(BstrToQString(section), BstrToQString(ident), QString()));
}

void DataFile::WriteString(PCBSTR section, PCBSTR ident, PCBSTR value) {
  SetString(BstrToQString(section), BstrToQString(ident), BstrToQString(value));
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
  if (!IsValidContent(content, error)) return false;
  data_ = content;
  return true;
}

void DataFile::Clear() { data_ = json::object(); }

}  // namespace skylance
