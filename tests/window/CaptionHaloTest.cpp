// Captions on the plan read on any picture and in both styles, read back from
// the painted plan of the plug-in window: around every inked pixel of an
// action caption and of a product caption lies ink or the canvas colour, never
// the site picture; the captions and the grid numbers stand out from the
// canvas colour, also where the grid colour setting is as faint as the dark
// style's disabled text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <functional>
#include <memory>

#include "HostedFormTest.h"
#include "SiteViewsBinding.h"
#include "canvas/ExtControlItems.h"
#include "frame/PluginClasses.h"
#include "hostaccess/HostColors.h"
#include "scenario/CameraMoveMath.h"
#include "scenario/CameraMoveView.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "utils/VisualStyles.h"

namespace {

TColor AsTColor(QRgb c) { return RGBColor(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))); }

class CaptionHaloTest : public HostedFormTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    ASSERT_TRUE(VisualStyles().ApplyStyleFile(QStringLiteral(LUMIVEX_SOURCE_DIR "/host/app/styles/") +
                                              QLatin1String(GetParam()) + QStringLiteral(".qss")));
    // The grid colour's default is the style's disabled text: grey on grey in the dark style.
    GridColor = ColorToRGB(VisualStyles().StyleColor(QString::fromLatin1(sfWindowTextDisabled)));
    CreateForm();
    form->resize(900, 600);
    form->show();
    QApplication::processEvents();

    // A picture of bright stripes under the whole view, drawn without transparency.
    skylance::SiteSettings site;
    site.PictureWidth = 400;
    site.PictureHeight = 400;
    QImage picture(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, y, (x / 3 + y / 3) % 2 ? qRgb(255, 0, 255) : qRgb(0, 200, 0));
    host->project().SetSite(site, picture);
    form->Action2()->trigger();  // not half transparent
    ASSERT_FALSE(form->Action2()->isChecked());
    form->Action3()->trigger();  // products shown
    ASSERT_TRUE(PlaceShowShells);
    ASSERT_TRUE(PlaceCaptionsAlways);

    // One product without an arrow, one action looking north from the south,
    // the host camera far to the north: nothing else is drawn near their captions.
    skylance::ShellModel* model = host->project().AddModel("Comet 25", RGBColor(200, 40, 40));
    host->project().AddShell(model, 15, 0, 0, 0);
    skylance::CameraPose pose;
    pose.Position = {-10, 5, 60};
    pose.Target = {-10, 5, 80};
    host->SetCamera(pose);
    auto action = std::make_unique<TCameraAction>();
    action->Caption = QStringLiteral("Over the lake");
    action->Time = 5000;  // not playing at the editor's time: no ring around it
    action->Duration = 1000;
    action->Params.asSetPos = {{-15, 8, -10}, {-15, 2, 10}};
    form->Actions().Add(std::move(action));
    form->RefreshData();
    form->Reinitialize();
    canvas = form->PlaceView()->CameraMoveCanvas();
    canvas->SetZoomX(5);
    canvas->SetZoomY(5);
    canvas->SetCenter({0, 0});
    canvas->Paint();
    ASSERT_TRUE(canvas->BitmapVisible());
    if (const QByteArray dir = qgetenv("LUMIVEX_SCREENSHOT_DIR"); !dir.isEmpty())
      canvas->Image().save(QString::fromLocal8Bit(dir) + "/caption-halo-" + GetParam() + ".png");
  }
  void TearDown() override {
    HostedFormTest::TearDown();
    VisualStyles().Reset();
    globals.Restore();
    GridColor = grid;
  }

  QPoint Pixel(TPointF p) const {
    const TPoint t = canvas->PointToPixel(p);
    return {t.X, t.Y};
  }

  // Inked pixels of `ink` inside `area` whose eight neighbours lie inside it
  // too, and how many of those neighbours are neither ink, nor `halo`, nor a
  // line of the grid (drawn over the products' captions).
  struct Ring {
    int Inked = 0;
    int Foreign = 0;
  };
  Ring RingAround(const QImage& image, const QRect& area, QRgb ink, QRgb halo) const {
    Ring ring;
    const QRect inner = area.adjusted(1, 1, -1, -1).intersected(image.rect().adjusted(1, 1, -1, -1));
    for (int y = inner.top(); y <= inner.bottom(); ++y)
      for (int x = inner.left(); x <= inner.right(); ++x) {
        if (image.pixel(x, y) != ink) continue;
        ++ring.Inked;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const QRgb n = image.pixel(x + dx, y + dy);
            ring.Foreign += n != ink && n != halo && AsTColor(n) != GridColor;
          }
      }
    return ring;
  }

  test_support::PlaceOptionsSnapshot globals;
  TColor grid = GridColor;
  TCameraMoveCanvas* canvas = nullptr;
};

