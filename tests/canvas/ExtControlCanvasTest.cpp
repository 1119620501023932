#include "canvas/ExtControlCanvas.h"
#include "canvas/ExtControlItems.h"
#include "utils/SystemUtils.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

QImage Solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// Left half red, right half green.
QImage TwoHalves(int w, int h) {
  QImage image = Solid(w, h, Qt::green);
  QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
  return image;
}

bool Near(QColor a, QColor b, int tolerance = 2) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

class ExtCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    canvas.reset(TItemsCanvas::Create<TExtControlCanvas>(nullptr));
    canvas->resize(200, 100);
    canvas->SetColor(clWhite);
    canvas->SetBounds({0, 0, 0, 0});  // no view limits
  }

  QColor PixelAt(int x, int y) {
    canvas->Paint();
    return canvas->Image().pixelColor(x, y);
  }

  // Whether any pixel of the rectangle is dark (text).
  bool HasDarkPixel(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (qGray(image.pixel(x, y)) < 100) return true;
    return false;
  }

  std::unique_ptr<TExtControlCanvas> canvas;
};

// ---------------------------------------------------------------------------
// Background picture

TEST_F(ExtCanvasTest, TransparencyBlendsThePictureWithItsComplement) {
  canvas->Bitmap() = Solid(40, 30, Qt::red);
  canvas->ChangeBitmap();
  canvas->SetBitmapVisible(true);
  canvas->SetBitmapTransparent(150);
  // Opacity 105 of 255 over white: red stays 255, green and blue 150.
  EXPECT_TRUE(Near(PixelAt(100, 50), QColor(255, 150, 150))) << PixelAt(100, 50).name().toStdString();
  canvas->SetBitmapTransparent(0);
  EXPECT_TRUE(Near(PixelAt(100, 50), QColor(255, 0, 0)));
}

TEST_F(ExtCanvasTest, PictureIsCentredOnItsPositionAndCoversItsSizes) {
  canvas->Bitmap() = Solid(200, 100, Qt::red);
  canvas->ChangeBitmap();
  canvas->SetBitmapVisible(true);
  canvas->SetBitmapSizes({100, 50});
  canvas->SetBitmapPosition({20, 0});
  // Zoom 1: x from 70 to 170 on screen, y from 25 to 75.
  EXPECT_TRUE(Near(PixelAt(72, 50), Qt::red));
  EXPECT_TRUE(Near(PixelAt(67, 50), Qt::white));
  EXPECT_TRUE(Near(PixelAt(167, 50), Qt::red));
  EXPECT_TRUE(Near(PixelAt(173, 50), Qt::white));
  EXPECT_TRUE(Near(PixelAt(120, 27), Qt::red));
  EXPECT_TRUE(Near(PixelAt(120, 22), Qt::white));
  canvas->SetVector({1, -1});  // world Y upwards: same place for a picture at Y 0
  EXPECT_TRUE(Near(PixelAt(120, 27), Qt::red));
  EXPECT_TRUE(Near(PixelAt(120, 22), Qt::white));
  canvas->SetBitmapVisible(false);
  EXPECT_TRUE(Near(PixelAt(120, 50), Qt::white));
}

TEST_F(ExtCanvasTest, PictureTurnsClockwiseWithItsRotationAndTheView) {
  canvas->resize(200, 200);
  canvas->Bitmap() = TwoHalves(200, 100);
  canvas->ChangeBitmap();
  canvas->SetBitmapVisible(true);
  canvas->SetBitmapSizes({100, 50});
  canvas->SetBitmapRotate(float(kPi / 2));
  // The left (red) half now points up.
  EXPECT_TRUE(Near(PixelAt(100, 70), Qt::red));
  EXPECT_TRUE(Near(PixelAt(100, 130), Qt::green));
  EXPECT_TRUE(Near(PixelAt(70, 100), Qt::white));
  // View and picture rotation add up: a half turn in all.
  canvas->SetRotate(kPi / 2);
  EXPECT_TRUE(Near(PixelAt(130, 100), Qt::red));
  EXPECT_TRUE(Near(PixelAt(70, 100), Qt::green));
  // World Y upwards turns the other way.
  canvas->SetRotate(0);
  canvas->SetVector({1, -1});
  EXPECT_TRUE(Near(PixelAt(100, 130), Qt::red));
  EXPECT_TRUE(Near(PixelAt(100, 70), Qt::green));
}

