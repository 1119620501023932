#pragma once
// A host stand-in with the real plug-in, either on the staged layout itself or
// on a private copy of it that a test may change (descriptor, language files).

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/Host.h"

struct HarnessOptions {
  int32_t mode = 0;
  int32_t language = 1049;
  bool refuseWindows = false;
  bool privateRoot = false;  // copy the staged plug-in into a temporary root
  // The user's settings file; empty: a private copy of the installation's,
  // so that no test changes the staged layout or another test's start.
  QString settingsFile;
};

class HostHarness {
 public:
  explicit HostHarness(const HarnessOptions& options = {});
  ~HostHarness();

  skylance::Host& host() { return *host_; }
  QString root() const { return root_; }
  QString settingsFile() const { return host_->SettingsFileName(); }

  // Loads the plug-ins; the messages of what went wrong.
  QStringList Load();
  // Loads and raises the system-initialized event.
  void Start();

  // Counts the messages the plug-in sends to the host camera.
  int getCameraCount() const { return *getCamera_; }
  int setCameraCount() const { return *setCamera_; }

  skylance::PluginWindow* pluginWindow();
  QWidget* pluginForm();

 private:
  QTemporaryDir temp_;
  QString root_;
  std::unique_ptr<skylance::Host> host_;
  std::shared_ptr<int> getCamera_ = std::make_shared<int>(0);
  std::shared_ptr<int> setCamera_ = std::make_shared<int>(0);
};

// A show file with the given "CameraActions" keys, written into dir.
QString WriteShow(const QString& dir, const QString& name, const QString& cameraActionsJson);
