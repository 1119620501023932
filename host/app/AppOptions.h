#pragma once
// The command line of skylance:
//
//   skylance [options] [PROJECT.skyshow]
//     --no-window  --lang LCID  --time-format N  --play FROM:TO:STEP
//     --camera-track FILE  --save FILE  --screenshot FILE  --size WxH

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Host.h"

namespace skylance::app {

struct AppOptions {
  bool NoWindow = false;
  int32_t LanguageId = 0;               // the option's, else the system locale's
  bool LanguageGiven = false;           // --lang was given: it wins over the remembered choice
  std::optional<int> TimeFormat;        // 0..6
  std::optional<PlaySpec> Play;
  QString CameraTrackFile;              // "-": standard output
  QString SaveFile;
  QString ScreenshotFile;
  QSize WindowSize;                     // --size; invalid: the usual size
  QString ProjectFile;                  // empty: a new show
  bool ShowHelp = false;

  // The program ends by itself once the batch work is done.
  bool IsBatch() const { return NoWindow || Play || !SaveFile.isEmpty() || !ScreenshotFile.isEmpty(); }
};

// 1049 when the system locale is Russian, else 1033.
int32_t SystemLanguageId();

// The languages of the user interface: 1049 Russian, 1033 English.
bool IsKnownLanguage(int64_t languageId);

// Parses arguments (the program name first). False with a one-line message
// in error on anything out of place; no output of its own.
bool ParseAppOptions(const QStringList& arguments, AppOptions& options, QString* error);

// The usage text for --help.
QString AppUsage();

// Whether the offscreen platform must be used: no window wanted, a screenshot
// wanted, or nothing to show windows on.
bool NeedsOffscreenPlatform(const AppOptions& options, bool platformSet, bool displayAvailable);

}  // namespace skylance::app
