// Descriptor and settings files, the library name rule of the language mask,
// and the language manager's choice of texts.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

#include "../host/IniCases.h"
#include "frame/BasePluginClasses.h"
#include "utils/IniFiles.h"
#include "utils/LangManager.h"

namespace {

// The file is closed, and so flushed, when f goes out of scope, so a reader opened after the call
// sees the whole content. Truncate makes a second call on the same path replace the text. A failed
// ASSERT_TRUE only leaves this helper; the calling test runs on.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

// The rule does not look for a dot: apart from a ".so" ending, the last four characters go,
// whatever they are. So "libname" gives "lib", and "abc", being shorter than four, gives an empty
// name.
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
  WriteFile(path, "[Plugin]\nLibrary=lumivex.so\nCount=12\nHex=$1F\nBad=1x\nQuoted=\"0x0409\"\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("plugin", "library", "none"), "lumivex.so");
  EXPECT_EQ(ini.ReadInteger("PLUGIN", "count", 0), 12);
  // A leading $ marks a hexadecimal number: 1 * 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger("plugin", "hex", 0), 31);
  // Text that is a number only in part gives the default, not the digits before the fault.
  EXPECT_EQ(ini.ReadInteger("plugin", "bad", -7), -7);
  EXPECT_EQ(ini.ReadInteger("plugin", "quoted", -7), 1033) << "the quotes go before the number is read";
  EXPECT_EQ(ini.ReadString("plugin", "absent", "def"), "def");

  // The same ini object stays in use while its file is replaced, so a reader that kept the first
  // text would still answer lumivex.so.
  WriteFile(path, "[plugin]\nlibrary=other.so\n");
  EXPECT_EQ(ini.ReadString("plugin", "library", "none"), "other.so");
}

TEST(IniFile, ReadsEveryCaseOfTheSharedTable) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/case.ini";
  // A default equal to no value in the table, so that a missing key can be told from one that is
  // present but empty.
  const QString absent = QStringLiteral("\x01absent");
  for (const ini_cases::Case& c : ini_cases::Cases()) {
    WriteFile(path, c.text);
    const TIniFile ini(path);
    const QString value = ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), absent);
    // This tests whether the optional holds a value, not whether the text is empty: a key present
    // with an empty value belongs in this branch and must also pass ValueExists.
    if (c.value) {
      EXPECT_EQ(value.toStdString(), *c.value) << c.name;
      EXPECT_TRUE(ini.ValueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key))) << c.name;
    } else {
      EXPECT_EQ(value, absent) << c.name;
    }
  }
}

