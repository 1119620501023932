#pragma once
// The host's own user-interface texts in Russian and English.

#include <QString>
#include <cstdint>

namespace skylance::app {

enum class Txt {
  AppTitle,
  NewShowTitle,
  MenuFile,
  FileNew,
  FileOpen,
  FileSave,
  FileSaveAs,
  FileExit,
  MenuView,
  ViewStyle,
  ViewSystemStyle,
  ViewLanguage,
  ViewShells,
  MenuPlugins,
  PluginsNone,
  MenuSettings,
  SettingsTitle,
  SettingsSetting,
  SettingsColor,
  SettingsPick,
  SettingsDefault,
  AxisX,
  AxisY,
  Play,
  Stop,
  Ready,
  Loaded,
  Saved,
  ErrorTitle,
  ShowFilter,
  PreviewCamera,
  PreviewTarget,
  PreviewHint,
  ShellsDock,
  ShellsModel,
  ShellsTilt,
  ShellsRotation,
  PluginProblem,
  Count_
};

// 1049 gives Russian; every other language English.
QString Text(Txt id, int32_t languageId);

// The editor time format (0..6) applied to a time line position, for the
// player's label: "m:ss" with tenths, hundredths, milliseconds or frames.
QString FormatTimeLabel(int32_t ms, int formatValue);

}  // namespace skylance::app
