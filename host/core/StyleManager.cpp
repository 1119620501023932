/*
 * Looks up colours for plug-ins and the host, with the settings file taking precedence over
 * defaults registered in memory. The interface methods convert their strings and pass them to the
 * QString versions. Colours are read through IniReadValue at each lookup and not kept here, and
 * registering one does not write it to the file.
 */
#include "core/StyleManager.h"

#include "core/EventManager.h"
#include "core/IniSettings.h"
#include "host/EventsConst.h"

namespace skylance {

StyleManager::StyleManager(EventManager* events, QString settingsFileName)
    : events_(events), settingsFileName_(std::move(settingsFileName)) {}

BSTR StyleManager::GetStyleFileName() { return SysAllocQString(styleFileName_); }

void StyleManager::RegisterColor(PCBSTR section, PCBSTR ident, PCBSTR caption, TColor defaultColor) {
  Register(BstrToQString(section), BstrToQString(ident), BstrToQString(caption), defaultColor);
}

TColor StyleManager::GetColor(PCBSTR section, PCBSTR ident) {
  ++colorReads_;
  return Color(BstrToQString(section), BstrToQString(ident));
}

void StyleManager::Register(const QString& section, const QString& ident, const QString& caption,
                            TColor defaultColor) {
  // Names match without regard to case. A repeated registration keeps the entry's place and the
  // spelling of its first section and ident.
  for (auto& c : colors_) {
    if (c.Section.compare(section, Qt::CaseInsensitive) == 0 && c.Ident.compare(ident, Qt::CaseInsensitive) == 0) {
      c.Caption = caption;
      c.Default = defaultColor;
      return;
    }
  }
  colors_.push_back({section, ident, caption, defaultColor});
}

// The pointer is good only until the next Register, which may move the vector's elements.
const RegisteredColor* StyleManager::Find(const QString& section, const QString& ident) const {
  for (const auto& c : colors_) {
    if (c.Section.compare(section, Qt::CaseInsensitive) == 0 && c.Ident.compare(ident, Qt::CaseInsensitive) == 0)
      return &c;
  }
  return nullptr;
}

// A missing key and a text ParseColor refuses both give nothing, so Color falls back to the
// default in either case.
std::optional<TColor> StyleManager::StoredColor(const QString& section, const QString& ident) const {
  const auto text = IniReadValue(settingsFileName_, section, ident);
  if (!text) return std::nullopt;
  return ParseColor(*text);
}

TColor StyleManager::Color(const QString& section, const QString& ident) const {
  if (auto stored = StoredColor(section, ident)) return *stored;
  if (const auto* reg = Find(section, ident)) return reg->Default;
  return UnknownColor;
}

bool StyleManager::SetColor(const QString& section, const QString& ident, TColor color, QString* error) {
  return IniWriteValue(settingsFileName_, section, ident, FormatColor(color), error);
}

void StyleManager::SetStyleFileName(const QString& fileName) {
  styleFileName_ = fileName;
  // Sent after the name is stored, so a handler that asks for it gets the new one. Setting the
  // same name again also raises the event.
  if (events_) events_->Send(evStyleChanged, nullptr);
}

std::optional<TColor> StyleManager::ParseColor(const QString& text) {
  QString t = text.trimmed();
  bool ok = false;
  qlonglong v = 0;
  if (t.startsWith('$')) {
    t = t.mid(1);
    // A sign after the prefix has to be refused here, because toLongLong would accept it: "$-1"
    // would read as -1.
    if (t.isEmpty() || t.startsWith('-') || t.startsWith('+')) return std::nullopt;
    v = t.toLongLong(&ok, 16);
  } else if (t.startsWith("0x", Qt::CaseInsensitive)) {
    t = t.mid(2);
    if (t.isEmpty() || t.startsWith('-') || t.startsWith('+')) return std::nullopt;
    v = t.toLongLong(&ok, 16);
  } else {
    // Negative decimals are how 32-bit signed writers store system colours.
    v = t.toLongLong(&ok, 10);
  }
  // The range covers both signed and unsigned 32-bit writers. "-16777211" passes and becomes
  // 0xFF000005 in the next line.
  if (!ok || v < -2147483648ll || v > 0xFFFFFFFFll) return std::nullopt;
  return TColor(uint32_t(int64_t(v) & 0xFFFFFFFF));
}

// Padded to eight digits: 65280 gives "$0000FF00", which ParseColor reads back as 65280.
QString StyleManager::FormatColor(TColor color) {
  return QStringLiteral("$%1").arg(color, 8, 16, QChar('0')).toUpper();
}

}  // namespace skylance
