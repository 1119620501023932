// A visual style chosen while the program runs: the plan, its marks and the
// tool bar's images take the new style's colours at once, read back from
// painted pixels.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <memory>

#include "HostedFormTest.h"
#include "scenario/CameraMoveView.h"
#include "scenario/ToolIcons.h"
#include "utils/VisualStyles.h"

namespace {

// Switches the application's style sheet under an open form and measures the lightness of painted
// pixels before and after. The fixture applies the light style before it creates the form, and the
// test then applies the dark one and lets the event loop run, without refreshing the form itself.
// GlyphLightness does the measuring for the icons, while a separate test checks the glyph colour
// functions directly, with no window.
QString StyleFile(const char* name) { return QStringLiteral(LUMIVEX_SOURCE_DIR "/host/app/styles/") + QLatin1String(name); }

// The inked pixel of an icon image farthest from the background, by lightness.
int GlyphLightness(const QImage& image, const QColor& background, int* contrast) {
  // Starting at -1 lets the first inked pixel count even when it equals the background. If all
  // pixels are below alpha 200, contrast stays -1 and the returned 0 means nothing.
  int best = -1, bestLightness = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() < 200) continue;
      const int d = std::abs(c.lightness() - background.lightness());
      if (d > best) {
        best = d;
        bestLightness = c.lightness();
      }
    }
  *contrast = best;
  return bestLightness;
}

class StyleChangeTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    ASSERT_TRUE(VisualStyles().ApplyStyleFile(StyleFile("light.qss")));
    CreateForm();
    auto action = std::make_unique<TCameraAction>();
    action->Duration = 1000;
    action->Params.asSetPos = {{0, 5, 0}, {0, 5, 20}};
    form->Actions().Add(std::move(action));
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->RefreshData();
    form->Reinitialize();
    form->DoIdle();
  }
  void TearDown() override {
    // The form and host go first; the style is reset afterwards because it is shared beyond this
    // fixture and would carry over into later tests.
    HostedFormTest::TearDown();
    VisualStyles().Reset();
  }
  QColor BarBackground() const {
    auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
    return bar->grab().toImage().pixelColor(1, 1);
  }
  // Reads the canvas's own image instead of grabbing the widget, as a grab would force a repaint
  // and could hide a plan that was not redrawn.
  QColor PlanCorner() const { return form->PlaceView()->Canvas()->Image().pixelColor(2, 2); }
};

TEST_F(StyleChangeTest, PlanAndToolBarTakeTheNewStyleAtOnce) {
  EXPECT_GT(PlanCorner().lightness(), 160) << "light to begin with";
  ASSERT_TRUE(VisualStyles().ApplyStyleFile(StyleFile("dark.qss")));
  // No restart, no host event: the style change alone.
  QApplication::processEvents();
  EXPECT_LT(PlanCorner().lightness(), 80) << "the plan is dark at once";
  // This colour has lightness 43, halfway between 0x26 and 0x31, well under the limit of 80 above.
  EXPECT_EQ(PlanCorner(), QColor(0x26, 0x2b, 0x31)) << "the dark style's grid colour";

  const QColor bar = BarBackground();
  ASSERT_LT(bar.lightness(), 80);
  // Enabled images are bright on the dark bar, disabled ones faint but there.
  int enabledContrast = 0, disabledContrast = 0;
  const QImage enabled = form->Action4()->icon().pixmap(16, QIcon::Normal).toImage();
  // The mode is asked for explicitly, so the image is the disabled one whatever state Action9 is
  // in.
  const QImage disabled = form->Action9()->icon().pixmap(16, QIcon::Disabled).toImage();
  EXPECT_GT(GlyphLightness(enabled, bar, &enabledContrast), bar.lightness());
  GlyphLightness(disabled, bar, &disabledContrast);
  EXPECT_GT(enabledContrast, 80);
  EXPECT_GT(disabledContrast, 15);
  // With an enabled contrast of 100, a disabled one must lie between 16 and 49: visible, but less
  // than half as strong.
  EXPECT_LT(disabledContrast * 2, enabledContrast);

  // And back.
  ASSERT_TRUE(VisualStyles().ApplyStyleFile(QString()));
  QApplication::processEvents();
  EXPECT_GT(PlanCorner().lightness(), 160);
}

TEST(ToolIconsTest, GlyphsContrastWithEitherBackgroundAndDisabledOnesAreFainter) {
  for (const QColor background : {QColor(240, 240, 240), QColor(255, 255, 255), QColor(0x2a, 0x30, 0x37), QColor(0, 0, 0)}) {
    SCOPED_TRACE(background.name().toStdString());
    const int disabled = std::abs(DisabledGlyphColor(background).lightness() - background.lightness());
    EXPECT_GT(disabled, 20);
    for (int index = 0; index < 8; ++index) {
      const int enabled = std::abs(ToolGlyphColor(index, background).lightness() - background.lightness());
      EXPECT_GT(enabled, 60) << index;
      // Integer arithmetic: a disabled distance of 41 gives 61, so enabled must reach 62. Up to 40
      // the fixed limit of 60 is the stricter one.
      EXPECT_GT(enabled, 3 * disabled / 2) << index;
    }
  }
}

}  // namespace
