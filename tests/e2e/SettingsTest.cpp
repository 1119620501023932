// The plug-in's colour setting in the host, and the host's visual style
// reaching the plug-in's window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QWidget>

#include "HostHarness.h"
#include "SettingsDialog.h"

namespace {

// Checks that the plug-in's grid colour gets into the host's colour registry and that a style file
// set in the host reaches the plug-in's form. The colour tests look the entry up by section and
// identifier; the style tests write a small .qss file, set its name and read the form's style
// sheet back. Start order matters: tests that call Load and SystemInitialized separately examine
// the state between the two, the others use Start.
const QString kPlanSection = QString::fromUtf8("План размещения");

// Matches on Section and Ident, not on Caption, which changes with the language. The English test
// uses the same Russian section text, so Section has to stay untranslated.
const skylance::RegisteredColor* FindGridColor(skylance::Host& host) {
  for (const auto& c : host.styles().RegisteredColors())
    if (c.Section == kPlanSection && c.Ident == "DefaultGridColor") return &c;
  return nullptr;
}

// Finds the form only while it has no parent; once it is embedded, the tests go through
// pluginForm() instead.
QWidget* TopLevelPluginForm() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "PluginForm") return w;
  return nullptr;
}

// The file is closed when f goes out of scope, so the text is on disk before the caller uses the
// path. The tests recognise this style by #0a0b0c.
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

// The settings dialog of an English host: every row, the plug-in's included,
// and every hint in it are English.
TEST(PluginSettings, InEnglishEverySettingsRowAndHintIsEnglish) {
  HarnessOptions o;
  o.language = 1033;
  HostHarness h(o);
  h.Start();
  const skylance::RegisteredColor* grid = FindGridColor(h.host());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Caption, QStringLiteral("Grid colour"));

  skylance::app::SettingsDialog dialog(h.host(), 1033);
  QStringList texts{dialog.windowTitle()};
  auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("colorList"));
  ASSERT_NE(list, nullptr);
  // Without this count an empty or partly filled list would pass the language check below.
  ASSERT_EQ(list->topLevelItemCount(), int(h.host().styles().RegisteredColors().size()));
  for (int row = 0; row < list->topLevelItemCount(); ++row)
    for (int column = 0; column < list->columnCount(); ++column)
      texts << list->topLevelItem(row)->text(column) << list->topLevelItem(row)->toolTip(column);
  for (int column = 0; column < list->columnCount(); ++column)
    texts << list->headerItem()->text(column) << list->headerItem()->toolTip(column);
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    texts << w->toolTip();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
  }
  // Proves that the plug-in's row was among the collected texts.
  EXPECT_TRUE(texts.contains(QStringLiteral("Grid colour")));
  // One letter from U+0400 to U+04FF is enough to fail a text; empty hints pass.
  static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  for (const QString& text : texts) EXPECT_FALSE(text.contains(cyrillic)) << text.toStdString();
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
  // A valid style goes first, so that there is a sheet for the rejected file to leave in place.
  h.host().styles().SetStyleFileName(WriteStyle(dir.path()));
  QFile bad(dir.path() + "/bad.qss");
  bad.open(QIODevice::WriteOnly);
  bad.write("QWidget { color: red; }\n");
  // Closed explicitly because bad is still in scope when the host reads the file; unflushed text
  // could be missed.
  bad.close();
  h.host().styles().SetStyleFileName(dir.path() + "/bad.qss");
  ASSERT_NE(h.pluginForm(), nullptr);
  EXPECT_TRUE(h.pluginForm()->styleSheet().contains("#0a0b0c"));
}

}  // namespace