// A plain frame gets the background and the picture in one pass; the pixels
// must be those of the fill followed by the blend, as the painter gives them
// when it cannot draw plainly (here: a clip).
TEST_F(ExtCanvasTest, PictureWrittenWithTheBackgroundLooksAsFillAndBlend) {
  canvas->resize(240, 160);
  QImage picture = TwoHalves(300, 200);
  QPainter(&picture).fillRect(40, 30, 90, 60, QColor(20, 40, 200));
  canvas->Bitmap() = picture;
  canvas->ChangeBitmap();
  canvas->SetBitmapVisible(true);
  canvas->SetColor(RGBColor(250, 240, 200));
  struct Case {
    const char* what;
    TPointF sizes;
    TPointF position;
    float rotate;
    int32_t transparent;
    float zoom;
  } cases[] = {
      {"within the view, opaque", {100, 60}, {0, 0}, 0, 0, 1},
      {"within the view, see-through", {100, 60}, {-30, 10}, 0, 150, 1},
      {"covering the view, turned", {400, 300}, {5, -5}, 0.5f, 90, 1.5f},
      {"partly off the left top", {150, 100}, {-100, -60}, 0, 40, 1},
      {"off the view", {50, 50}, {1000, 1000}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    canvas->SetBitmapSizes(c.sizes);
    canvas->SetBitmapPosition(c.position);
    canvas->SetBitmapRotate(c.rotate);
    canvas->SetBitmapTransparent(c.transparent);
    canvas->SetZoomX(c.zoom);
    canvas->SetZoomY(c.zoom);
    for (int round = 0; round < 2; ++round) {  // the second paint reuses every cache
      canvas->Paint();
      const QImage plain = canvas->Image().copy();
      QImage clipped(plain.size(), QImage::Format_RGB32);
      {
        QPainter painter(&clipped);
        painter.setClipRect(clipped.rect());
        canvas->PaintCanvas(painter);
      }
      int differing = 0;
      for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) differing += plain.pixel(x, y) != clipped.pixel(x, y);
      EXPECT_EQ(differing, 0) << c.what << ", paint " << round;
    }
  }
  EXPECT_EQ(PixelAt(0, 0), QColor(250, 240, 200).rgb());
}

TEST_F(ExtCanvasTest, CacheRebuiltOnlyForNewPicturesAndWholeDegrees) {
  canvas->Bitmap() = Solid(400, 300, Qt::red);
  canvas->ChangeBitmap();
  canvas->Paint();
  EXPECT_EQ(canvas->BitmapCacheBuilds(), 1);  // built even while not visible
  EXPECT_EQ(canvas->PrevBitmap().width(), 1250);  // 1000 x 750 turned: its diagonal
  canvas->SetBitmapRotate(0.001f);
  canvas->Paint();
  canvas->SetBitmapRotate(0.002f);
  canvas->Paint();
  EXPECT_EQ(canvas->BitmapCacheBuilds(), 1);
  canvas->SetBitmapRotate(0.01f);
  canvas->Paint();
  EXPECT_EQ(canvas->BitmapCacheBuilds(), 2);
  EXPECT_EQ(canvas->PrevBitmapRotation(), 1);
  // Position, sizes, transparency and zoom need no new cache.
  canvas->SetBitmapPosition({5, 5});
  canvas->SetBitmapSizes({10, 20});
  canvas->SetBitmapTransparent(99);
  canvas->SetZoomX(3);
  canvas->Paint();
  EXPECT_EQ(canvas->BitmapCacheBuilds(), 2);
  // The view's rotation counts like the picture's.
  canvas->SetRotate(kPi / 180 * 10);
  canvas->Paint();
  EXPECT_EQ(canvas->BitmapCacheBuilds(), 3);
  EXPECT_EQ(canvas->PrevBitmapRotation(), 11);
  canvas->ChangeBitmap();
  canvas->Paint();
  EXPECT_EQ(canvas->BitmapCacheBuilds(), 4);
}