TEST(IniFile, IntegersReadAsTheRunTimeReadsThem) {
  // Both sides are optionals, so refused text is told from a real 0. Quotes are refused here:
  // ReadInteger accepts a quoted number only because they are taken off before the conversion.
  for (const ini_cases::IntegerCase& c : ini_cases::IntegerCases())
    EXPECT_EQ(IniInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Written values read back as themselves, also where a read takes quotes and
// blanks off; the file keeps the byte-order mark and encoding it had.
TEST(IniFile, WritesReadBackAndKeepTheFilesEncoding) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/w.ini";
  // A read trims blanks and takes off one matching pair of quotes, so "quoted" or the padded text
  // written as it stands would come back changed. A lone quote and quotes inside the text survive
  // a read unaided.
  const char* values[] = {"\"quoted\"", "'single'", "  blanks  ", "\"", "plain", "a \"b\" c", ""};
  // The file does not exist yet; the first WriteString has to create it, and the later ones
  // replace the same key.
  TIniFile ini(path);
  for (const char* v : values) {
    ASSERT_TRUE(ini.WriteString("s", "k", QString::fromUtf8(v)));
    EXPECT_EQ(ini.ReadString("s", "k", "?").toStdString(), v);
  }
  const struct {
    const char* what;
    QByteArray before;
    // In the UTF-16 rows the [s] line, which the write does not touch, also goes from CR LF to LF:
    // a write puts LF ends in the whole file, while the mark and byte order stay.
    QByteArray after;
  } files[] = {
      {"UTF-8 without a mark", "[s]\nk=1\n", "[s]\nk=Я\n"},
      {"UTF-8 with a mark", "\xEF\xBB\xBF[s]\nk=1\n", "\xEF\xBB\xBF[s]\nk=Я\n"},
      {"UTF-16 LE", ini_cases::Utf16File(u"[s]\r\nk=1\r\n"), ini_cases::Utf16File(u"[s]\nk=Я\n")},
      {"UTF-16 BE", ini_cases::Utf16File(u"[s]\r\nk=1\r\n", true), ini_cases::Utf16File(u"[s]\nk=Я\n", true)},
  };
  for (const auto& f : files) {
    // One ini object serves all four files, so the encoding has to be found from the file at each
    // write and not remembered from the one before.
    WriteFile(path, f.before);
    ASSERT_TRUE(ini.WriteString("s", "k", QString::fromUtf8("Я"))) << f.what;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are compared, since reading through TIniFile would hide a lost mark or a
    // changed encoding. Hexadecimal keeps a mismatch readable.
    EXPECT_EQ(file.readAll().toHex(' ').toStdString(), f.after.toHex(' ').toStdString()) << f.what;
  }
}

TEST(IniFile, SectionKeysInFileOrderEachOnce) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/keys.ini";
  // Only b and a may be listed. ;c is a comment, =7 has an empty name, B repeats b, and e stands
  // in a second section of the same name, [S].
  WriteFile(path, "[s]\nb=1\n  a = \"2\"\n;c=3\n=7\nB=4\n[t]\nd=5\n[S]\ne=6\n");
  const TIniFile ini(path);
  // As the platform lists them: the first section of the name only, without
  // comments; a key repeated in another case once (the platform names it twice).
  EXPECT_EQ(ini.ReadSection("s"), (QStringList{"b", "a"}));
  const auto values = ini.ReadSectionValues("s");
  // An ASSERT, because the lines below index the list and must not run on a shorter one.
  ASSERT_EQ(values.size(), 2u);
  // The first b counts: its value stays 1 and is not replaced by the 4 of the later B.
  EXPECT_EQ(values[0].second, "1");
  EXPECT_EQ(values[1].second, "2");
  EXPECT_TRUE(ini.SectionExists("T"));
  EXPECT_FALSE(ini.SectionExists("c"));
}

TEST(IniFile, MissingFileGivesDefaults) {
  TIniFile ini("/nonexistent/folder/file.ini");
  EXPECT_EQ(ini.ReadString("plugin", "library", "d"), "d");
  EXPECT_FALSE(ini.SectionExists("plugin"));
}

// The language manager keeps its state between calls, so the fixture resets it before and after
// each test. Each test starts with Russian as default, one built-in constant and three files, of
// which only the English one is meant to be accepted by the mask lumivex*.lng.
class LanguageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LangManager().Reset();
    LangManager().SetDefaultLanguageID(LANG_RUSSIAN);
    LangManager().RegisterConstant("WINDOW_CAPTION", QString::fromUtf8("Управление камерой"));
    WriteFile(dir.path() + "/lumivex.en.lng",
              "[Info]\nLangID=1033\n[Constants]\nWINDOW_CAPTION=Camera control\n"
              "[TestForm]\nAction4.Caption=Add action\nAction4.Hint=Adds an action\nList.Columns[1].Caption=Duration\n");
    // A valid language file whose name does not fit the mask, so its German must not turn up.
    WriteFile(dir.path() + "/other.de.lng", "[Info]\nLangID=1031\n[Constants]\nWINDOW_CAPTION=Kamera\n");
    // This name fits the mask, but without a LangID the file names no language and is not counted.
    WriteFile(dir.path() + "/lumivex.broken.lng", "no info section at all\n");
  }
  void TearDown() override { LangManager().Reset(); }
  QTemporaryDir dir;
};

TEST_F(LanguageManagerTest, ScansOnlyFilesMatchingTheMaskAndNamingALanguage) {
  // The count covers languages found in files only; the default Russian is not in it, though
  // LanguageIDs lists it first.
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
  // An unknown number leads back to the default language and does not leave English, the one set
  // before, in force.
  EXPECT_EQ(LangManager().LanguageID(), LANG_RUSSIAN);
  EXPECT_EQ(LangManager().ConstantValue("WINDOW_CAPTION"), QString::fromUtf8("Управление камерой"));
  EXPECT_THROW(LangManager().ConstantValue("NO_SUCH_CONSTANT"), ELangError);
}

