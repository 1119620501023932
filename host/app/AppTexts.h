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
  PluginProblemTitle,
  NewShowStatus,
  AskSaveTitle,
  AskSaveText,
  AskSaveDetail,
  ButtonSave,
  ButtonDiscard,
  ButtonCancel,
  OpenFailed,
  StartOpenFailed,
  SaveFailed,
  LanguageNextStart,
  LanguageTitle,
  ViewTimeFormat,
  TimeFormat0,
  TimeFormat1,
  TimeFormat2,
  TimeFormat3,
  TimeFormat4,
  TimeFormat5,
  TimeFormat6,
  TimeFormatStatus,
  PlayTip,
  SliderTip,
  TimeLabelTip,
  StyleLight,
  StyleDark,
  ColorDialogTitle,
  StyleStatus,
  ShowModified,
  MenuEdit,
  EditMode,
  EditModeOn,
  EditModeOff,
  LoadWarningTitle,
  OpenedWithout,
  SettingsRefuseMoves,
  SettingsRefuseMovesTip,
  EditUndo,
  EditRedo,
  EditUndoNamed,
  EditRedoNamed,
  UndoneStep,
  RedoneStep,
  NothingToUndo,
  NothingToRedo,
  FileShowProperties,
  ShowPropertiesTitle,
  ShowLengthLabel,
  ShowLengthFromContent,
  ButtonOk,
  HistoryWindow,
  HistoryOpened,
  Count_
};

// 1049 gives Russian; every other language English.
QString Text(Txt id, int32_t languageId);

// A time line position in the editor time format (0..6): the same text as
// the plug-ins' lists show, "h:mm:ss" with tenths, hundredths, milliseconds
// or frames.
QString FormatTimeLabel(int32_t ms, int formatValue);

// The caption of a shipped style in the language (its file's own name for
// any other style).
QString StyleCaption(const QString& fileName, const QString& styleName, int32_t languageId);

}  // namespace skylance::app
