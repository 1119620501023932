// The preview's own pixel drawing of its many small marks: segments clipped
// to the frame, dashed lines that look like the painter's, sprites blended
// and placed to half a pixel, and the frame of a whole show: the still
// picture kept between frames never hides a change of the shells.

#include <QPainter>
#include <QTest>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <vector>

#include "PictureShows.h"
#include "PreviewRaster.h"
#include "PreviewView.h"
#include "TestSupport.h"

using namespace skylance;
using namespace skylance::app;

namespace {

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Sum of alpha over the image, in pixels of full ink.
double Ink(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y)) / 255.0;
  return sum;
}

// Alpha-weighted centre of what is drawn.
QPointF InkCentre(const QImage& image) {
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const double a = qAlpha(image.pixel(x, y));
      sum += a;
      sx += a * (x + 0.5);
      sy += a * (y + 0.5);
    }
  return sum > 0 ? QPointF(sx / sum, sy / sum) : QPointF(-1, -1);
}

TEST(PreviewRaster, ClipSegmentKeepsThePartInsideTheRectangle) {
  const QRectF rect(0, 0, 100, 50);
  struct Case {
    QPointF a, b;
    bool kept;
    QPointF wantA, wantB;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {{10, 10}, {90, 40}, true, {10, 10}, {90, 40}},             // inside
      {{-50, 25}, {150, 25}, true, {0, 25}, {100, 25}},           // across both sides
      {{50, -10}, {50, 60}, true, {50, 0}, {50, 50}},             // across top and bottom
      {{-10, -10}, {-1, 60}, false, {}, {}},                      // left of it
      {{-1e12, 25}, {1e12, 25}, true, {0, 25}, {100, 25}},        // from far beyond the near plane
      {{120, 0}, {200, 50}, false, {}, {}},                       // right of it
      {{nan, 10}, {50, 10}, false, {}, {}},                       // not a number
      {{10, 10}, {std::numeric_limits<double>::infinity(), 10}, false, {}, {}},
      {{30, 30}, {30, 30}, true, {30, 30}, {30, 30}},             // a point inside
  };
  for (const Case& c : cases) {
    QPointF a = c.a, b = c.b;
    SCOPED_TRACE(testing::Message() << c.a.x() << "," << c.a.y() << " - " << c.b.x() << "," << c.b.y());
    ASSERT_EQ(ClipSegment(a, b, rect), c.kept);
    if (!c.kept) continue;
    EXPECT_NEAR(a.x(), c.wantA.x(), 1e-6);
    EXPECT_NEAR(a.y(), c.wantA.y(), 1e-6);
    EXPECT_NEAR(b.x(), c.wantB.x(), 1e-6);
    EXPECT_NEAR(b.y(), c.wantB.y(), 1e-6);
  }
}

TEST(PreviewRaster, DashesOfFourAndGapsOfTwo) {
  const struct {
    double s;
    bool on;
  } cases[] = {{0, true}, {3.9, true}, {4.1, false}, {5.9, false}, {6.1, true}, {-1, false}, {-2.5, true}, {600.5, true}};
  for (const auto& c : cases) EXPECT_EQ(OnDash(c.s), c.on) << c.s;
}

