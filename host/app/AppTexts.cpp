/*
 * Looks up the interface texts by Txt value and language, and builds two labels that depend on
 * more than a fixed text. The table is indexed directly by the enum value, so its order is part of
 * the contract, and a compile-time check stops the build when table and enum disagree. Text does
 * the lookup and StyleCaption goes through it for the shipped styles, while FormatTimeLabel hands
 * its work to TimeToText. No state is kept: the language is passed in with each call that needs
 * it.
 */
#include "AppTexts.h"

#include <QFileInfo>
#include <array>

#include "utils/SystemUtils.h"

#include "core/System.h"

namespace skylance::app {

namespace {

// One row of the table. The id is not used for the lookup itself; it is there so that InOrder can
// compare it with the row's position. To add a text, put the new value before Count_ in Txt and
// the row at the same position here.
struct Entry {
  Txt id;
  // Both strings are UTF-8 and may hold a %1 that the caller fills in, so a translation must keep
  // the placeholder of its partner. An ampersand marks the shortcut letter of a menu entry or
  // button, and each language picks its own letter.
  const char* ru;
  const char* en;
};

// Kept in the order of Txt, checked at compile time below.
constexpr std::array<Entry, size_t(Txt::Count_)> kTexts{{
    {Txt::AppTitle, "Skylance", "Skylance"},
    {Txt::NewShowTitle, "Новое шоу", "New show"},
    {Txt::MenuFile, "&Файл", "&File"},
    {Txt::FileNew, "&Создать", "&New"},
    {Txt::FileOpen, "&Открыть…", "&Open…"},
    {Txt::FileSave, "Со&хранить", "&Save"},
    {Txt::FileSaveAs, "Сохранить &как…", "Save &as…"},
    {Txt::FileExit, "В&ыход", "E&xit"},
    {Txt::MenuView, "&Вид", "&View"},
    {Txt::ViewStyle, "Оформление", "Visual style"},
    {Txt::ViewSystemStyle, "Системное", "System"},
    {Txt::ViewLanguage, "Язык", "Language"},
    {Txt::ViewShells, "Изделия", "Shells"},
    {Txt::MenuPlugins, "&Модули", "&Plug-ins"},
    {Txt::PluginsNone, "(нет команд)", "(no commands)"},
    {Txt::MenuSettings, "&Настройки…", "&Settings…"},
    {Txt::SettingsTitle, "Настройки", "Settings"},
    {Txt::SettingsSetting, "Параметр", "Setting"},
    {Txt::SettingsColor, "Цвет", "Colour"},
    {Txt::SettingsPick, "Выбрать…", "Choose…"},
    {Txt::SettingsDefault, "По умолчанию", "Default"},
    {Txt::AxisX, "Ось X", "X axis"},
    {Txt::AxisY, "Ось Y", "Y axis"},
    {Txt::Play, "Воспроизвести", "Play"},
    {Txt::Stop, "Остановить", "Stop"},
    {Txt::Ready, "Готово", "Ready"},
    {Txt::Loaded, "Загружено: %1", "Loaded: %1"},
    {Txt::Saved, "Сохранено: %1", "Saved: %1"},
    {Txt::ErrorTitle, "Ошибка", "Error"},
    {Txt::ShowFilter, "Шоу Skylance (*.skyshow);;Все файлы (*)", "Skylance shows (*.skyshow);;All files (*)"},
    {Txt::PreviewCamera, "Камера", "Camera"},
    {Txt::PreviewTarget, "цель", "target"},
    {Txt::PreviewHint, "Левая кнопка — вращение, правая или средняя — сдвиг, колесо — масштаб",
     "Left button: orbit, right or middle button: pan, wheel: zoom"},
    {Txt::ShellsDock, "Изделия", "Shells"},
    {Txt::ShellsModel, "Модель", "Model"},
    {Txt::ShellsTilt, "Наклон, °", "Tilt, °"},
    {Txt::ShellsRotation, "Поворот, °", "Rotation, °"},
    {Txt::PluginProblem, "Модуль не загружен: %1", "Plug-in not loaded: %1"},
    {Txt::PluginProblemTitle, "Модуль не загружен", "Plug-in not loaded"},
    {Txt::NewShowStatus, "Создано новое шоу", "New show"},
    {Txt::AskSaveTitle, "Несохранённые изменения", "Unsaved changes"},
    {Txt::AskSaveText, "Сохранить изменения в шоу «%1»?", "Save the changes to the show \"%1\"?"},
    {Txt::AskSaveDetail, "Если не сохранить, изменения будут потеряны.", "If you do not save, the changes are lost."},
    {Txt::ButtonSave, "&Сохранить", "&Save"},
    {Txt::ButtonDiscard, "&Не сохранять", "&Discard"},
    {Txt::ButtonCancel, "&Отмена", "&Cancel"},
    {Txt::OpenFailed, "Шоу не открыто", "The show was not opened"},
    {Txt::StartOpenFailed, "Шоу не открыто; вместо него начато новое, пустое шоу.",
     "The show was not opened; a new, empty show was started instead."},
    {Txt::SaveFailed, "Шоу не сохранено", "The show was not saved"},
    {Txt::LanguageNextStart, "Язык «%1» будет включён при следующем запуске Skylance.",
     "The language \"%1\" takes effect at the next start of Skylance."},
    {Txt::LanguageTitle, "Язык интерфейса", "Language"},
    {Txt::ViewTimeFormat, "Формат времени", "Time format"},
    {Txt::TimeFormat0, "Секунды", "Seconds"},
    {Txt::TimeFormat1, "Десятые доли секунды", "Tenths of a second"},
    {Txt::TimeFormat2, "Сотые доли секунды", "Hundredths of a second"},
    {Txt::TimeFormat3, "Миллисекунды", "Milliseconds"},
    {Txt::TimeFormat4, "Кадры, 24 в секунду", "Frames, 24 a second"},
    {Txt::TimeFormat5, "Кадры, 25 в секунду", "Frames, 25 a second"},
    {Txt::TimeFormat6, "Кадры, 30 в секунду", "Frames, 30 a second"},
    {Txt::TimeFormatStatus, "Формат времени: %1", "Time format: %1"},
    {Txt::PlayTip, "Воспроизвести или остановить шоу (Пробел)", "Play or stop the show (Space)"},
    {Txt::SliderTip, "Время шоу: щелчок или перетаскивание переводит время",
     "Show time: click or drag to move the time line"},
    {Txt::TimeLabelTip, "Текущее время / длительность шоу", "Current time / length of the show"},
    {Txt::StyleLight, "Светлое", "Light"},
    {Txt::StyleDark, "Тёмное", "Dark"},
    {Txt::ColorDialogTitle, "Выбор цвета: %1", "Choose a colour: %1"},
    {Txt::StyleStatus, "Оформление: %1", "Visual style: %1"},
    {Txt::ShowModified, "В шоу есть несохранённые изменения", "The show has unsaved changes"},
    {Txt::MenuEdit, "&Правка", "&Edit"},
    {Txt::EditMode, "&Режим редактирования", "&Edit mode"},
    {Txt::EditModeOn, "Режим редактирования включён", "Edit mode on"},
    {Txt::EditModeOff, "Режим редактирования выключен", "Edit mode off"},
    {Txt::LoadWarningTitle, "План площадки не загружен", "Site picture not loaded"},
    {Txt::OpenedWithout, "Шоу открыто без плана площадки.", "The show is open without its site picture."},
    {Txt::SettingsRefuseMoves, "Запрещать перемещение изделий во время воспроизведения",
     "Refuse moving shells while the show plays"},
    {Txt::SettingsRefuseMovesTip,
     "Во время воспроизведения изделия на плане модулей можно перемещать, только если включён режим "
     "редактирования и этот флажок снят",
     "While the show plays, shells can be moved on a plug-in's plan only in the edit mode and with this box "
     "cleared"},
    {Txt::EditUndo, "&Отменить", "&Undo"},
    {Txt::EditRedo, "&Вернуть", "&Redo"},
    {Txt::EditUndoNamed, "&Отменить: %1", "&Undo %1"},
    {Txt::EditRedoNamed, "&Вернуть: %1", "&Redo %1"},
    {Txt::UndoneStep, "Отменено: %1", "Undone: %1"},
    {Txt::RedoneStep, "Возвращено: %1", "Redone: %1"},
    {Txt::NothingToUndo, "Отменять нечего", "Nothing to undo"},
    {Txt::NothingToRedo, "Возвращать нечего", "Nothing to redo"},
    {Txt::FileShowProperties, "Сво&йства показа…", "Show &properties…"},
    {Txt::ShowPropertiesTitle, "Свойства показа", "Show properties"},
    {Txt::ShowLengthLabel, "Длительность показа, с:", "Length of the show, s:"},
    {Txt::ShowLengthFromContent, "По последнему действию камеры", "From the last camera action"},
    {Txt::ButtonOk, "ОК", "OK"},
    {Txt::HistoryWindow, "История", "History"},
    {Txt::HistoryOpened, "Открытое шоу", "The show as opened"},
}};

// Checks that row i carries the enum value i. Swapped and duplicate rows fail, and so does a
// missing one: the array has Count_ elements, so leaving out the last row fills its place with
// zeros, and id 0 is AppTitle, which doesn't match the last index. Surplus rows don't compile in
// the first place.
constexpr bool InOrder() {
  for (size_t i = 0; i < kTexts.size(); ++i)
    if (size_t(kTexts[i].id) != i) return false;
  return true;
}
// Without this check a misplaced row would still compile, and Text would show the wrong caption
// for every value between the two positions.
static_assert(InOrder(), "the text table follows the order of Txt");

}  // namespace

// Returns the text as stored, with any %1 still in it; "Loaded: %1" becomes a message only after
// the caller's arg().
QString Text(Txt id, int32_t languageId) {
  const size_t index = size_t(id);
  // Count_ is the first value past the end, so it gives an empty string, as does any other number
  // cast to Txt outside the table. A negative one turns into a huge index and is caught here as
  // well.
  if (index >= kTexts.size()) return {};
  // The literals hold Cyrillic, dashes and degree signs, so they have to be decoded as UTF-8 and
  // not as Latin-1.
  return QString::fromUtf8(languageId == LanguageRussian ? kTexts[index].ru : kTexts[index].en);
}

// The mask keeps the low seven bits, so the formats 0 to 6 pass unchanged and a value with bit 7
// set gives the same label as without it: 0x83 is shown as format 3.
QString FormatTimeLabel(int32_t ms, int formatValue) { return TimeToText(ms, uint8_t(formatValue & 0x7F)); }

// Goes by the file name, not by styleName, so a shipped style is translated whatever name it
// carries. A file called Dark.QSS gives "Dark" in English and "Тёмное" in Russian.
QString StyleCaption(const QString& fileName, const QString& styleName, int32_t languageId) {
  // Only the last part of the path counts, in lower case. The name is taken from the string alone,
  // so the file need not exist.
  const QString base = QFileInfo(fileName).fileName().toLower();
  if (base == QStringLiteral("light.qss")) return Text(Txt::StyleLight, languageId);
  if (base == QStringLiteral("dark.qss")) return Text(Txt::StyleDark, languageId);
  // Any other style, and an empty file name too, keeps the name it came with, in both languages.
  return styleName;
}

}  // namespace skylance::app
