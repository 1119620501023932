#include "AppTexts.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "core/System.h"

namespace skylance::app {

namespace {

struct Entry {
  Txt id;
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
    {Txt::PreviewHint, "Левая кнопка — вращение, правая — сдвиг, колесо — масштаб",
     "Left button: orbit, right button: pan, wheel: zoom"},
    {Txt::ShellsDock, "Изделия", "Shells"},
    {Txt::ShellsModel, "Модель", "Model"},
    {Txt::ShellsTilt, "Наклон, °", "Tilt, °"},
    {Txt::ShellsRotation, "Поворот, °", "Rotation, °"},
    {Txt::PluginProblem, "Модуль не загружен: %1", "Plug-in not loaded: %1"},
}};

constexpr bool InOrder() {
  for (size_t i = 0; i < kTexts.size(); ++i)
    if (size_t(kTexts[i].id) != i) return false;
  return true;
}
static_assert(InOrder(), "the text table follows the order of Txt");

}  // namespace

QString Text(Txt id, int32_t languageId) {
  const size_t index = size_t(id);
  if (index >= kTexts.size()) return {};
  return QString::fromUtf8(languageId == LanguageRussian ? kTexts[index].ru : kTexts[index].en);
}

QString FormatTimeLabel(int32_t ms, int formatValue) {
  const bool negative = ms < 0;
  // Widen first: the magnitude of INT32_MIN does not fit in 32 bits.
  const int64_t value = std::llabs(int64_t(ms));
  const int64_t seconds = value / 1000;
  const int64_t fraction = value % 1000;
  QString text = QStringLiteral("%1%2:%3")
                     .arg(negative ? QStringLiteral("-") : QString())
                     .arg(seconds / 60)
                     .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  switch (formatValue & 0x7F) {
    case 1: return text + QStringLiteral(".%1").arg(fraction / 100);
    case 2: return text + QStringLiteral(".%1").arg(fraction / 10, 2, 10, QLatin1Char('0'));
    case 3: return text + QStringLiteral(".%1").arg(fraction, 3, 10, QLatin1Char('0'));
    case 4:
    case 5:
    case 6: {
      static constexpr int64_t rates[] = {24, 25, 30};
      const int64_t rate = rates[(formatValue & 0x7F) - 4];
      // Whole frames elapsed in this second; never reaches the rate.
      return text + QStringLiteral(":%1").arg(fraction * rate / 1000, 2, 10, QLatin1Char('0'));
    }
    default: return text;
  }
}

}  // namespace skylance::app
