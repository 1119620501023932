// skylance: the show editor that hosts the plug-ins.

#include <QApplication>
#include <cstdio>
#include <exception>

#include "AppOptions.h"
#include "AppRunner.h"

using namespace skylance::app;

namespace {

QtMessageHandler previousHandler = nullptr;

// Platform notices that tell a user nothing and that they can do nothing
// about stay out of the program's messages.
bool IsNoise(const QString& message) {
  return message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
         message.contains(QLatin1String("runtime directory"));
}

void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg && type != QtCriticalMsg && IsNoise(message)) return;
  if (previousHandler) {
    previousHandler(type, context, message);
    return;
  }
  const QByteArray line = (qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit();
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  previousHandler = qInstallMessageHandler(FilterQtMessages);
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  // Parsed before the application object exists: the platform depends on the options.
  AppOptions options;
  QString error;
  if (!ParseAppOptions(arguments, options, &error)) {
    PrintMessage(error);
    PrintMessage(QStringLiteral("try --help for the options"));
    return ExitUsage;
  }
  if (options.ShowHelp) {
    const QByteArray usage = AppUsage().toLocal8Bit();
    std::fwrite(usage.constData(), 1, size_t(usage.size()), stdout);
    return ExitOk;
  }

  const bool platformSet = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (NeedsOffscreenPlatform(options, platformSet, display)) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("skylance"));
  QApplication::setOrganizationName(QStringLiteral("Skylance"));
  // A plug-in's handler may throw through the host's Send: report it and fail
  // instead of ending without a word.
  try {
    return RunApplication(options, DefaultRootFolder());
  } catch (const std::exception& e) {
    PrintMessage(QStringLiteral("unexpected error: %1").arg(QString::fromLocal8Bit(e.what())));
  } catch (...) {
    PrintMessage(QStringLiteral("unexpected error"));
  }
  return ExitFailure;
}
