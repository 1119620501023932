// The plug-in window in the light and the dark style, read back from painted
// pixels: check marks of the view menu, tool buttons that look disabled when
// they are, and the whole drop-down arrow of the view button.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "HostedFormTest.h"
#include "utils/VisualStyles.h"

namespace {

int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The largest colour distance inside a rectangle from a background colour,
// by default the one at the rectangle's corner.
int Contrast(const QImage& image, const QRect& rect, std::optional<QRgb> behind = std::nullopt) {
  const QRect r = rect.intersected(image.rect());
  const QRgb background = behind.value_or(image.pixel(r.topLeft()));
  int most = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) most = std::max(most, Distance(image.pixel(x, y), background));
  return most;
}

class StyleLookTest : public HostedFormTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    ASSERT_TRUE(VisualStyles().ApplyStyleFile(QStringLiteral(LUMIVEX_SOURCE_DIR "/host/app/styles/") +
                                              QLatin1String(GetParam())));
    CreateForm();
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->DoIdle();
  }
  void TearDown() override {
    HostedFormTest::TearDown();
    VisualStyles().Reset();
  }
};

TEST_P(StyleLookTest, CheckedViewCommandsShowACheckMark) {
  QMenu* menu = form->PopupMenu1();
  menu->ensurePolished();
  menu->adjustSize();
  const QImage image = menu->grab().toImage();
  // The indicator column: left of the text of each item.
  auto mark = [&](QAction* action) {
    const QRect row = menu->actionGeometry(action);
    return Contrast(image, QRect(row.left(), row.top(), 22, row.height()));
  };
  ASSERT_TRUE(form->Action1()->isChecked());
  ASSERT_FALSE(form->Action3()->isChecked());
  ASSERT_TRUE(form->Action5()->isChecked());
  ASSERT_FALSE(form->Action6()->isChecked());
  EXPECT_GT(mark(form->Action1()), 150);
  EXPECT_GT(mark(form->Action5()), 150);
  EXPECT_LT(mark(form->Action3()), 30);
  EXPECT_LT(mark(form->Action6()), 30);
}

TEST_P(StyleLookTest, DisabledToolButtonsAreFainterThanEnabledOnes) {
  // Nothing selected: "add" is enabled, "delete", "edit" and "run" are not.
  ASSERT_TRUE(form->Action4()->isEnabled());
  ASSERT_FALSE(form->Action9()->isEnabled());
  auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
  ASSERT_NE(bar, nullptr);
  const QImage image = bar->grab().toImage();
  // Measured against the bar itself: a button under the mouse has a face of its own.
  const QRgb background = image.pixel(1, 1);
  auto glyph = [&](QAction* action) {
    return Contrast(image, bar->actionGeometry(action).adjusted(2, 2, -2, -2), background);
  };
  const int enabled = glyph(form->Action4());
  for (QAction* disabled : {form->Action9(), form->Action10(), form->Action11()}) {
    SCOPED_TRACE(disabled->objectName().toStdString());
    EXPECT_GT(glyph(disabled), 20) << "still to be seen";
    EXPECT_LT(glyph(disabled) * 4, enabled * 3) << "clearly fainter than an enabled command";
  }
}

TEST_P(StyleLookTest, ViewButtonShowsItsWholeArrow) {
  QToolButton* button = form->Button1();
  const QImage image = button->grab().toImage();
  // The arrow's part of the button: its pixels that differ from the face
  // beside it lie clear of the button's right edge.
  const int width = image.width();
  int rightmost = -1;
  const QRgb face = image.pixel(width - 4, 2);
  for (int y = 4; y < image.height() - 4; ++y)
    for (int x = width - 16; x < width - 1; ++x)
      if (Distance(image.pixel(x, y), face) > 120) rightmost = std::max(rightmost, x);
  ASSERT_GE(rightmost, 0) << "an arrow is drawn";
  EXPECT_LE(rightmost, width - 4);
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleLookTest, ::testing::Values("light.qss", "dark.qss"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

}  // namespace