// A dashed line drawn by the preview against the same line drawn by the
// painter: as much ink, at the same places to within a pixel.
TEST(PreviewRaster, DashedLineLooksLikeThePaintersAtEveryAngle) {
  const QColor color(200, 80, 40, 150);
  const QRgb premultiplied = qPremultiply(color.rgba());
  for (double degrees : {0.0, 10.0, 33.0, 45.0, 60.0, 90.0, 135.0, 200.0, 271.0}) {
    SCOPED_TRACE(degrees);
    const double r = degrees * 3.14159265358979 / 180;
    const QPointF a(40.3, 40.6), b = a + QPointF(std::cos(r), std::sin(r)) * 30;
    QImage ours = Blank(80, 80), theirs = Blank(80, 80);
    DrawDashedLine(ours, a, b, premultiplied);
    {
      QPainter painter(&theirs);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(color, 1, Qt::DashLine));
      painter.drawLine(a, b);
    }
    EXPECT_NEAR(Ink(ours), Ink(theirs), 0.2 * Ink(theirs));
    // Ink where the painter has none, beyond a pixel's reach, is wrong ink.
    double stray = 0;
    for (int y = 1; y < 79; ++y)
      for (int x = 1; x < 79; ++x) {
        if (qAlpha(ours.pixel(x, y)) == 0) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) near = qAlpha(theirs.pixel(x + dx, y + dy)) > 0;
        if (!near) stray += qAlpha(ours.pixel(x, y)) / 255.0;
      }
    EXPECT_LT(stray, 0.1 * Ink(theirs));
    // The colour is the pen's: the most covered pixel, unpremultiplied.
    QRgb strongest = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x)
        if (qAlpha(ours.pixel(x, y)) > qAlpha(strongest)) strongest = ours.pixel(x, y);
    const QColor seen = QColor::fromRgba(qUnpremultiply(strongest));
    EXPECT_NEAR(seen.red(), 200, 4);
    EXPECT_NEAR(seen.green(), 80, 4);
    EXPECT_NEAR(seen.blue(), 40, 4);
    EXPECT_GE(qAlpha(strongest), 90);
  }
}

// The preview draws its marks band by band of rows: a line or a sprite cut
// to bands must give every pixel exactly as drawn whole, also where marks
// overlap, whatever the bands' height and the line's angle.
TEST(PreviewRaster, DrawingBandByBandGivesTheSamePixels) {
  QImage sprite(7, 5, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < sprite.height(); ++y)
    for (int x = 0; x < sprite.width(); ++x) sprite.setPixel(x, y, qPremultiply(qRgba(30 * x, 40 * y, 90, 60 + 30 * y)));
  const QRgb trail = qPremultiply(qRgba(200, 80, 40, 150));
  struct Mark {
    QPointF a, b;
    QPoint sprite;
  };
  const Mark marks[] = {{{10.3, 2.6}, {14.8, 57.1}, {8, -2}},    {{3.5, 20.2}, {58.7, 27.9}, {50, 56}},
                        {{30.2, 61}, {31.9, -4.4}, {28, 14}},    {{-5, -5}, {70, 70}, {29, 15}},
                        {{45.25, 12.75}, {12.5, 45.5}, {-3, 30}}, {{20, 31.5}, {40, 31.5}, {33, 29}}};
  auto draw = [&](QImage& frame, RowRange rows) {
    for (const Mark& m : marks) {
      DrawDashedLine(frame, m.a, m.b, trail, rows);
      BlendSprite(frame, sprite, m.sprite.x(), m.sprite.y(), rows);
    }
  };
  QImage whole(64, 60, QImage::Format_ARGB32_Premultiplied);
  whole.fill(QColor(20, 30, 60));
  QImage banded = whole;
  draw(whole, {});
  for (int bandRows : {1, 7, 32}) {
    SCOPED_TRACE(bandRows);
    banded.fill(QColor(20, 30, 60));
    for (int first = -bandRows; first < banded.height() + bandRows; first += bandRows) draw(banded, {first, first + bandRows});
    EXPECT_EQ(banded, whole);
  }
}