// The corners a turned picture uncovers show the canvas colour, also when
// the colour changes after the picture was laid (a style chosen later).
TEST_F(ExtCanvasTest, CornersOfATurnedPictureFollowTheCanvasColour) {
  canvas->Bitmap() = Solid(40, 40, Qt::red);
  canvas->ChangeBitmap();
  canvas->SetBitmapVisible(true);
  canvas->SetBitmapSizes({100, 100});
  canvas->SetBitmapRotate(float(kPi / 4));
  canvas->SetColor(RGBColor(250, 250, 250));
  canvas->Paint();
  const int builds = canvas->BitmapCacheBuilds();
  canvas->SetColor(RGBColor(30, 30, 40));
  canvas->Paint();
  EXPECT_EQ(canvas->BitmapCacheBuilds(), builds + 1);
  // Zoom 1, centre at (100, 50): the picture turned by 45 degrees is the
  // diamond |x| + |y| <= 70.7 around it; (40, 10) lies in its square bounds
  // but off the diamond, (5, 5) off both.
  EXPECT_TRUE(Near(PixelAt(100, 50), Qt::red));
  EXPECT_TRUE(Near(PixelAt(40, 10), QColor(30, 30, 40))) << PixelAt(40, 10).name().toStdString();
  EXPECT_TRUE(Near(PixelAt(5, 5), QColor(30, 30, 40)));
}

TEST_F(ExtCanvasTest, BadPicturesAndSizesDrawNothingAndStayBounded) {
  canvas->SetBitmapVisible(true);
  canvas->Bitmap() = QImage();
  canvas->ChangeBitmap();
  EXPECT_TRUE(Near(PixelAt(100, 50), Qt::white));
  EXPECT_EQ(canvas->BitmapCacheBuilds(), 0);

  canvas->Bitmap() = Solid(1, 100000, Qt::red);
  canvas->ChangeBitmap();
  canvas->Paint();
  EXPECT_EQ(canvas->BitmapCacheBuilds(), 1);
  EXPECT_LE(canvas->PrevBitmap().width(), 2001);

  canvas->Bitmap() = Solid(100000, 1, Qt::red);
  canvas->ChangeBitmap();
  canvas->Paint();
  EXPECT_LE(canvas->PrevBitmap().width(), 1001);

  canvas->Bitmap() = Solid(40, 30, Qt::red);
  canvas->ChangeBitmap();
  for (TPointF sizes : {TPointF{0, 0}, TPointF{kInf, kInf}, TPointF{kNaN, 5}, TPointF{-100, -100}}) {
    canvas->SetBitmapSizes(sizes);
    canvas->Paint();
  }
  canvas->SetBitmapSizes({0, 0});
  EXPECT_TRUE(Near(PixelAt(100, 50), Qt::white));
  // A picture zoomed far in fills the view without a giant drawing.
  canvas->SetBitmapSizes({1e6f, 1e6f});
  EXPECT_TRUE(Near(PixelAt(100, 50), Qt::red));
  canvas->SetBitmapSizes({1e30f, 1e30f});
  canvas->Paint();
}

// ---------------------------------------------------------------------------
// Grid

class GridTest : public ExtCanvasTest {
 protected:
  void SetUp() override {
    ExtCanvasTest::SetUp();
    grid = canvas->AddGrid();
    canvas->SetZoomX(2);
    canvas->SetZoomY(2);
  }
  void AllColours(TColor c) {
    grid->SetAxisXColor(c);
    grid->SetAxisYColor(c);
    grid->SetHorizontalColor(c);
    grid->SetVerticalColor(c);
  }
  TExtControlGrid* grid = nullptr;
};

