/*
 * Loads style files, keeps one loaded style active and hands its sheet and colours to the
 * plug-in's widgets. ApplyStyleFile stores a parsed style under the style's own name, records that
 * name in FActiveName and then sets the sheet on the followed widgets. Sheet and colour queries
 * find the style through that name, so an empty name means the system look. A colour the style
 * lacks comes from the application palette, which also resolves system colours in ColorToRGB.
 */
#include "utils/VisualStyles.h"

#include <QApplication>
#include <QFile>
#include <QPalette>

#include "utils/StyleFiles.h"

namespace {

TColor FromQColor(const QColor& c) { return RGBColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

QPalette ActivePalette() {
  // Before the application object exists there is no application palette to ask, so a
  // default-built one is used.
  return qApp ? QApplication::palette() : QPalette();
}

// The system look's value of a named style colour.
TColor SystemStyleColor(const QString& name) {
  const QPalette palette = ActivePalette();
  if (name.compare(QLatin1String(sfWindowTextDisabled), Qt::CaseInsensitive) == 0)
    return FromQColor(palette.color(QPalette::Disabled, QPalette::WindowText));
  // The platform has no error colour: a red that reads on light and dark bases.
  if (name.compare(QLatin1String(sfError), Qt::CaseInsensitive) == 0) return RGBColor(0xE0, 0x40, 0x40);
  // Names other than the two above, scGrid among them, end here with the base colour.
  return FromQColor(palette.color(QPalette::Active, QPalette::Base));
}

}  // namespace

std::optional<TVisualStyle> ParseStyleFile(const QString& fileName) {
  std::optional<TStyleFileContent> content = ReadStyleFileContent(fileName);
  if (!content) return std::nullopt;
  TVisualStyle style;
  style.Name = content->Name;
  style.Sheet = content->Sheet;
  // Each value packs red, green and blue from the high byte down: 0x102030 gives 0x10, 0x20, 0x30.
  // Keys are copied unchanged and StyleColor searches in lower case, so they must already be lower
  // case.
  for (auto it = content->Colors.cbegin(); it != content->Colors.cend(); ++it)
    style.Colors.insert(it.key(), RGBColor(uint8_t(it.value() >> 16), uint8_t(it.value() >> 8), uint8_t(it.value())));
  return style;
}

TColor ColorToRGB(TColor color) {
  if (!IsSystemColor(color)) return color;
  // The low byte names the system colour, as the platform numbers them.
  const QPalette palette = ActivePalette();
  QPalette::ColorRole role = QPalette::Window;
  QPalette::ColorGroup group = QPalette::Active;
  // Number 17 is the one case that also switches the group, to the disabled colours.
  switch (color & 0xFF) {
    case 5: role = QPalette::Base; break;             // window background
    case 8: role = QPalette::Text; break;             // window text
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 15: role = QPalette::Button; break;          // button face
    case 16: role = QPalette::Mid; break;             // button shadow
    case 17: role = QPalette::WindowText; group = QPalette::Disabled; break;  // grey text
    case 18: role = QPalette::ButtonText; break;
    case 20: role = QPalette::Light; break;           // button highlight
    case 21: role = QPalette::Dark; break;            // 3D dark shadow
    case 23: role = QPalette::ToolTipText; break;
    case 24: role = QPalette::ToolTipBase; break;
    default: role = QPalette::Window; break;
  }
  return FromQColor(palette.color(group, role));
}

TVisualStyleManager& VisualStyles() {
  static TVisualStyleManager manager;
  return manager;
}

bool TVisualStyleManager::ApplyStyleFile(const QString& fileName) {
  if (fileName.isEmpty()) {
    FActiveName.clear();
    ApplyToWidgets();
    return true;
  }
  std::optional<TVisualStyle> style = ParseStyleFile(fileName);
  if (!style) return false;
  // The name is copied first because the style itself may be moved into the map below.
  const QString name = style->Name;
  // A style already loaded under that name is reused, not reloaded.
  if (FLoaded.find(name) == FLoaded.end()) FLoaded.emplace(name, std::move(*style));
  FActiveName = name;
  ApplyToWidgets();
  return true;
}

const TVisualStyle* TVisualStyleManager::ActiveStyle() const {
  if (FActiveName.isEmpty()) return nullptr;
  const auto it = FLoaded.find(FActiveName);
  // Map entries stay in place when others are added, so the pointer holds until Reset clears the
  // map.
  return it == FLoaded.end() ? nullptr : &it->second;
}

TColor TVisualStyleManager::StyleColor(const QString& name) const {
  if (const TVisualStyle* style = ActiveStyle()) {
    const auto it = style->Colors.constFind(name.toLower());
    if (it != style->Colors.cend()) return *it;
  }
  return SystemStyleColor(name);
}

QString TVisualStyleManager::ActiveSheet() const {
  const TVisualStyle* style = ActiveStyle();
  return style ? style->Sheet : QString();
}

void TVisualStyleManager::Follow(QWidget* widget) {
  if (!widget) return;
  FWidgets.removeAll(nullptr);
  if (!FWidgets.contains(widget)) FWidgets << widget;
  widget->setStyleSheet(ActiveSheet());
}

// Sets no sheet: the forgotten widgets keep the one they last got.
void TVisualStyleManager::Reset() {
  FLoaded.clear();
  FActiveName.clear();
  FWidgets.clear();
}

void TVisualStyleManager::ApplyToWidgets() {
  // Deleted widgets leave null pointers, which must go before the loop dereferences the entries.
  FWidgets.removeAll(nullptr);
  const QString sheet = ActiveSheet();
  for (const QPointer<QWidget>& w : FWidgets) w->setStyleSheet(sheet);
}