TEST_P(CaptionHaloTest, ActionCaptionsWearAHaloOfTheCanvasColour) {
  const QImage image = canvas->Image().convertToFormat(QImage::Format_RGB32);
  const TColor background = ColorToRGB(canvas->Color());
  const TColor ink = ReadableTextColor(CameraMoveColor(false, background), background);
  EXPECT_GE(ContrastRatio(ink, background), PlaceTextContrast);
  // Below the mark, whose body reaches 3 pixels under its point.
  const QPoint p = Pixel({-15, -10});
  const Ring ring = RingAround(image, QRect(p.x() - 60, p.y() + 5, 120, 16), ToQColor(ink).rgb(),
                               ToQColor(background).rgb());
  EXPECT_GT(ring.Inked, 20);
  EXPECT_EQ(ring.Foreign, 0);
}

TEST_P(CaptionHaloTest, ProductCaptionsWearAHaloOfTheCanvasColour) {
  const QImage image = canvas->Image().convertToFormat(QImage::Format_RGB32);
  const TColor background = ColorToRGB(canvas->Color());
  const TColor ink = ReadableTextColor(ColorToRGB(PlaceSelectedColor), background);
  EXPECT_GE(ContrastRatio(ink, background), PlaceTextContrast);
  // Right of and below the mark, whose circle reaches 5 pixels around its point.
  const QPoint p = Pixel({15, 0});
  const Ring ring = RingAround(image, QRect(p.x() - 1, p.y() + 7, 90, 14), ToQColor(ink).rgb(),
                               ToQColor(background).rgb());
  EXPECT_GT(ring.Inked, 20);
  EXPECT_EQ(ring.Foreign, 0);
}

TEST_P(CaptionHaloTest, GridNumbersStandOutFromTheCanvas) {
  const TColor background = ColorToRGB(canvas->Color());
  const TColor numbers = form->PlaceView()->PlaceGrid()->FontColor();
  EXPECT_GE(ContrastRatio(numbers, background), PlaceTextContrast);
  // Along the top edge, without the picture, only the grid lines, the axes,
  // an action's path and the numbers are drawn: the numbers are what stands
  // out there, crisp in their colour.
  form->Action1()->trigger();
  ASSERT_FALSE(canvas->BitmapVisible());
  const QImage image = canvas->Image().convertToFormat(QImage::Format_RGB32);
  TPlaceGrid* grid = form->PlaceView()->PlaceGrid();
  int standing = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < image.width(); ++x) {
      const TColor pixel = AsTColor(image.pixel(x, y));
      if (pixel == grid->AxisXColor() || pixel == grid->AxisYColor() || pixel == GridColor ||
          pixel == CameraMoveColor(false, background))
        continue;
      standing += ContrastRatio(pixel, background) >= PlaceTextContrast;
      EXPECT_TRUE(pixel == numbers || ContrastRatio(pixel, background) < 2) << x << "," << y;
    }
  EXPECT_GT(standing, 50);
  if (QLatin1String(GetParam()) == QLatin1String("dark")) {
    // The setting itself is too faint on the dark canvas: the lines keep it, the numbers do not.
    EXPECT_LT(ContrastRatio(GridColor, background), PlaceTextContrast);
    EXPECT_NE(numbers, GridColor);
    EXPECT_EQ(form->PlaceView()->PlaceGrid()->VerticalColor(), GridColor);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, CaptionHaloTest, ::testing::Values("light", "dark"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