TEST_F(GridTest, Defaults) {
  EXPECT_EQ(grid->Options(), TControlCanvasItemOptions(cioAlwaysDraw));
  EXPECT_EQ(grid->Level(), 0);
  EXPECT_FLOAT_EQ(grid->Step(), 5);
  EXPECT_EQ(grid->StepPixels(), 10);
  EXPECT_EQ(grid->AxisXColor(), clHighlight);
  EXPECT_EQ(grid->VerticalColor(), clHighlight);
  EXPECT_TRUE(grid->Vertical());
  EXPECT_TRUE(grid->Horizontal());
  EXPECT_EQ(canvas->GetItemAt({0, 0}), nullptr);  // never hit
}

TEST_F(GridTest, AxesInTheirColoursReadFromPixels) {
  grid->SetHorizontalColor(clSilver);
  grid->SetVerticalColor(clSilver);
  grid->SetAxisYColor(clRed);   // the line X = 0
  grid->SetAxisXColor(clBlue);  // the line Y = 0
  canvas->Paint();
  const QImage& image = canvas->Image();
  // Zoom 2, step 5: a line every 10 pixels, X = 0 at column 100 and Y = 0 at row 50.
  EXPECT_EQ(image.pixelColor(100, 75), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(155, 50), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::blue));  // lines of constant Y come last
  EXPECT_EQ(image.pixelColor(110, 75), QColor(192, 192, 192));
  EXPECT_EQ(image.pixelColor(155, 60), QColor(192, 192, 192));
  EXPECT_EQ(image.pixelColor(105, 75), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(155, 55), QColor(Qt::white));
}

TEST_F(GridTest, SpacingFollowsTheZoom) {
  grid->SetVertical(false);
  AllColours(clBlack);
  grid->SetFontColor(clWhite);  // labels out of the way
  for (auto [zoom, pixels] : {std::pair{10.0f, 10}, std::pair{2.0f, 10}, std::pair{1.0f, 10}, std::pair{0.5f, 10},
                              std::pair{0.25f, 10}, std::pair{20.0f, 20}}) {
    canvas->SetZoomX(zoom);
    canvas->Paint();
    const QImage& image = canvas->Image();
    SCOPED_TRACE(zoom);
    for (int x = 100; x < 160; ++x)
      EXPECT_EQ(qGray(image.pixel(x, 80)) < 100, (x - 100) % pixels == 0) << "column " << x;
  }
}

TEST_F(GridTest, TurnedViewDrawsSlantedLinesThroughTheSamePoints) {
  grid->SetHorizontal(false);
  AllColours(clBlack);
  grid->SetFontColor(clWhite);
  canvas->SetRotate(30 * kPi / 180);
  canvas->Paint();
  const QImage& image = canvas->Image();
  // The line Y = 0 runs through the centre at 30 degrees: pixels along it are dark.
  for (int dx : {-40, -20, 20, 40}) {
    const int y = 50 + RoundToInt(dx * std::tan(30 * kPi / 180));
    bool dark = false;
    for (int d = -1; d <= 1; ++d) dark = dark || qGray(image.pixel(100 + dx, y + d)) < 100;
    EXPECT_TRUE(dark) << dx;
  }
}

TEST_F(GridTest, DefaultLabelHasTwoDecimals) {
  QString text;
  grid->GetLabelText(0, text, 12.5f);
  EXPECT_EQ(text, QStringLiteral("12.50"));
  grid->GetLabelText(1, text, -3.0f);
  EXPECT_EQ(text, QStringLiteral("-3.00"));
  QLocale::setDefault(QLocale(QLocale::Russian));
  grid->GetLabelText(0, text, 12.5f);
  EXPECT_EQ(text, QStringLiteral("12,50"));
}

TEST_F(GridTest, LabelsMoveToTheOtherEdgeAtNinetyDegrees) {
  canvas->resize(300, 200);
  AllColours(clWhite);  // only the labels show
  canvas->SetZoomX(0.5);
  canvas->SetZoomY(0.5);
  const QRect topStrip(80, 1, 200, 8);
  const QRect leftStrip(1, 40, 20, 120);
  struct Case {
    bool constantX;
    double degrees;
    bool top;
  };
  for (Case c : {Case{true, 0, true}, Case{true, 90, false}, Case{false, 0, false}, Case{false, 90, true},
                 Case{true, 180, true}, Case{false, 270, true}}) {
    grid->SetHorizontal(c.constantX);
    grid->SetVertical(!c.constantX);
    canvas->SetRotate(c.degrees * kPi / 180);
    canvas->Paint();
    SCOPED_TRACE(testing::Message() << (c.constantX ? "constant X" : "constant Y") << " at " << c.degrees);
    EXPECT_EQ(HasDarkPixel(canvas->Image(), topStrip), c.top);
    EXPECT_EQ(HasDarkPixel(canvas->Image(), leftStrip), !c.top);
  }
}

