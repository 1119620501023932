#include "AppRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <unistd.h>
#endif

#include "AppTexts.h"
#include "MainWindow.h"
#include "TimeLinePanel.h"
#include "UserSettings.h"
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

namespace {

// Qt's own texts (Yes/No, the file and colour dialogs) in the interface language.
void InstallQtTranslation(int32_t languageId) {
  if (languageId != LanguageRussian) return;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

// Progress of a long batch play on a terminal: one line, rewritten in place.
class PlayProgress {
 public:
  explicit PlayProgress(const PlaySpec& play) : play_(play), shown_(IsTerminal()) { clock_.start(); }
  void Step(int32_t t) {
    ++steps_;
    if (!shown_ || clock_.elapsed() - lastShown_ < 200) return;
    lastShown_ = clock_.elapsed();
    const double span = std::max(1.0, double(play_.To) - double(play_.From));
    const int percent = int(std::clamp((double(t) - double(play_.From)) / span * 100.0, 0.0, 100.0));
    const QByteArray line = QStringLiteral("\rskylance: playing %1 of %2 (%3%)")
                                .arg(TimeText(t), TimeText(play_.To))
                                .arg(percent)
                                .toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    dirty_ = true;
  }
  void Finish(qint64 poses, const QString& track) {
    if (dirty_) std::fputs("\r\033[K", stderr);
    QString summary = QStringLiteral("played %1 to %2 in %3 steps (%4 ms)")
                          .arg(TimeText(play_.From), TimeText(play_.To))
                          .arg(steps_)
                          .arg(clock_.elapsed());
    if (!track.isEmpty())
      summary += QStringLiteral("; %1 camera poses written to %2")
                     .arg(poses)
                     .arg(track == QStringLiteral("-") ? QStringLiteral("standard output") : QDir::toNativeSeparators(track));
    PrintMessage(summary);
  }

 private:
  static bool IsTerminal() {
#ifdef Q_OS_UNIX
    return ::isatty(2) == 1;
#else
    return false;
#endif
  }
  static QString TimeText(int32_t ms) { return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 3); }

  PlaySpec play_;
  bool shown_;
  bool dirty_ = false;
  qint64 steps_ = 0;
  qint64 lastShown_ = -1000;
  QElapsedTimer clock_;
};

QString ScreenshotFormat(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg")) return QStringLiteral("JPEG");
  if (suffix == QStringLiteral("png")) return QStringLiteral("PNG");
  return QString();
}

}  // namespace

int RunApplication(const AppOptions& options, const QString& rootFolder) {
  QString error;
  if (!options.ScreenshotFile.isEmpty() && ScreenshotFormat(options.ScreenshotFile).isEmpty()) {
    PrintMessage(QStringLiteral("%1: a screenshot is written as PNG (.png) or JPEG (.jpg, .jpeg); the file name says which")
                     .arg(QDir::toNativeSeparators(options.ScreenshotFile)));
    return ExitFailure;
  }

  HostOptions hostOptions;
  hostOptions.Mode = options.NoWindow ? HostModeNoWindow : 0;
  hostOptions.RootFolder = rootFolder;
  hostOptions.SettingsFile =
      PrepareUserSettingsFile(UserConfigFolder(), QDir(rootFolder).filePath(QStringLiteral("skylance.ini")));
  // The option wins, then the language chosen in the menu last time, then the system's.
  hostOptions.LanguageId = options.LanguageId;
  if (!options.LanguageGiven)
    if (const auto remembered = RememberedLanguage(hostOptions.SettingsFile)) hostOptions.LanguageId = *remembered;
  InstallQtTranslation(hostOptions.LanguageId);
  Host host(hostOptions);

  // Declared after the host: the window goes first and shuts the host down
  // while the plug-ins' forms still sit in its docks.
  std::unique_ptr<MainWindow> window;
  if (!options.NoWindow) window = std::make_unique<MainWindow>(host, hostOptions.LanguageId);
  if (window && options.WindowSize.isValid())
    window->resize(options.WindowSize);
  else if (window && window->screen())
    window->RestoreWindowGeometry(window->screen()->availableGeometry());

  // Each plug-in that did not load is named once, with the reason. The editor
  // goes on without it; a batch run would do less than it was asked, and
  // stops before it writes anything.
  const QStringList pluginProblems = host.LoadPlugins();
  for (const QString& problem : pluginProblems) PrintMessage(problem);
  if (options.IsBatch() && !pluginProblems.isEmpty()) return ExitFailure;

  QString startError;
  if (!options.ProjectFile.isEmpty()) {
    QStringList warnings;
    if (host.LoadProject(options.ProjectFile, &error, &warnings)) {
      // A batch run has no one to answer a dialog: its warnings go to standard error.
      if (window) window->ReportLoaded(options.ProjectFile, options.IsBatch() ? QStringList() : warnings);
      for (const QString& warning : warnings) PrintMessage(warning);
    } else {
      if (error.isEmpty()) error = QStringLiteral("%1: cannot open the show").arg(options.ProjectFile);
      PrintMessage(error);
      // A batch run stops here; a person gets the window with an empty show
      // and the reason (also when started by a launcher whose output goes nowhere).
      if (options.IsBatch()) return ExitFailure;
      startError = error;
      host.NewProject();
    }
  } else {
    host.NewProject();
  }
  // After the show's own status: the missing plug-in stays in view.
  if (window) window->ReportPluginProblems(pluginProblems);

  // Opened only now: a show that cannot be read leaves no track behind.
  CameraTrackWriter track;
  qint64 poses = 0;
  const bool tracking = !options.CameraTrackFile.isEmpty();
  if (tracking) {
    if (!track.Open(options.CameraTrackFile, &error)) {
      PrintMessage(error);
      return ExitFailure;
    }
    host.SetCameraTrackSink([&track, &poses](int32_t timeMs, const CameraPose& pose) {
      track.Write(timeMs, pose);
      ++poses;
    });
  }

  // The saved style comes first: plug-ins read the style's colours (the grid
  // colour of their plans) when the system is initialized.
  if (window) window->RestoreStyle();
  host.SystemInitialized();
  // The plug-ins' docks exist now.
  if (window) window->RestoreDockLayout();

  if (options.TimeFormat) {
    host.editor().SetTimeFormat(uint8_t(*options.TimeFormat));
    if (window) window->TimeLine()->SyncFromEditor();
  }
  if (window) {
    window->MarkUnmodified();
    if (!startError.isEmpty()) window->ReportStartError(startError);
  }

  if (options.Play) {
    PlayProgress progress(*options.Play);
    if (!host.RunPlay(*options.Play, &error, [&progress](int32_t t) { progress.Step(t); })) {
      PrintMessage(error);
      return ExitFailure;
    }
    progress.Finish(poses, options.CameraTrackFile);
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
    if (image.isNull() || !image.save(options.ScreenshotFile, ScreenshotFormat(options.ScreenshotFile).toLatin1().constData())) {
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