// The coverage of each pixel by a dashed line, walked step by step in
// floating point: the painter's thin line the preview copies, with a
// dash pattern that counts from a and squared caps half a pixel long.
// Pixels of the two end steps, cut by the caps, are -1: there a step
// exactly at the pattern's start may round either way.
std::vector<int> ModelCoverage(QSize size, QPointF a, QPointF b) {
  std::vector<int> cover(size_t(size.width() * size.height()), 0);
  const QPointF start = a;
  if (!ClipSegment(a, b, QRectF(-2, -2, size.width() + 4, size.height() + 4))) return cover;
  const bool steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
  auto u = [steep](QPointF p) { return steep ? p.y() : p.x(); };
  auto v = [steep](QPointF p) { return steep ? p.x() : p.y(); };
  if (u(b) < u(a)) std::swap(a, b);
  const double slope = u(b) - u(a) > 1e-9 ? (v(b) - v(a)) / (u(b) - u(a)) : 0;
  const QPointF dir = (b - a) / std::max(1e-300, std::hypot(b.x() - a.x(), b.y() - a.y()));
  for (int i = int(std::floor(u(a) - 0.5)); i <= int(std::floor(u(b) + 0.5)); ++i) {
    const double along = std::max(0.0, std::min(i + 1.0, u(b) + 0.5) - std::max(double(i), u(a) - 0.5));
    const double centreU = std::clamp(i + 0.5, u(a), u(b));
    const QPointF centre = steep ? QPointF(v(a) + (centreU - u(a)) * slope, centreU)
                                 : QPointF(centreU, v(a) + (centreU - u(a)) * slope);
    if (along <= 0) continue;
    const bool onDash = OnDash(QPointF::dotProduct(centre - start, dir));
    if (!onDash && along >= 1) continue;
    const double centreV = v(centre);
    for (int j = int(std::floor(centreV - 0.5)); j <= int(std::floor(centreV + 0.5)); ++j) {
      const int x = steep ? j : i, y = steep ? i : j;
      if (x < 0 || y < 0 || x >= size.width() || y >= size.height()) continue;
      const double share = std::max(0.0, std::min(j + 1.0, centreV + 0.5) - std::max(double(j), centreV - 0.5));
      cover[size_t(y * size.width() + x)] = along < 1 ? -1 : int(std::min(1.0, share * along) * 256 + 0.5);
    }
  }
  return cover;
}

// Between its caps a trail is walked in whole numbers; it must put the same
// ink at the same pixels as the step-by-step walk, also where a step lands
// exactly on a dash's end or on a pixel's edge, for lines clipped far off
// the frame and lines drawn backwards.
TEST(PreviewRaster, TrailsMatchTheStepByStepWalk) {
  const QSize size(120, 90);
  const struct {
    QPointF a, b;
  } lines[] = {
      {{10.5, 20}, {10.5, 80}},      // vertical, steps on dash ends and pixel edges exactly
      {{5, 40.5}, {115, 40.5}},      // horizontal likewise
      {{20, 10.5}, {50, 50.5}},      // 3-4-5: 1.25 pixels of pattern per step, on a dash's end at 10 and 40
      {{60.3, 85.2}, {70.9, 3.7}},   // steep, drawn upwards
      {{110.2, 30.6}, {4.1, 55.3}},  // shallow, drawn leftwards
      {{30.25, 5.75}, {47.75, 88.5}},
      {{-5000, 37.3}, {90.1, 60.8}},  // its pattern starts far off the frame
      {{10.5, 10.5}, {80.5, 80.5}},   // at 45 degrees: walked along x
      {{0.5, 0.5}, {119.5, 89.5}},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(testing::Message() << line.a.x() << "," << line.a.y() << " - " << line.b.x() << "," << line.b.y());
    QImage frame = Blank(size.width(), size.height());
    DrawDashedLine(frame, line.a, line.b, 0xFFFFFFFF);
    const std::vector<int> model = ModelCoverage(size, line.a, line.b);
    int inked = 0, off = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const int cover = model[size_t(y * size.width() + x)];
        const int want = cover >= 256 ? 255 : 255 * std::max(0, cover) / 256;  // opaque white over nothing
        const int got = qAlpha(frame.pixel(x, y));
        inked += want > 0;
        // Rounding a share of exactly half a 256th may go either way.
        if (cover >= 0 && std::abs(got - want) > 1) ++off;
      }
    EXPECT_EQ(off, 0);
    EXPECT_GT(inked, 0);
  }
}

