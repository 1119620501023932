// The host settings file: read by the rules every INI file is read by, and
// written so that the entry written is the one read back.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../host/IniCases.h"
#include "core/IniSettings.h"

using namespace skylance;

namespace {

// The file is opened without the Text flag, so "\r\n" and byte-order marks reach the disk as
// given, and Truncate leaves no tail of a longer earlier case. A failed ASSERT_TRUE leaves this
// helper but not the test that called it.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

// A file that cannot be opened gives the same empty array as an empty file; the comparisons below
// expect some text, so they still fail then.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(IniSettings, ReadsEveryCaseOfTheSharedTable) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/case.ini";
  for (const ini_cases::Case& c : ini_cases::Cases()) {
    WriteFile(path, c.text);
    const std::optional<QString> value = IniReadValue(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key));
    // A case without a value expects the key not to be found at all, which is different from
    // finding an empty value.
    if (c.value) {
      ASSERT_TRUE(value.has_value()) << c.name;
      EXPECT_EQ(value->toStdString(), *c.value) << c.name;
    } else {
      EXPECT_FALSE(value.has_value()) << c.name;
    }
  }
}

TEST(IniSettings, WriteReplacesTheEntryThatIsRead) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/skylance.ini";
  WriteFile(path, "; settings\n[Skylance]\n  style = a.qss\nStyle=b.qss\n[Other]\nk=1\n[skylance]\nstyle=c.qss\n");
  // Section and key match whatever their case, and the first match wins: "SKYLANCE" finds
  // [Skylance] and "Style" finds "  style = a.qss". That line is written anew with the key as
  // passed here, while the later duplicates stay.
  ASSERT_TRUE(IniWriteValue(path, "SKYLANCE", "Style", "dark.qss"));
  EXPECT_EQ(IniReadValue(path, "Skylance", "style").value_or(QString()), "dark.qss");
  EXPECT_EQ(ReadFile(path),
            "; settings\n[Skylance]\nStyle=dark.qss\nStyle=b.qss\n[Other]\nk=1\n[skylance]\nstyle=c.qss\n");
}

// A settings file saved by Notepad keeps its byte-order mark and encoding,
// so that it still reads the same on every side.
TEST(IniSettings, WriteKeepsTheFilesByteOrderMark) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/skylance.ini";
  // The new value begins with two blanks, so it is written in quotes, or reading would lose them.
  // The "\r\n" line ends come out as "\n" in both encodings.
  const struct {
    const char* what;
    QByteArray before;
    QByteArray after;
  } cases[] = {
      {"UTF-8 with a mark", "\xEF\xBB\xBF[Skylance]\r\nStyle=a.qss\r\n", "\xEF\xBB\xBF[Skylance]\nStyle=\"  b.qss\"\n"},
      {"UTF-16 LE", ini_cases::Utf16File(u"[Skylance]\r\nStyle=a.qss\r\n"), ini_cases::Utf16File(u"[Skylance]\nStyle=\"  b.qss\"\n")},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.before);
    ASSERT_TRUE(IniWriteValue(path, "Skylance", "Style", "  b.qss")) << c.what;
    // Compared as hex, so that a failure shows marks and zero bytes that would not print.
    EXPECT_EQ(ReadFile(path).toHex(' ').toStdString(), c.after.toHex(' ').toStdString()) << c.what;
    EXPECT_EQ(IniReadValue(path, "Skylance", "Style").value_or(QString()), "  b.qss") << c.what;
  }
}

TEST(IniSettings, WriteAddsKeySectionAndFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/new.ini";
  // The file does not exist yet. A line break inside a value would begin a new line of the file,
  // so it is written as one blank.
  ASSERT_TRUE(IniWriteValue(path, "A", "k", "line1\nline2"));
  ASSERT_TRUE(IniWriteValue(path, "A", "j", "2"));
  // A new section goes to the end after a blank line, whereas "j" above joined the section that
  // was there.
  ASSERT_TRUE(IniWriteValue(path, "B", "k", "3"));
  EXPECT_EQ(IniReadValue(path, "A", "k").value_or(QString()), "line1 line2");
  EXPECT_EQ(ReadFile(path), "[A]\nk=line1 line2\nj=2\n\n[B]\nk=3\n");
}

TEST(IniSettings, LongLinesSurviveAWrite) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/long.ini";
  // Far longer than a usual line buffer: changing "k" must carry the neighbouring line over whole,
  // neither cut nor split.
  const QByteArray longValue(10000, 'v');
  WriteFile(path, "[s]\nlong=" + longValue + "\r\nk=1\r\n");
  ASSERT_TRUE(IniWriteValue(path, "s", "k", "2"));
  EXPECT_EQ(IniReadValue(path, "s", "long").value_or(QString()).toUtf8(), longValue);
  EXPECT_EQ(IniReadValue(path, "s", "k").value_or(QString()), "2");
}

// Names the file cannot hold so that they read back: refused, file unchanged.
TEST(IniSettings, WriteRefusesNamesThatWouldNotReadBack) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/names.ini";
  const QByteArray before = "k=global\n[S]\nk=1\n";
  struct Names {
    const char* section;
    const char* key;
  };
  // Blanks at the ends would be trimmed on reading, "]" and "=" would end the name early, a
  // leading ";" or "[" would make the line something else, and a line break would split it.
  for (const Names n : {Names{"", "k"}, Names{"S", ""}, Names{" S", "k"}, Names{"S", "k "}, Names{"a]b", "k"},
                        Names{"S", "a=b"}, Names{"S", ";k"}, Names{"S", "[k"}, Names{"S\nT", "k"},
                        Names{"S", "k\rj"}}) {
    WriteFile(path, before);
    QString error;
    EXPECT_FALSE(IniWriteValue(path, n.section, n.key, "v", &error)) << n.section << "/" << n.key;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFile(path), before) << n.section << "/" << n.key;
  }
  // Inner blanks, "[" in a section and ";" inside a key are fine.
  for (const Names n : {Names{"3D вид", "Axis X"}, Names{"a[b", "k;j"}}) {
    ASSERT_TRUE(IniWriteValue(path, n.section, n.key, "v")) << n.section;
    EXPECT_EQ(IniReadValue(path, n.section, n.key).value_or(QString()), "v") << n.section;
  }
}

}  // namespace