TEST_F(GridTest, NumbersStandCrispOnABoxOfTheCanvasColourThatHoldsThemWhole) {
  // Black lines on a red picture: without the box's margin both would touch
  // the digits of the label of X = 5 (column 140 at 8 pixels a unit).
  canvas->SetZoomX(8);
  canvas->SetZoomY(8);
  canvas->Bitmap() = QImage(8, 8, QImage::Format_RGB32);
  canvas->Bitmap().fill(Qt::red);
  canvas->SetBitmapSizes({1e5f, 1e5f});  // the whole view
  canvas->SetBitmapVisible(true);
  canvas->ChangeBitmap();
  grid->SetHorizontal(true);
  grid->SetVertical(false);
  AllColours(clBlack);
  grid->SetFontColor(clBlue);
  canvas->Paint();
  const QImage& image = canvas->Image();
  ASSERT_EQ(image.pixelColor(140, 40), QColor(Qt::black));  // the line, below the label
  ASSERT_EQ(image.pixelColor(150, 40), QColor(Qt::red));    // the picture beside it
  // The digits of the label of X = 5, centred on column 140 along the top edge.
  QRect digits;
  int blue = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 122; x < 159; ++x)
      if (image.pixelColor(x, y) == QColor(Qt::blue)) {
        digits |= QRect(x, y, 1, 1);
        ++blue;
      }
  ASSERT_GT(blue, 10);
  EXPECT_GE(digits.top(), 1);
  // Crisp digits on white, and white all round them.
  for (int y = digits.top() - 1; y <= digits.bottom() + 1; ++y)
    for (int x = digits.left() - 1; x <= digits.right() + 1; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (digits.contains(x, y))
        EXPECT_TRUE(c == QColor(Qt::blue) || c == QColor(Qt::white)) << x << "," << y;
      else
        EXPECT_EQ(c, QColor(Qt::white)) << x << "," << y;
    }
}

class RecordingGrid : public TExtControlGrid {
 public:
  using TExtControlGrid::TExtControlGrid;
  void GetLabelText(uint8_t axis, QString& text, float value) override {
    TExtControlGrid::GetLabelText(axis, text, value);
    (axis == 0 ? xs : ys).push_back(value);
  }
  std::vector<float> xs, ys;
};

TEST_F(GridTest, LabelsOnlyForLinesCrossingTheEdge) {
  auto* recording = canvas->CreateItem<RecordingGrid>();
  grid->SetHorizontal(false);
  grid->SetVertical(false);
  canvas->Paint();
  // 200 pixels at zoom 2: X from -50 to 50, lines every 5; 0 and the edges excluded.
  ASSERT_FALSE(recording->xs.empty());
  for (float x : recording->xs) {
    EXPECT_GT(x, -50);
    EXPECT_LT(x, 50);
  }
  EXPECT_EQ(recording->xs.size(), 19u);  // -45 .. 45
  EXPECT_EQ(recording->ys.size(), 9u);   // -20 .. 20 on the left edge
}

TEST_F(GridTest, ANumberTheEdgeWouldCutIsLeftOut) {
  AllColours(clWhite);  // only the labels show
  for (float zoom : {2.0f, 1.7f, 3.3f}) {
    canvas->SetZoomX(zoom);
    canvas->SetZoomY(zoom);
    canvas->Paint();
    const QImage& image = canvas->Image();
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    ASSERT_TRUE(HasDarkPixel(image, QRect(20, 1, 160, 10)));  // numbers along the top
    EXPECT_FALSE(HasDarkPixel(image, QRect(0, 1, 1, 10)));    // none cut at either end
    EXPECT_FALSE(HasDarkPixel(image, QRect(image.width() - 1, 1, 1, 10)));
    EXPECT_FALSE(HasDarkPixel(image, QRect(1, image.height() - 1, 40, 1)));
  }
}

