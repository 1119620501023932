#pragma once
// Colour settings that plug-ins register and read, and the visual style file.

#include <QString>
#include <optional>
#include <vector>

#include "core/ComObject.h"

namespace skylance {

class EventManager;

struct RegisteredColor {
  QString Section;
  QString Ident;
  QString Caption;
  TColor Default = clBlack;
};

// Colours live in the host settings file as section/key = value, where value
// is a decimal number ("65280"), or hexadecimal as "$00BBGGRR" or "0x00BBGGRR"
// (red in the low byte). Colours are written as "$00BBGGRR". A value that is
// not a number reads as if absent.
class StyleManager final : public ComObject<IStyleManager> {
 public:
  // The value of a colour that is neither set nor registered.
  static constexpr TColor UnknownColor = clBlack;

  StyleManager(EventManager* events, QString settingsFileName);

  // IStyleManager
  BSTR GetStyleFileName() override;
  // Registering a section/ident again replaces its caption and default.
  void RegisterColor(PCBSTR section, PCBSTR ident, PCBSTR caption, TColor defaultColor) override;
  // The settings value, else the registered default, else UnknownColor.
  TColor GetColor(PCBSTR section, PCBSTR ident) override;

  // Host side.
  const std::vector<RegisteredColor>& RegisteredColors() const { return colors_; }
  // How often plug-ins asked for a colour through the interface.
  int ColorReads() const { return colorReads_; }
  void Register(const QString& section, const QString& ident, const QString& caption, TColor defaultColor);
  TColor Color(const QString& section, const QString& ident) const;
  // The value stored in the settings file, if it holds a valid one.
  std::optional<TColor> StoredColor(const QString& section, const QString& ident) const;
  // Writes the settings file.
  bool SetColor(const QString& section, const QString& ident, TColor color, QString* error = nullptr);

  QString StyleFileName() const { return styleFileName_; }
  // Empty means the system style. Raises evStyleChanged (data null).
  void SetStyleFileName(const QString& fileName);

  QString SettingsFileName() const { return settingsFileName_; }

  // "$00BBGGRR", decimal or "0x..."; nothing for anything else or a value beyond 32 bits.
  static std::optional<TColor> ParseColor(const QString& text);
  static QString FormatColor(TColor color);

 private:
  const RegisteredColor* Find(const QString& section, const QString& ident) const;

  EventManager* events_;
  QString settingsFileName_;
  QString styleFileName_;
  std::vector<RegisteredColor> colors_;
  int colorReads_ = 0;
};

}  // namespace skylance
