#pragma once
// Where the host keeps its settings: a file of the user's own (the user's
// configuration folder), seeded from the installation's defaults the first
// time, so that an installation folder that cannot be written is no problem.

#include <QString>
#include <cstdint>
#include <optional>

namespace skylance::app {

// <configuration folder>/skylance/skylance.ini, created from installedDefaults
// when missing. The installation's file itself when no folder of the user's
// can be written.
QString PrepareUserSettingsFile(const QString& configFolder, const QString& installedDefaults);

// The user's configuration folder ($XDG_CONFIG_HOME, ~/.config and the like).
QString UserConfigFolder();

// The interface language remembered in the settings, when it is one of ours.
std::optional<int32_t> RememberedLanguage(const QString& settingsFile);
bool RememberLanguage(const QString& settingsFile, int32_t languageId);

}  // namespace skylance::app