TEST(PreviewRaster, LinesAndSpritesOutsideTheFrameAreLeftOut) {
  QImage frame = Blank(20, 10);
  DrawDashedLine(frame, {-1e9, -5}, {1e9, -5}, 0xFFFFFFFF);
  DrawDashedLine(frame, {5, 5}, {5, 5e9}, 0xFFFFFFFF);  // beyond the frame's edge
  DrawDashedLine(frame, {std::nan(""), 0}, {5, 5}, 0xFFFFFFFF);
  QImage sprite(6, 6, QImage::Format_ARGB32_Premultiplied);
  sprite.fill(Qt::red);
  for (QPoint at : {QPoint(-6, 0), QPoint(20, 0), QPoint(0, 10), QPoint(0, -6), QPoint(-3, -3), QPoint(17, 7)})
    BlendSprite(frame, sprite, at.x(), at.y());
  // Only the corners the last two sprites reach, and the one line inside.
  EXPECT_EQ(frame.pixel(0, 0), QColor(Qt::red).rgba());
  EXPECT_EQ(frame.pixel(2, 2), QColor(Qt::red).rgba());
  EXPECT_EQ(frame.pixel(3, 3), 0u);
  EXPECT_EQ(frame.pixel(19, 9), QColor(Qt::red).rgba());
  EXPECT_EQ(frame.pixel(16, 9), 0u);
  EXPECT_GT(qAlpha(frame.pixel(5, 7)), 0);
}

TEST(PreviewRaster, SpriteBlendsOverWhatIsThere) {
  QImage frame(4, 1, QImage::Format_ARGB32_Premultiplied);
  frame.fill(QColor(0, 0, 200));
  QImage sprite(4, 1, QImage::Format_ARGB32_Premultiplied);
  sprite.setPixel(0, 0, qPremultiply(qRgba(255, 0, 0, 255)));
  sprite.setPixel(1, 0, qPremultiply(qRgba(255, 0, 0, 128)));
  sprite.setPixel(2, 0, 0);
  sprite.setPixel(3, 0, qPremultiply(qRgba(0, 255, 0, 64)));
  BlendSprite(frame, sprite, 0, 0);
  EXPECT_EQ(QColor(frame.pixel(0, 0)), QColor(255, 0, 0));
  EXPECT_NEAR(qRed(frame.pixel(1, 0)), 128, 2);
  EXPECT_NEAR(qBlue(frame.pixel(1, 0)), 100, 2);
  EXPECT_EQ(QColor(frame.pixel(2, 0)), QColor(0, 0, 200));
  EXPECT_NEAR(qGreen(frame.pixel(3, 0)), 64, 2);
  EXPECT_NEAR(qBlue(frame.pixel(3, 0)), 150, 2);
}

// A mark lands where its centre is, to a quarter of a pixel, whatever the
// fraction of its position; one sprite serves every mark of its kind.
TEST(PreviewRaster, SpritesArePlacedToHalfAPixelAndShared) {
  PreviewSprites sprites;
  using Kind = PreviewSprites::Kind;
  for (Kind kind : {Kind::Stand, Kind::SelectedStand, Kind::Burst})
    for (QPointF centre : {QPointF(20, 20), QPointF(20.5, 20.5), QPointF(20.26, 19.74), QPointF(21.9, 20.1)})
      for (double radius : {2.0, 5.3, 9.0}) {
        SCOPED_TRACE(testing::Message() << int(kind) << " at " << centre.x() << "," << centre.y() << " r " << radius);
        QImage frame = Blank(48, 48);
        const auto placed = sprites.Get(kind, qRgb(200, 60, 30), radius, centre);
        BlendSprite(frame, *placed.sprite, placed.left, placed.top);
        const QPointF ink = InkCentre(frame);
        EXPECT_NEAR(ink.x(), centre.x(), 0.3);
        EXPECT_NEAR(ink.y(), centre.y(), 0.3);
      }
  // Centres far off the frame or not finite place the mark off it, and never overflow.
  for (double far : {1e12, -1e12, 1e300, std::nan(""), std::numeric_limits<double>::infinity()}) {
    QImage frame = Blank(48, 48);
    const auto placed = sprites.Get(Kind::Burst, qRgb(200, 60, 30), 5.0, {far, far});
    BlendSprite(frame, *placed.sprite, placed.left, placed.top);
    EXPECT_EQ(InkCentre(frame), QPointF(-1, -1)) << far;
  }
  const size_t made = sprites.Size();
  sprites.Get(Kind::Burst, qRgb(200, 60, 30), 5.3, {300, 7});
  sprites.Get(Kind::Burst, qRgb(200, 60, 30), 5.31, {-40.1, 1000.2});
  EXPECT_EQ(sprites.Size(), made);
}

