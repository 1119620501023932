#include "AppRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <unistd.h>
#endif

#include "MainWindow.h"
#include "TimeLinePanel.h"
#include "core/Camera.h"

namespace skylance::app {

QString DefaultRootFolder() {
  QDir dir(QCoreApplication::applicationDirPath());
  dir.cdUp();
  return dir.absolutePath() + QLatin1Char('/');
}

namespace {

#ifdef Q_OS_UNIX
int signalPipe[2] = {-1, -1};

void OnQuitSignal(int) {
  const char byte = 1;
  // Only write(2) is safe here; the event loop does the rest.
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Ctrl+C or a polite kill ends the event loop, so the plug-ins are finalized
// and a camera track is complete.
class QuitOnSignal {
 public:
  QuitOnSignal() {
    if (::pipe(signalPipe) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
      char byte = 0;
      [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
      QApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~QuitOnSignal() {
    if (!notifier_) return;
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    notifier_.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
  }
  QuitOnSignal(const QuitOnSignal&) = delete;
  QuitOnSignal& operator=(const QuitOnSignal&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction oldInt_ = {};
  struct sigaction oldTerm_ = {};
};
#else
struct QuitOnSignal {};
#endif

}  // namespace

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
    QuitOnSignal quitOnSignal;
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