TEST_F(GridTest, BadStepsAndZoomsEndWithoutLines) {
  AllColours(clBlack);
  for (float step : {0.0f, -5.0f, kNaN, kInf}) {
    grid->SetStep(step);
    canvas->Paint();
    EXPECT_EQ(canvas->Image().pixelColor(100, 50), QColor(Qt::white)) << step;
  }
  grid->SetStep(5);
  for (float zoom : {0.0f, kNaN, -1.0f, 1e-30f}) {
    canvas->SetZoomX(zoom);
    canvas->SetZoomY(zoom);
    canvas->Paint();  // must end
  }
  grid->SetStep(1e-30f);
  grid->SetStepPixels(0);
  canvas->SetZoomX(1e-6f);
  canvas->SetZoomY(1e-6f);
  canvas->Paint();  // far too many lines: none drawn rather than billions
  SUCCEED();
}

// ---------------------------------------------------------------------------
// Marker line

class MarkerTest : public ExtCanvasTest {
 protected:
  void SetUp() override {
    ExtCanvasTest::SetUp();
    marker = canvas->AddMarkerLine();
    marker->SetPosition(10);
    canvas->SetZoomX(2);
    canvas->SetZoomY(2);
  }
  bool AnyRed() {
    canvas->Paint();
    const QImage& image = canvas->Image();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(Qt::red)) return true;
    return false;
  }
  TExtControlMarkerLine* marker = nullptr;
};

TEST_F(MarkerTest, Defaults) {
  EXPECT_EQ(marker->Color(), clRed);
  EXPECT_EQ(marker->Level(), 3);
  EXPECT_EQ(marker->Options(), TControlCanvasItemOptions(cioCanSelected));
}

TEST_F(MarkerTest, FullHeightLineInStraightViewsOnly) {
  EXPECT_EQ(PixelAt(120, 0), QColor(Qt::red));
  EXPECT_EQ(PixelAt(120, 99), QColor(Qt::red));
  EXPECT_EQ(PixelAt(121, 50), QColor(Qt::white));
  EXPECT_TRUE(marker->ContainsPoint({10, 0}));
  canvas->SetRotate(30 * kPi / 180);
  EXPECT_FALSE(AnyRed());
  EXPECT_FALSE(marker->ContainsPoint({10, 0}));
  EXPECT_FALSE(marker->IntersectsRegion({-100, -100, 100, 100}, {0, 0, 200, 100}));
  canvas->SetRotate(kPi);
  EXPECT_EQ(PixelAt(80, 50), QColor(Qt::red));
  EXPECT_TRUE(marker->ContainsPoint({10, 0}));
}

TEST_F(MarkerTest, BandFourPixelsWideOverTheView) {
  marker->UpdateBounds();
  const TRectF b = marker->Bounds();
  EXPECT_FLOAT_EQ(b.Left, 9);
  EXPECT_FLOAT_EQ(b.Right, 11);
  EXPECT_FLOAT_EQ(b.Top, -25);
  EXPECT_FLOAT_EQ(b.Bottom, 25);
}

TEST_F(MarkerTest, DragMovesTheLineSideways) {
  canvas->SetBounds({-1000, -1000, 1000, 1000});
  canvas->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
  canvas->Paint();
  QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 50));
  QTest::mouseMove(canvas.get(), QPoint(130, 70));
  EXPECT_FLOAT_EQ(marker->Position(), 10);  // a preview only
  QTest::mouseMove(canvas.get(), QPoint(140, 70));
  QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 70));
  EXPECT_FLOAT_EQ(marker->Position(), 20);
  EXPECT_EQ(PixelAt(140, 10), QColor(Qt::red));
  QTest::mouseMove(canvas.get(), QPoint(141, 50));  // hovering over the line
  EXPECT_EQ(canvas->Cursor(), crHSplit);
}

}  // namespace
