#pragma once
// One run of the host: plug-ins, project, batch work, then the window or exit.

#include <QString>

#include "AppOptions.h"

namespace skylance::app {

enum ExitStatus : int { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// The installation folder: the parent of the executable's folder.
QString DefaultRootFolder();

// Needs a QApplication. Messages go to standard error; standard output only
// carries a camera track written to "-".
int RunApplication(const AppOptions& options, const QString& rootFolder);

// A message line on standard error, prefixed with the program's name.
void PrintMessage(const QString& text);

}  // namespace skylance::app
