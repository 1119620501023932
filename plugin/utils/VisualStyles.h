#pragma once
// The plug-in's visual styles, loaded from the style files the host names
// (format: utils/StyleFiles.h). The plug-in keeps its own active style; it does
// not share the host's style object.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <optional>

#include "utils/Colors.h"

struct TVisualStyle {
  QString Name;
  QString Sheet;
  QHash<QString, TColor> Colors;  // by lower-case name
};

// Parses a style file; nothing when it cannot be read or carries no name.
std::optional<TVisualStyle> ParseStyleFile(const QString& fileName);

// A colour with system colours (top byte $FF) resolved through the active palette.
TColor ColorToRGB(TColor color);

// Style colour names the plug-in reads.
inline const char* const scGrid = "Grid";
inline const char* const sfWindowTextDisabled = "DisabledText";
// Marks a field whose text is refused.
inline const char* const sfError = "Error";

class TVisualStyleManager {
 public:
  // Empty name: back to the system look. A valid file: load it once per style
  // name, then make it active. An invalid file changes nothing. Returns
  // whether the active style is now the one asked for.
  bool ApplyStyleFile(const QString& fileName);

  // Null while the system look is active.
  const TVisualStyle* ActiveStyle() const;
  // A named colour of the active style, or the system look's value.
  TColor StyleColor(const QString& name) const;
  QString ActiveSheet() const;

  // Top-level widgets of the plug-in that follow the active style.
  void Follow(QWidget* widget);

  void Reset();

 private:
  void ApplyToWidgets();

  std::map<QString, TVisualStyle> FLoaded;
  QString FActiveName;  // empty: system look
  QList<QPointer<QWidget>> FWidgets;
};

TVisualStyleManager& VisualStyles();
