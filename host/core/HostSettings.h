#pragma once
// The host's own behaviour settings in the host settings file (section
// "Skylance"), and the answer to the plug-ins' move query that one of them
// decides.

#include <QString>

namespace skylance {

inline constexpr const char* HostSettingsSection = "Skylance";
// "1": shells may not be moved on a plug-in's plan while the show plays
// (unless the plug-in is told otherwise by the edit mode); "0": they may.
inline constexpr const char* RefuseMovesWhilePlayingKey = "RefuseMovesWhilePlaying";
inline constexpr bool RefuseMovesWhilePlayingDefault = true;

// The stored value; a missing file or key, or a value that is neither a
// number nor true/false, gives the default.
bool ReadRefuseMovesWhilePlaying(const QString& settingsFile);
bool WriteRefuseMovesWhilePlaying(const QString& settingsFile, bool refuse, QString* error = nullptr);
// The same rule for a value as written in the file.
bool ParseSwitchValue(const QString& text, bool fallback);

// Whether the host refuses a move asked for by the move query: only while the
// show plays and the setting asks for it. The host then sets the sender's
// Boolean; otherwise it leaves the sender's value alone.
bool HostRefusesMove(bool playing, bool refuseWhilePlaying);

}  // namespace skylance