// Shells wholly beside the view are left out before they are sorted: only
// when both ends of the trail lie beyond the same edge by more than the
// margin, never for a point behind the camera.
TEST(PreviewProjection, OffViewOnlyWhenBothEndsAreBeyondOneEdge) {
  CameraPose pose;
  pose.Position = {0, 0, 0};
  pose.Target = {0, 0, 10};  // looking along +z: camera space is world space
  const ViewProjection view(pose, QSizeF(400, 300));
  // A point of camera space at depth z that lands on pixel (x, y).
  const double focal = 150 / std::tan(ViewProjection::FieldOfView / 2);
  auto at = [&](double x, double y, double z = 50) { return Vec3{(x - 200) * z / focal, (150 - y) * z / focal, z}; };
  const struct {
    Vec3 a, b;
    bool off;
  } cases[] = {
      {at(-60, 100), at(-45, 20), true},     // left of it beyond the margin of 40
      {at(-60, 100), at(-30, 20), false},    // an end within the margin
      {at(450, 100), at(445, 80), true},     // right
      {at(100, -50), at(300, -41), true},    // above
      {at(100, 345), at(300, 400), true},    // below
      {at(-60, 100), at(460, 100), false},   // across the view
      {at(-60, -60), at(460, 460), false},   // across a corner
      {at(200, 150), at(-80, 150), false},   // from inside
      {at(-60, 100), Vec3{-1, 0, -5}, false},  // one end behind the camera
      {at(-300, 100, 0.05), at(-300, 100), false},  // one end before the near plane
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << "," << c.a.z << " - " << c.b.x << "," << c.b.y << "," << c.b.z);
    EXPECT_EQ(view.OffView(c.a, c.b, 40), c.off);
  }
}

// Far shells are drawn first, shells of equal depth in the show's order: the
// order of their keys.
TEST(PreviewProjection, FarFirstKeysSortFarOnesFirstThenByIndex) {
  const struct {
    float depthA;
    uint32_t indexA;
    float depthB;
    uint32_t indexB;
  } before[] = {
      {100, 5, 50, 1},       // farther first, whatever the index
      {50, 1, 50, 2},        // same depth: the show's order
      {0.5f, 9, -3, 0},      // behind the camera last
      {-3, 0, -40, 1},
      {0.0f, 3, -0.0f, 4},   // -0 is 0
      {-0.0f, 3, 0.0f, 4},
      {1e30f, 7, 1e29f, 0},
      {4e9f, 0xFFFFFFFF, 2, 0},
  };
  for (const auto& c : before)
    EXPECT_LT(FarFirstKey(c.depthA, c.indexA), FarFirstKey(c.depthB, c.indexB))
        << c.depthA << "#" << c.indexA << " before " << c.depthB << "#" << c.indexB;
}