TEST_F(LanguageManagerTest, ControllerTranslatesAndRestoresTheForm) {
  LangManager().ScanForLangFiles(dir.path(), "lumivex*.lng", false);
  QWidget form;
  form.setObjectName("TestForm");
  auto* action = new QAction(QString::fromUtf8("Добавить действие"), &form);
  // Object names tie widgets to the file: the section is the name given to the controller, and
  // Action4.Caption sets the text of the child called Action4, Action4.Hint its tool tip.
  action->setObjectName("Action4");
  auto* list = new QTreeWidget(&form);
  list->setObjectName("List");
  list->setHeaderLabels({QString::fromUtf8("Время"), QString::fromUtf8("Длительность")});
  // Created after the widgets have their own texts, which must come back later. The test never
  // calls it again: each SetLanguageID reaches the form through it.
  auto* controller = new TLanguageController(&form, "TestForm");
  LangManager().SetLanguageID(LANG_ENGLISH);
  EXPECT_EQ(action->text(), "Add action");
  EXPECT_EQ(action->toolTip(), "Adds an action");
  // Column numbers count from 0, so Columns[1] is the second header; the first, which the file
  // does not name, keeps its text.
  EXPECT_EQ(list->headerItem()->text(1), "Duration");
  EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("Время"));
  // No file holds Russian texts here, so the form's original ones have to be restored.
  LangManager().SetLanguageID(LANG_RUSSIAN);
  EXPECT_EQ(action->text(), QString::fromUtf8("Добавить действие"));
  EXPECT_EQ(list->headerItem()->text(1), QString::fromUtf8("Длительность"));
  (void)controller;
}

TEST_F(LanguageManagerTest, OfTwoFilesOfOneLanguageTheFirstByNameCounts) {
  // Created in the opposite order of their names.
  WriteFile(dir.path() + "/lumivex.z.lng", "[Info]\nLangID=1033\n[Constants]\nWINDOW_CAPTION=Z\n");
  WriteFile(dir.path() + "/lumivex.a.lng", "[Info]\nLangID=1033\n[Constants]\nWINDOW_CAPTION=A\n");
  // Three files now claim 1033, with the one from SetUp, yet they count as one language. By name
  // the order is a, en, z, so the caption must be A, not Camera control or Z.
  EXPECT_EQ(LangManager().ScanForLangFiles(dir.path(), "lumivex*.lng", false), 1);
  LangManager().SetLanguageID(LANG_ENGLISH);
  EXPECT_EQ(LangManager().ConstantValue("WINDOW_CAPTION"), "A");
}

// Language files as people save them: in UTF-16 from Notepad, with quoted
// values, a hexadecimal language number, and a section repeated by hand (of
// which the first counts).
TEST_F(LanguageManagerTest, FilesAsPeopleSaveThemAreRead) {
  const struct {
    const char* what;
    QByteArray text;
    // Each number differs from the others and from the 1033 of SetUp, so that every file adds a
    // language of its own.
    int32_t language;
    const char* caption;
  } files[] = {
      {"UTF-16 LE", ini_cases::Utf16File(u"[Info]\r\nLangID=1031\r\n[Constants]\r\nWINDOW_CAPTION=Kamerasteuerung\r\n"),
       1031, "Kamerasteuerung"},
      {"UTF-16 BE", ini_cases::Utf16File(u"[Info]\r\nLangID=1036\r\n[Constants]\r\nWINDOW_CAPTION=Caméra\r\n", true),
       1036, "Caméra"},
      {"quoted", "[Info]\nLangID=\"1040\"\n[Constants]\nWINDOW_CAPTION=\"  Telecamera  \"\n", 1040, "  Telecamera  "},
      {"hexadecimal", "[Info]\nLangID=0x0413\n[Constants]\nWINDOW_CAPTION=Camera NL\n", 0x0413, "Camera NL"},
      {"repeated section", "[Info]\nLangID=1045\n[Constants]\nWINDOW_CAPTION=Kamera\n[Constants]\nWINDOW_CAPTION=Later\n",
       1045, "Kamera"},
  };
  for (size_t i = 0; i < std::size(files); ++i)
    WriteFile(dir.path() + QStringLiteral("/lumivex.f%1.lng").arg(i), files[i].text);
  // The 1 is the English file from SetUp: 1 + 5 = 6 languages.
  EXPECT_EQ(LangManager().ScanForLangFiles(dir.path(), "lumivex*.lng", false), 1 + int(std::size(files)));
  for (const auto& f : files) {
    LangManager().SetLanguageID(f.language);
    // A file that was not accepted shows here first, because the manager would fall back to
    // Russian.
    EXPECT_EQ(LangManager().LanguageID(), f.language) << f.what;
    EXPECT_EQ(LangManager().ConstantValue("WINDOW_CAPTION"), QString::fromUtf8(f.caption)) << f.what;
  }
}

