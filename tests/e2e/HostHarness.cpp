/*
 * Sets up a plug-in host for one test, rooted in the staged layout or in a temporary copy of it,
 * and counts the camera events that reach the host. Construction creates the host and its
 * subscriptions but loads nothing; Load brings in the plug-ins, and Start then raises the
 * initialized event.
 */
#include "HostHarness.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include "host/EventsConst.h"

namespace {

void CopyStagedPlugin(const QString& to) {
  const QString stage = QStringLiteral(LUMIVEX_STAGE_DIR);
  // QFile::copy doesn't create folders, so both must exist first.
  QDir().mkpath(to + "/plugins/lumivex");
  QDir().mkpath(to + "/locales");
  QFile::copy(stage + "/plugins/lumivex/lumivex.so", to + "/plugins/lumivex/lumivex.so");
  QFile::copy(stage + "/plugins/lumivex/lumivex.ini", to + "/plugins/lumivex/lumivex.ini");
  for (const QString& lng : QDir(stage + "/locales").entryList({"*.lng"}))
    QFile::copy(stage + "/locales/" + lng, to + "/locales/" + lng);
}

}  // namespace

HostHarness::HostHarness(const HarnessOptions& options) {
  if (options.privateRoot) {
    // The slash matters: file names are appended directly, as in root_ + "skylance.ini".
    root_ = temp_.path() + "/";
    CopyStagedPlugin(temp_.path());
  } else {
    root_ = QStringLiteral(LUMIVEX_STAGE_DIR) + "/";
  }
  skylance::HostOptions hostOptions;
  hostOptions.Mode = options.mode;
  hostOptions.LanguageId = options.language;
  hostOptions.RootFolder = root_;
  hostOptions.SettingsFile = options.settingsFile;
  if (hostOptions.SettingsFile.isEmpty()) {
    // A private root holds no skylance.ini, as CopyStagedPlugin brings none; the path then names a
    // file that doesn't exist yet.
    hostOptions.SettingsFile = temp_.path() + "/user-skylance.ini";
    // As the host prepares it: a copy of the installation's file, where there is one.
    if (QFile::copy(root_ + "skylance.ini", hostOptions.SettingsFile))
      QFile::setPermissions(hostOptions.SettingsFile, QFile::ReadOwner | QFile::WriteOwner);
  }
  host_ = std::make_unique<skylance::Host>(hostOptions);
  host_->windows().SetRefuseWindows(options.refuseWindows);
  // The handlers capture shared pointers by value, not this, so the counters live as long as the
  // handlers do.
  auto getCamera = getCamera_;
  auto setCamera = setCamera_;
  host_->events().SubscribeHost(evGetCamera, [getCamera](const TGUID&, void*) { ++*getCamera; });
  host_->events().SubscribeHost(evSetCamera, [setCamera](const TGUID&, void*) { ++*setCamera; });
}

// Ends the host while the temporary folder and the harness's other members still exist.
HostHarness::~HostHarness() { host_.reset(); }

QStringList HostHarness::Load() { return host_->LoadPlugins(); }

void HostHarness::Start() {
  Load();
  host_->SystemInitialized();
}

skylance::PluginWindow* HostHarness::pluginWindow() { return host_->windows().FindWindow("lumivex"); }

// Null without a plug-in window, or when its container has no descendant named "PluginForm".
QWidget* HostHarness::pluginForm() {
  skylance::PluginWindow* window = pluginWindow();
  return window ? window->Container()->findChild<QWidget*>("PluginForm") : nullptr;
}

// The JSON goes in verbatim, so it must be a complete value such as {"Count": 0}; an existing file
// of that name is overwritten.
QString WriteShow(const QString& dir, const QString& name, const QString& cameraActionsJson) {
  const QString path = dir + "/" + name;
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(QStringLiteral("{\"site\": {\"size\": 200}, \"data\": {\"CameraActions\": %1}}")
                 .arg(cameraActionsJson)
                 .toUtf8());
  return path;
}
