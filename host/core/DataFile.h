#pragma once
// The project data file: an object of sections, each an object of keys.
//
// Integers are JSON integers; ReadInteger accepts only an integer within 32
// bits. Floats are JSON numbers written with the shortest text that reads back
// to the same double; ReadFloat accepts any JSON number. JSON has no infinity
// or NaN, so WriteFloat stores those as the strings "inf", "-inf" and "nan",
// which ReadFloat (and only ReadFloat) reads back. Texts are JSON strings;
// ReadString accepts only strings. A read of an absent key, or of a key whose
// value has another type, returns the default.

#include <QString>
#include <nlohmann/json.hpp>

#include "core/ComObject.h"

namespace skylance {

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

  // The whole content: an object of sections, each an object of scalar values.
  const nlohmann::json& Json() const { return data_; }
  // Replaces the content; false (and no change) when json does not have that shape.
  bool SetJson(const nlohmann::json& json, QString* error = nullptr);
  static bool IsValidContent(const nlohmann::json& json, QString* error = nullptr);
  void Clear();

 private:
  const nlohmann::json* Find(const QString& section, const QString& ident) const;
  nlohmann::json& Slot(const QString& section, const QString& ident);

  nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace skylance