// A language file with every fault a hand-edited or damaged file may have
// changes only the texts it validly names.
TEST_F(LanguageManagerTest, MalformedFileChangesOnlyWhatItValidlyNames) {
  const QByteArray longCaption(100000, 'L');
  // Replaces the English file from SetUp, so it has to be written before the scan.
  WriteFile(dir.path() + "/lumivex.en.lng",
            "[Info]\nLangID=1033\n[TestForm]\n"
            "Action4.Caption=" + longCaption + "\n"
            "Action4.Hint=Adds ; an action\n"
            "Action4.Category=Not a caption\n"
            "Label1.Caption=\xC3\x28 bad \xFF\n"
            "    Label2.Caption = Indented\n"
            "List.Columns[4294967296].Caption=Overflow\n"
            "List.Columns[99].Caption=Beyond\n"
            "List.Columns[-1].Caption=Negative\n"
            "List.Columns[1].Width=Wide\n"
            "ComboBox1.Items[1]=Second\n"
            "ComboBox1.Items[7]=Beyond\n"
            "ComboBox1.Items[x]=Junk\n"
            "NoSuchComponent.Caption=Nothing\n"
            "NoDot=Nothing\n"
            ".Caption=Nothing\n");
  LangManager().ScanForLangFiles(dir.path(), "lumivex*.lng", false);
  QWidget form;
  form.setObjectName("TestForm");
  form.setWindowTitle("Form");
  auto* action = new QAction(QString::fromUtf8("Добавить действие"), &form);
  action->setObjectName("Action4");
  action->setToolTip(QString::fromUtf8("Подсказка"));
  auto* label1 = new QLabel(QString::fromUtf8("Первая"), &form);
  label1->setObjectName("Label1");
  auto* label2 = new QLabel(QString::fromUtf8("Вторая"), &form);
  label2->setObjectName("Label2");
  auto* list = new QTreeWidget(&form);
  list->setObjectName("List");
  list->setHeaderLabels({QString::fromUtf8("Время"), QString::fromUtf8("Длительность")});
  auto* combo = new QComboBox(&form);
  combo->setObjectName("ComboBox1");
  combo->addItems({QString::fromUtf8("один"), QString::fromUtf8("два")});
  new TLanguageController(&form, "TestForm");
  LangManager().SetLanguageID(LANG_ENGLISH);

  EXPECT_EQ(action->text(), QString::fromLatin1(longCaption));
  EXPECT_EQ(action->toolTip(), "Adds ; an action");
  // C3 opens a two-byte sequence that 28 cannot continue, so it becomes U+FFFD and 28 stays as
  // "(". FF is never valid in UTF-8 and becomes a second U+FFFD.
  EXPECT_EQ(label1->text(), QString::fromUtf8("\xEF\xBF\xBD( bad \xEF\xBF\xBD"));
  EXPECT_EQ(label2->text(), "Indented");
  // 4294967296 is 2^32, which cut to 32 bits would be 0 and overwrite this first header.
  EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("Время"));
  EXPECT_EQ(list->headerItem()->text(1), QString::fromUtf8("Длительность"));
  // An index beyond the end, such as 99, must not add columns; Items[7] must likewise add nothing
  // to the combo box.
  EXPECT_EQ(list->columnCount(), 2);
  EXPECT_EQ(combo->itemText(0), QString::fromUtf8("один"));
  EXPECT_EQ(combo->itemText(1), "Second");
  EXPECT_EQ(combo->count(), 2);
  // The line ".Caption" has an empty component name, which must not be taken for the form itself.
  EXPECT_EQ(form.windowTitle(), "Form");

  LangManager().SetLanguageID(LANG_RUSSIAN);
  EXPECT_EQ(action->text(), QString::fromUtf8("Добавить действие"));
  EXPECT_EQ(action->toolTip(), QString::fromUtf8("Подсказка"));
  EXPECT_EQ(label2->text(), QString::fromUtf8("Вторая"));
  EXPECT_EQ(combo->itemText(1), QString::fromUtf8("два"));
}

}  // namespace
