/*
 * Turns one entry of the settings file into a bool and back, with nothing cached in between, and
 * combines such a bool with the playing state to answer a move request.
 */
#include "core/HostSettings.h"

#include "core/IniSettings.h"

namespace skylance {

bool ParseSwitchValue(const QString& text, bool fallback) {
  const QString value = text.trimmed().toLower();
  bool ok = false;
  const qlonglong number = value.toLongLong(&ok);
  // Any non-zero whole number is on: "2" and "-1" give true, "00" gives false, while "1.5" does
  // not parse and ends at the fallback.
  if (ok) return number != 0;
  if (value == QLatin1String("true") || value == QLatin1String("yes") || value == QLatin1String("on")) return true;
  if (value == QLatin1String("false") || value == QLatin1String("no") || value == QLatin1String("off")) return false;
  // Empty text ends here too.
  return fallback;
}

bool ReadRefuseMovesWhilePlaying(const QString& settingsFile) {
  const auto text = IniReadValue(settingsFile, QString::fromLatin1(HostSettingsSection),
                                 QString::fromLatin1(RefuseMovesWhilePlayingKey));
  return text ? ParseSwitchValue(*text, RefuseMovesWhilePlayingDefault) : RefuseMovesWhilePlayingDefault;
}

bool WriteRefuseMovesWhilePlaying(const QString& settingsFile, bool refuse, QString* error) {
  return IniWriteValue(settingsFile, QString::fromLatin1(HostSettingsSection),
                       QString::fromLatin1(RefuseMovesWhilePlayingKey),
                       refuse ? QStringLiteral("1") : QStringLiteral("0"), error);
}

bool HostRefusesMove(bool playing, bool refuseWhilePlaying) { return playing && refuseWhilePlaying; }

}  // namespace skylance