// A pattern of its own and a place in it to start from: the dashes run on
// from that place towards b, whichever way the line is walked, so that a
// polyline's dashes flow over its joints.
TEST(PreviewRaster, APatternRunsOnFromItsStartPlaceInEitherDirection) {
  struct Case {
    DashPattern pattern;
    double start;
    bool backwards;
  };
  const Case cases[] = {
      {{8, 5}, 0, false}, {{8, 5}, 3.25, false}, {{8, 5}, 3.25, true},
      {{4, 1.5}, 1.0, true}, {{4, 1.5}, 9.6, false}, {{6, 6}, 2.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern.period << "/" << c.pattern.dash << " from " << c.start
                                    << (c.backwards ? " backwards" : ""));
    QImage image = Blank(100, 20);
    // Along the middle of row 10, so that a pixel on a dash is covered whole.
    const QPointF a = c.backwards ? QPointF(80.25, 10.5) : QPointF(10.25, 10.5);
    const QPointF b = c.backwards ? QPointF(10.25, 10.5) : QPointF(80.25, 10.5);
    DrawDashedLine(PixelFrame(image),
                   PrepareDashedLine(a, b, qRgba(255, 255, 255, 255), 100, 20, c.pattern, c.start));
    int checked = 0;
    for (int x = 12; x <= 78; ++x) {
      const double s = c.start + std::abs(x + 0.5 - a.x());
      const double phase = s - c.pattern.period * std::floor(s / c.pattern.period);
      // Pixels whose centre lies within a hundredth of a dash's end may go either way.
      if (c.pattern.dash < c.pattern.period &&
          (std::abs(phase) < 0.01 || std::abs(phase - c.pattern.dash) < 0.01 || std::abs(phase - c.pattern.period) < 0.01))
        continue;
      const bool on = OnDash(s, c.pattern.period, c.pattern.dash);
      EXPECT_EQ(qAlpha(image.pixel(x, 10)), on ? 255 : 0) << x;
      ++checked;
    }
    EXPECT_GT(checked, 40);
  }
}

// The whole preview: a frame with the camera still reuses the still picture,
// yet a moved shell, a changed selection and a new axis colour all show.
class PreviewFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hostapp_test::App(); }
  void SetUp() override {
    HostOptions options;
    options.RootFolder = dir_.path();
    host_ = std::make_unique<Host>(options);
    model_ = host_->project().AddModel(QStringLiteral("red"), 0x0000FF);
    shell_ = host_->project().AddShell(model_, 0, 0, 0, 0);
    CameraPose pose;
    pose.Position = {0, 30, -60};
    pose.Target = {0, 0, 0};
    host_->SetCamera(pose);
    view_ = std::make_unique<PreviewView>(*host_, LanguageEnglish);
    view_->resize(400, 300);
  }
  QImage Frame() {
    QImage image(view_->size(), QImage::Format_ARGB32_Premultiplied);
    view_->render(&image);
    return image;
  }
  // Red-dominant pixels in a column band around x: the shell's marks.
  int RedIn(const QImage& image, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++n;
      }
    return n;
  }
  QTemporaryDir dir_;
  std::unique_ptr<Host> host_;
  ShellModel* model_ = nullptr;
  Shell* shell_ = nullptr;
  std::unique_ptr<PreviewView> view_;
};

TEST_F(PreviewFrameTest, AChangeOfTheShowShowsWhileTheCameraStaysPut) {
  const QImage first = Frame();
  EXPECT_GT(RedIn(first, 190, 210), 10);  // the shell in the middle
  EXPECT_EQ(RedIn(first, 290, 400), 0);

  shell_->SetX(30);  // a plug-in's plan moved it: to the right, the view looks along +z
  const QImage moved = Frame();
  EXPECT_LT(RedIn(moved, 190, 210), 3);
  EXPECT_GT(RedIn(moved, 290, 400), 10);

  // Selected: a white ring around the stand.
  host_->editor().Selection()->Add(shell_);
  const QImage selected = Frame();
  EXPECT_NE(selected, moved);
  host_->editor().Selection()->Clear();
  EXPECT_EQ(Frame(), moved);

  // The axes in new colours: the still picture is drawn again.
  view_->SetAxisColors(QColor(255, 0, 255), QColor(0, 255, 255));
  const QImage recoloured = Frame();
  int magenta = 0;
  for (int y = 0; y < recoloured.height(); ++y)
    for (int x = 0; x < recoloured.width(); ++x) magenta += recoloured.pixelColor(x, y) == QColor(255, 0, 255);
  EXPECT_GT(magenta, 20);

  // Another camera: another picture, and back again the same one.
  CameraPose pose = host_->Camera();
  host_->SetCamera(OrbitCamera(pose, 0.5, 0));
  EXPECT_NE(Frame(), recoloured);
  host_->SetCamera(pose);
  EXPECT_EQ(Frame(), recoloured);
}

