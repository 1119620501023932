// The plug-in's colour setting in the host, and the host's visual style
// reaching the plug-in's window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QWidget>

#include "HostHarness.h"

namespace {

const QString kPlanSection = QString::fromUtf8("План размещения");

const skylance::RegisteredColor* FindGridColor(skylance::Host& host) {
  for (const auto& c : host.styles().RegisteredColors())
    if (c.Section == kPlanSection && c.Ident == "DefaultGridColor") return &c;
  return nullptr;
}

QWidget* TopLevelPluginForm() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "PluginForm") return w;
  return nullptr;
}

QString WriteStyle(const QString& dir) {
  const QString path = dir + "/night.qss";
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("/* Style: Night\n   Grid: #102030\n*/\nQWidget { background: #0a0b0c; }\n");
  return path;
}

TEST(PluginSettings, GridColourIsRegisteredAtTheSystemInitializedEvent) {
  HostHarness h;
  h.Load();
  EXPECT_EQ(FindGridColor(h.host()), nullptr);
  h.host().SystemInitialized();
  const skylance::RegisteredColor* grid = FindGridColor(h.host());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Caption, QString::fromUtf8("Цвет координатной сетки"));
  EXPECT_FALSE(IsSystemColor(grid->Default)) << "the default is an RGB value";
}

TEST(PluginSettings, WindowlessPlugInRegistersNoColour) {
  HarnessOptions o;
  o.mode = HostModeNoWindow;
  HostHarness h(o);
  h.Start();
  EXPECT_EQ(FindGridColor(h.host()), nullptr);
}

TEST(PluginStyles, StyleBeforeTheSystemStartAppliesWithoutEmbedding) {
  HostHarness h;
  h.Load();
  QTemporaryDir dir;
  h.host().styles().SetStyleFileName(WriteStyle(dir.path()));
  QWidget* form = TopLevelPluginForm();
  ASSERT_NE(form, nullptr) << "not embedded yet: the form is still a window of its own";
  EXPECT_TRUE(form->styleSheet().contains("#0a0b0c"));

  h.host().SystemInitialized();
  ASSERT_NE(h.pluginForm(), nullptr);
  h.host().styles().SetStyleFileName(QString());  // back to the system look
  EXPECT_TRUE(h.pluginForm()->styleSheet().isEmpty());
}

TEST(PluginStyles, InvalidStyleFileChangesNothing) {
  HostHarness h;
  h.Start();
  QTemporaryDir dir;
  h.host().styles().SetStyleFileName(WriteStyle(dir.path()));
  QFile bad(dir.path() + "/bad.qss");
  bad.open(QIODevice::WriteOnly);
  bad.write("QWidget { color: red; }\n");
  bad.close();
  h.host().styles().SetStyleFileName(dir.path() + "/bad.qss");
  ASSERT_NE(h.pluginForm(), nullptr);
  EXPECT_TRUE(h.pluginForm()->styleSheet().contains("#0a0b0c"));
}

}  // namespace
