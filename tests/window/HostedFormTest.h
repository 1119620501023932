#pragma once
// The plug-in window against the in-process host (no library loading): a host
// rooted in /tmp/ with the editor's time format 2, handed to the plug-in as its
// root. Fixtures derive from it, add their own set-up after the base's and
// create the window with CreateForm when their host state is ready.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/Host.h"
#include "hostaccess/HostAccess.h"
#include "scenario/PluginForm.h"

class HostedFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skylance::HostOptions options;
    options.RootFolder = "/tmp/";
    // The window remembers its view options there: every test starts afresh.
    options.SettingsFile = settingsDir.filePath("skylance.ini");
    host = std::make_unique<skylance::Host>(options);
    SetRootSystem(&host->system());
    host->editor().SetTimeFormat(2);
  }
  void TearDown() override {
    form.reset();
    SetRootSystem(nullptr);
  }
  void CreateForm() { form.reset(TPluginForm::Create()); }

  QTemporaryDir settingsDir;
  std::unique_ptr<skylance::Host> host;
  std::unique_ptr<TPluginForm> form;
};