// The frame is drawn in bands of rows; one whose height is no whole number
// of bands ends in a short band, which holds shells like any other: a shell
// standing on the last row of a frame of 1 + 32 k rows shows there.
TEST_F(PreviewFrameTest, AShellOnTheLastRowsShowsWhateverTheFramesHeight) {
  for (const int k : {1, 4, 9, 20}) {
    const int height = 1 + 32 * k;
    SCOPED_TRACE(height);
    view_->resize(400, height);
    // Where on the ground (x = 0) a stand lands on the last row: nearer the
    // camera is lower on the screen.
    const ViewProjection projection(host_->Camera(), QSizeF(400, height));
    const auto rowOf = [&](double z) { return projection.Project({0, 0, z})->y(); };
    double nearer = -45, farther = 0;
    ASSERT_GT(rowOf(nearer), height);
    ASSERT_LT(rowOf(farther), height - 1.5);
    for (int i = 0; i < 60; ++i) {
      const double z = (nearer + farther) / 2;
      (rowOf(z) > height - 1.5 ? nearer : farther) = z;
    }
    shell_->SetY(farther);
    const QImage frame = Frame();
    ASSERT_EQ(frame.height(), height);
    EXPECT_GT(RedIn(frame.copy(0, height - 1, 400, 1), 185, 215), 3) << "the stand on the last row";
    // Without the shell the row holds nothing of that colour.
    shell_->SetX(1000);
    EXPECT_EQ(RedIn(Frame().copy(0, height - 1, 400, 1), 185, 215), 0);
    shell_->SetX(0);
  }
}

// Two shows of the same site placement but different pictures: opening the
// second shows its picture at once, the camera and the size unchanged.
TEST_F(PreviewFrameTest, AnotherPictureOfTheSamePlacementShowsAtOnce) {
  const struct {
    const char* name;
    QColor color;
  } pictures[] = {{"red", QColor(220, 30, 30)}, {"blue", QColor(30, 30, 220)}, {"red", QColor(220, 30, 30)}};
  const CameraPose pose = host_->Camera();
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    const QString file = test_support::WriteOneColourPictureShow(
        dir_.filePath(QString::fromLatin1(picture.name)), picture.color, 120);
    ASSERT_FALSE(file.isEmpty());
    QString error;
    ASSERT_TRUE(host_->LoadProject(file, &error)) << error.toStdString();
    host_->SetCamera(pose);
    // The middle of the view looks at the middle of the picture, where the
    // axes cross: a pixel beside both of them.
    const QColor middle = Frame().pixelColor(230, 165);
    if (picture.color.red() > picture.color.blue()) {
      EXPECT_GT(middle.red(), middle.blue() + 80) << middle.name().toStdString();
    } else {
      EXPECT_GT(middle.blue(), middle.red() + 80) << middle.name().toStdString();
    }
  }
}

// What a frame shows depends on the show, the camera and the size only, not
// on the frames before it: kept pictures (the sky, the still picture) are
// made again when the size changes.
TEST_F(PreviewFrameTest, AFrameIsTheSameAsTheFirstFrameOfAFreshView) {
  Frame();
  const CameraPose pose = host_->Camera();
  host_->SetCamera(OrbitCamera(pose, 0.3, 0.1));
  Frame();
  for (const QSize size : {QSize(400, 300), QSize(333, 517), QSize(640, 120)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    view_->resize(size);
    host_->SetCamera(OrbitCamera(pose, 0.4, 0));
    const QImage kept = Frame();
    PreviewView fresh(*host_, LanguageEnglish);
    fresh.resize(size);
    QImage first(size, QImage::Format_ARGB32_Premultiplied);
    fresh.render(&first);
    EXPECT_EQ(kept, first);
  }
}

}  // namespace
