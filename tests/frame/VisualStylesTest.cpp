// Style files: what makes one valid, its named colours, and how the active
// style changes (or does not) with each file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "utils/VisualStyles.h"

namespace {

// Returns the full path for ApplyStyleFile. The file is closed on return, so its content is on
// disk before the caller uses the path.
QString WriteStyle(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  const QString path = dir.path() + "/" + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(content);
  return path;
}

// The active style outlives a single test, so it is reset on both sides of each one.
class VisualStylesTest : public ::testing::Test {
 protected:
  void SetUp() override { VisualStyles().Reset(); }
  void TearDown() override { VisualStyles().Reset(); }
  QTemporaryDir dir;
};

TEST_F(VisualStylesTest, ValidFileBecomesActiveWithItsColours) {
  // The leading comment carries the style's name and its colours, one to a line; the rules after
  // it are the style sheet itself.
  const QString dark = WriteStyle(dir, "dark.qss",
                                  "/* Style: Dark\n   Grid: #303030\n   DisabledText: #7F7F7F\n*/\n"
                                  "QWidget { background: #202020; }\n");
  QWidget widget;
  // The widget is registered before the style is applied, so applying has to pass the sheet on to
  // it.
  VisualStyles().Follow(&widget);
  ASSERT_TRUE(VisualStyles().ApplyStyleFile(dark));
  ASSERT_NE(VisualStyles().ActiveStyle(), nullptr);
  EXPECT_EQ(VisualStyles().ActiveStyle()->Name, "Dark");
  EXPECT_EQ(VisualStyles().StyleColor(scGrid), RGBColor(0x30, 0x30, 0x30));
  EXPECT_EQ(VisualStyles().StyleColor(sfWindowTextDisabled), RGBColor(0x7F, 0x7F, 0x7F));
  EXPECT_TRUE(widget.styleSheet().contains("#202020"));
}

TEST_F(VisualStylesTest, InvalidFileChangesNothingAndEmptyNameRestoresTheSystemLook) {
  const QString dark = WriteStyle(dir, "dark.qss", "/* Style: Dark\n Grid: #303030 */\nQWidget {}\n");
  // A usable style sheet, but without the leading comment that names the style, so it is refused.
  const QString bad = WriteStyle(dir, "bad.qss", "QWidget { color: red; }\n");
  ASSERT_TRUE(VisualStyles().ApplyStyleFile(dark));
  EXPECT_FALSE(VisualStyles().ApplyStyleFile(bad));
  EXPECT_FALSE(VisualStyles().ApplyStyleFile(dir.path() + "/missing.qss"));
  // Neither the refused file nor the missing one may disturb the style applied before.
  EXPECT_EQ(VisualStyles().ActiveStyle()->Name, "Dark");
  EXPECT_TRUE(VisualStyles().ApplyStyleFile(QString()));
  EXPECT_EQ(VisualStyles().ActiveStyle(), nullptr);
}

TEST(ColorToRGB, PlainColoursPassAndSystemColoursResolve) {
  EXPECT_EQ(ColorToRGB(RGBColor(1, 2, 3)), RGBColor(1, 2, 3));
  // Only the kind of the result is checked; its actual shade is left open.
  EXPECT_FALSE(IsSystemColor(ColorToRGB(0xFF000011u)));  // grey text resolves to an RGB value
}

}  // namespace
