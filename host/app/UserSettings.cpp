/*
 * Finds or creates the user's own settings file and keeps the interface language in it. The
 * language functions take the path of a settings file, go through the INI helpers and hold no
 * state between calls. Nothing here reports an error text: a failure shows as a fallback path, an
 * empty optional or false.
 */
#include "UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "AppOptions.h"
#include "core/IniSettings.h"

namespace skylance::app {

namespace {

constexpr const char* Section = "Skylance";
constexpr const char* LanguageKey = "Language";

}  // namespace

QString UserConfigFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QString PrepareUserSettingsFile(const QString& configFolder, const QString& installedDefaults) {
  if (configFolder.isEmpty()) return installedDefaults;
  const QString folder = QDir(configFolder).filePath(QStringLiteral("skylance"));
  const QString file = QDir(folder).filePath(QStringLiteral("skylance.ini"));
  // A file that is already there is never seeded again, so the user's values survive.
  if (QFileInfo(file).isFile()) return file;
  if (!QDir().mkpath(folder)) return installedDefaults;
  if (QFileInfo(installedDefaults).isFile()) {
    if (!QFile::copy(installedDefaults, file)) return installedDefaults;
  } else {
    // With no defaults to copy, opening for writing is what creates the file.
    QFile empty(file);
    if (!empty.open(QIODevice::WriteOnly)) return installedDefaults;
  }
  // A copy of a read-only installed file is read-only too.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  return file;
}

std::optional<int32_t> RememberedLanguage(const QString& settingsFile) {
  const auto text = IniReadValue(settingsFile, QString::fromLatin1(Section), QString::fromLatin1(LanguageKey));
  if (!text) return std::nullopt;
  bool ok = false;
  const int value = text->trimmed().toInt(&ok);
  // Text such as "12x" fails in toInt; that and an unknown number count as nothing remembered.
  if (!ok || !IsKnownLanguage(value)) return std::nullopt;
  return value;
}

bool RememberLanguage(const QString& settingsFile, int32_t languageId) {
  return IniWriteValue(settingsFile, QString::fromLatin1(Section), QString::fromLatin1(LanguageKey),
                       QString::number(languageId));
}

}  // namespace skylance::app
