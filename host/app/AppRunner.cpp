#include "AppRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <memory>

#include "MainWindow.h"
#include "TimeLinePanel.h"
#include "core/Camera.h"

namespace skylance::app {

QString DefaultRootFolder() {
  QDir dir(QCoreApplication::applicationDirPath());
  dir.cdUp();
  return dir.absolutePath() + QLatin1Char('/');
}

void PrintMessage(const QString& text) {
  const QByteArray line = QStringLiteral("skylance: %1\n").arg(text).toLocal8Bit();
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fflush(stderr);
}

int RunApplication(const AppOptions& options, const QString& rootFolder) {
  QString error;
  // Opened first: a track that cannot be written is a failure before any work.
  CameraTrackWriter track;
  const bool tracking = !options.CameraTrackFile.isEmpty();
  if (tracking && !track.Open(options.CameraTrackFile, &error)) {
    PrintMessage(error);
    return ExitFailure;
  }

  HostOptions hostOptions;
  hostOptions.Mode = options.NoWindow ? HostModeNoWindow : 0;
  hostOptions.LanguageId = options.LanguageId;
  hostOptions.RootFolder = rootFolder;
  Host host(hostOptions);
  if (tracking) host.SetCameraTrackSink([&track](int32_t timeMs, const CameraPose& pose) { track.Write(timeMs, pose); });

  // Declared after the host: the window goes first and shuts the host down
  // while the plug-ins' forms still sit in its docks.
  std::unique_ptr<MainWindow> window;
  if (!options.NoWindow) window = std::make_unique<MainWindow>(host, options.LanguageId);

  for (const QString& problem : host.LoadPlugins()) {
    PrintMessage(problem);
    if (window) window->ShowStatus(problem);
  }

  if (!options.ProjectFile.isEmpty()) {
    QStringList warnings;
    if (!host.LoadProject(options.ProjectFile, &error, &warnings)) {
      PrintMessage(error.isEmpty() ? QStringLiteral("%1: cannot open the show").arg(options.ProjectFile) : error);
      return ExitFailure;
    }
    if (window) window->ReportLoaded(options.ProjectFile, warnings);
    for (const QString& warning : warnings) PrintMessage(warning);
  } else {
    host.NewProject();
  }

  host.SystemInitialized();
  if (window) window->RestoreStyle();

  if (options.TimeFormat) {
    host.editor().SetTimeFormat(uint8_t(*options.TimeFormat));
    if (window) window->TimeLine()->SyncFromEditor();
  }

  if (options.Play && !host.RunPlay(*options.Play, &error)) {
    PrintMessage(error);
    return ExitFailure;
  }

  if (!options.SaveFile.isEmpty()) {
    const bool saved = window ? window->SaveProject(options.SaveFile, &error) : host.SaveProject(options.SaveFile, &error);
    if (!saved) {
      PrintMessage(error);
      return ExitFailure;
    }
  }

  if (!options.ScreenshotFile.isEmpty()) {
    window->show();
    const QImage image = window->Render();
    if (image.isNull() || !image.save(options.ScreenshotFile, "PNG")) {
      PrintMessage(QStringLiteral("%1: cannot write the screenshot").arg(QDir::toNativeSeparators(options.ScreenshotFile)));
      return ExitFailure;
    }
  }

  int status = ExitOk;
  if (!options.IsBatch()) {
    window->show();
    status = QApplication::exec();
  }
  window.reset();
  host.Shutdown();
  if (tracking && !track.Close(&error)) {
    PrintMessage(error);
    return ExitFailure;
  }
  return status;
}

}  // namespace skylance::app
