// Descriptor and settings files, the library name rule of the language mask,
// and the language manager's choice of texts.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

#include "frame/BasePluginClasses.h"
#include "utils/IniFiles.h"
#include "utils/LangManager.h"

namespace {

void WriteFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

TEST(LibraryBaseName, DropsTheExtension) {
  const struct {
    const char* value;
    const char* base;
  } cases[] = {
      {"lumivex.so", "lumivex"}, {"lumivex.dll", "lumivex"}, {"a.dll", "a"},
      {".dll", ""},              {"abc", ""},                {"", ""},
      {"my.plugin.dll", "my.plugin"}, {"libname", "lib"},
  };
  for (const auto& c : cases) EXPECT_EQ(LibraryBaseName(QString::fromUtf8(c.value)), QString::fromUtf8(c.base)) << c.value;
}

TEST(IniFile, ReadsTheFileAtEveryAccessWithoutRegardToCase) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/plugin.ini";
  WriteFile(path, "[Plugin]\nLibrary=lumivex.so\nCount=12\nHex=$1F\nBad=x1\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("plugin", "library", "none"), "lumivex.so");
  EXPECT_EQ(ini.ReadInteger("PLUGIN", "count", 0), 12);
  EXPECT_EQ(ini.ReadInteger("plugin", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("plugin", "bad", -7), -7);
  EXPECT_EQ(ini.ReadString("plugin", "absent", "def"), "def");

  WriteFile(path, "[plugin]\nlibrary=other.so\n");
  EXPECT_EQ(ini.ReadString("plugin", "library", "none"), "other.so");
}

TEST(IniFile, MissingFileGivesDefaults) {
  TIniFile ini("/nonexistent/folder/file.ini");
  EXPECT_EQ(ini.ReadString("plugin", "library", "d"), "d");
  EXPECT_FALSE(ini.SectionExists("plugin"));
}

class LanguageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LangManager().Reset();
    LangManager().SetDefaultLanguageID(LANG_RUSSIAN);
    LangManager().RegisterConstant("WINDOW_CAPTION", QString::fromUtf8("Управление камерой"));
    WriteFile(dir.path() + "/lumivex.en.lng",
              "[Info]\nLangID=1033\n[Constants]\nWINDOW_CAPTION=Camera control\n"
              "[TestForm]\nAction4.Caption=Add action\nAction4.Hint=Adds an action\nList.Columns[1].Caption=Duration\n");
    WriteFile(dir.path() + "/other.de.lng", "[Info]\nLangID=1031\n[Constants]\nWINDOW_CAPTION=Kamera\n");
    WriteFile(dir.path() + "/lumivex.broken.lng", "no info section at all\n");
  }
  void TearDown() override { LangManager().Reset(); }
  QTemporaryDir dir;
};

TEST_F(LanguageManagerTest, ScansOnlyFilesMatchingTheMaskAndNamingALanguage) {
  EXPECT_EQ(LangManager().ScanForLangFiles(dir.path(), "lumivex*.lng", false), 1);
  EXPECT_EQ(LangManager().LanguageIDs(), (QList<int32_t>{LANG_RUSSIAN, LANG_ENGLISH}));
}

TEST_F(LanguageManagerTest, ConstantsFollowTheCurrentLanguage) {
  LangManager().ScanForLangFiles(dir.path(), "lumivex*.lng", false);
  EXPECT_EQ(LangManager().ConstantValue("WINDOW_CAPTION"), QString::fromUtf8("Управление камерой"));
  LangManager().SetLanguageID(LANG_ENGLISH);
  EXPECT_EQ(LangManager().ConstantValue("WINDOW_CAPTION"), "Camera control");
  // German has no file of this plug-in: the built-in texts stay.
  LangManager().SetLanguageID(1031);
  EXPECT_EQ(LangManager().LanguageID(), LANG_RUSSIAN);
  EXPECT_EQ(LangManager().ConstantValue("WINDOW_CAPTION"), QString::fromUtf8("Управление камерой"));
  EXPECT_THROW(LangManager().ConstantValue("NO_SUCH_CONSTANT"), ELangError);
}

TEST_F(LanguageManagerTest, ControllerTranslatesAndRestoresTheForm) {
  LangManager().ScanForLangFiles(dir.path(), "lumivex*.lng", false);
  QWidget form;
  form.setObjectName("TestForm");
  auto* action = new QAction(QString::fromUtf8("Добавить действие"), &form);
  action->setObjectName("Action4");
  auto* list = new QTreeWidget(&form);
  list->setObjectName("List");
  list->setHeaderLabels({QString::fromUtf8("Время"), QString::fromUtf8("Длительность")});
  auto* controller = new TLanguageController(&form, "TestForm");
  LangManager().SetLanguageID(LANG_ENGLISH);
  EXPECT_EQ(action->text(), "Add action");
  EXPECT_EQ(action->toolTip(), "Adds an action");
  EXPECT_EQ(list->headerItem()->text(1), "Duration");
  EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("Время"));
  LangManager().SetLanguageID(LANG_RUSSIAN);
  EXPECT_EQ(action->text(), QString::fromUtf8("Добавить действие"));
  EXPECT_EQ(list->headerItem()->text(1), QString::fromUtf8("Длительность"));
  (void)controller;
}

}  // namespace
