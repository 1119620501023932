// The drawing rules of the site plan read back from the painted pixels: the
// host's camera (its colour unselected and selected, the 300-pixel view cone
// at +-30 degrees, its description 2 pixels below the mark), the product
// marks (fill, selected fill, grey outline) and a caption group of several
// names (colour and row spacing).

#include "SiteViewsTestSupport.h"

#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "utils/VisualStyles.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include <cmath>
#include <cstring>

namespace {

using siteviews_test::SiteHostFixture;

constexpr double kPi = 3.14159265358979323846;

// A 700 x 700 plan at 5 pixels a metre, centred on the origin, without grid
// lines: the host's camera stands at pixel (350, 650) looking up the screen.
struct PlaceDrawingRulesTest : ::testing::Test, SiteHostFixture {
  PlaceDrawingRulesTest() : SiteHostFixture(700, 700) {
    view->PlaceGrid()->SetHorizontal(false);
    view->PlaceGrid()->SetVertical(false);
    skylance::CameraPose pose;
    pose.Position = {0, 10, -60};
    pose.Target = {0, 0, -50};
    host->SetCamera(pose);
    view->Refresh();
  }
  TPlaceCamera* Camera() const { return Canvas()->ItemsOfClass<TPlaceCamera>().front(); }
  QColor At(QPoint p) const { return Canvas()->Image().pixelColor(p); }
  QColor Background() const { return ToQColor(ColorToRGB(Canvas()->Color())); }
  // Whether a pixel of `color` lies within one pixel of P (lines at an angle
  // step where the walk puts them).
  bool InkNear(QPoint p, const QColor& color) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (At(p + QPoint(dx, dy)) == color) return true;
    return false;
  }
};

TEST_F(PlaceDrawingRulesTest, HostCameraIsRedTowardTheBackgroundOrHighlightedWithA300PixelCone) {
  const QPoint p = Pixel({0, -60});
  ASSERT_EQ(p, QPoint(350, 650));
  for (const bool selected : {false, true}) {
    Canvas()->SelectItems(selected ? std::vector<TControlCanvasItem*>{Camera()} : std::vector<TControlCanvasItem*>{});
    Canvas()->Paint();
    const QColor color = ToQColor(selected ? ColorToRGB(PlaceSelectedColor)
                                           : MixColors(ColorToRGB(clRed), ColorToRGB(Canvas()->Color()), 30));
    SCOPED_TRACE(selected);
    // The mark: body left of the point, lens right of it.
    EXPECT_EQ(At(p + QPoint(-5, 0)), color);
    EXPECT_EQ(At(p + QPoint(6, 0)), color);
    // The cone's sides at +-30 degrees from straight up, 300 pixels long.
    for (const int side : {-1, 1}) {
      const double a = side * kPi / 6;
      const auto along = [&](double length) {
        return p + QPoint(int(std::lround(length * std::sin(a))), int(std::lround(-length * std::cos(a))));
      };
      EXPECT_TRUE(InkNear(along(150), color)) << side;
      EXPECT_TRUE(InkNear(along(296), color)) << side;
      EXPECT_FALSE(InkNear(along(306), color)) << side;
    }
    // The view direction straight up, dotted: inked and bare pixels alternate.
    int inked = 0;
    for (int y = p.y() - 290; y < p.y() - 20; ++y) inked += At({p.x(), y}) == color;
    EXPECT_GT(inked, 60);
    EXPECT_LT(inked, 200);
    EXPECT_TRUE(InkNear(p + QPoint(0, -298), color));
    EXPECT_FALSE(InkNear(p + QPoint(0, -305), color));
  }
}

// The body is the rectangle from (P.X - 8, P.Y - 3) to (P.X + 2, P.Y + 3),
// right and bottom edges excluded: columns P.X - 8 to P.X + 1, rows P.Y - 3
// to P.Y + 2, and the column P.X + 2 stays bare before the lens, which
// starts at P.X + 3. The cone rises from P: above P.Y the pixels its sides
// cross near the body are left out of the check.
TEST_F(PlaceDrawingRulesTest, HostCameraBodyCoversItsRectangleAndLeavesTheGapBeforeTheLens) {
  TCamera pose = Camera()->Data();
  pose.Description[0] = 0;
  Camera()->SetPose(pose);
  const QPoint p = Pixel({0, -60});
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    Canvas()->SelectItems(selected ? std::vector<TControlCanvasItem*>{Camera()} : std::vector<TControlCanvasItem*>{});
    Canvas()->Paint();
    const QColor color = ToQColor(selected ? ColorToRGB(PlaceSelectedColor)
                                           : MixColors(ColorToRGB(clRed), ColorToRGB(Canvas()->Color()), 30));
    for (int dy = -3; dy <= 2; ++dy)
      for (int dx = -8; dx <= 1; ++dx) EXPECT_EQ(At(p + QPoint(dx, dy)), color) << "body " << dx << ", " << dy;
    for (int dx = -9; dx <= 2; ++dx) EXPECT_NE(At(p + QPoint(dx, 3)), color) << "below the body " << dx;
    for (int dy = -3; dy <= 3; ++dy) EXPECT_NE(At(p + QPoint(-9, dy)), color) << "left of the body " << dy;
    for (int dy = 0; dy <= 3; ++dy) EXPECT_NE(At(p + QPoint(2, dy)), color) << "the gap " << dy;
    for (int dx = -9; dx <= -4; ++dx) EXPECT_NE(At(p + QPoint(dx, -4)), color) << "above the body " << dx;
    // The lens: its point at P.X + 3 on the centre line, its side at P.X + 7.
    EXPECT_EQ(At(p + QPoint(3, 0)), color);
    EXPECT_EQ(At(p + QPoint(7, 0)), color);
    EXPECT_NE(At(p + QPoint(8, 0)), color);
  }
}

TEST_F(PlaceDrawingRulesTest, HostCameraDescriptionIsCentredTwoPixelsBelowTheMark) {
  const QPoint p = Pixel({0, -60});
  const char text[] = "WWWWWWWWWWWW";
  TCamera data = Camera()->Data();
  data.Description[0] = uint8_t(std::strlen(text));
  std::memcpy(data.Description + 1, text, std::strlen(text));
  Camera()->SetPose(data);
  Canvas()->Paint();
  const QColor color = ToQColor(MixColors(ColorToRGB(clRed), ColorToRGB(Canvas()->Color()), 30));
  // The text is wider than the mark: its ink beside the mark, left and right,
  // from just above the point down (the cone rises from the point within the
  // mark's columns there).
  int top = 1 << 20, left = 1 << 20, right = -1;
  for (int y = p.y() - 3; y < p.y() + 40; ++y)
    for (int x = p.x() - 200; x < p.x() + 200; ++x) {
      if (x >= p.x() - 9 && x <= p.x() + 8) continue;  // the mark itself
      if (At({x, y}) == Background()) continue;
      top = std::min(top, y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
  ASSERT_GE(right, 0);
  // In the camera's colour: beside the mark, every inked pixel is that colour
  // or a blend of it with the background (smoothed glyphs blend their edges).
  const QColor background = Background();
  const auto between = [](int v, int a, int b) { return v >= std::min(a, b) - 2 && v <= std::max(a, b) + 2; };
  int inColor = 0, inked = 0, foreign = 0;
  for (int x = left; x <= right; ++x)
    for (int y = top; y < top + 12; ++y) {
      if (x >= p.x() - 9 && x <= p.x() + 8) continue;  // the mark itself
      const QColor c = At({x, y});
      if (c == background) continue;
      ++inked;
      inColor += c == color;
      foreign += !(between(c.red(), background.red(), color.red()) &&
                   between(c.green(), background.green(), color.green()) &&
                   between(c.blue(), background.blue(), color.blue()));
    }
  EXPECT_GT(inked, 40);
  EXPECT_GT(inColor, 0);
  EXPECT_EQ(foreign, 0);
  EXPECT_GE(top, p.y() + 2);
  EXPECT_LE(top, p.y() + 2 + QFontMetrics(Canvas()->font()).height());
  // Centred under the point, to a pixel or two of the glyphs' side bearings.
  EXPECT_NEAR((left + right) / 2.0, p.x(), 2.5);
}

TEST_F(PlaceDrawingRulesTest, ProductMarksFilledLightGreyOrSelectedWithAGreyOutline) {
  skylance::ShellModel* fan = Project().AddModel("Fan", RGBColor(200, 40, 40));
  skylance::Shell* shell = Project().AddShell(fan, -20, 20, 0, 0);
  view->Refresh();
  const QPoint p = Pixel({-20, 20});
  const QColor outline = ToQColor(PlaceShellPenColor);
  ASSERT_EQ(outline, QColor(128, 128, 128));
  for (const bool selected : {false, true}) {
    TPlaceItem* item = Canvas()->GetPlaceItemByData(shell);
    Canvas()->SelectItems(selected ? std::vector<TControlCanvasItem*>{item} : std::vector<TControlCanvasItem*>{});
    Canvas()->Paint();
    SCOPED_TRACE(selected);
    const QColor fill = selected ? ToQColor(MixColors(ColorToRGB(PlaceSelectedColor),
                                                      ColorToRGB(VisualStyles().StyleColor(scGrid)), 30))
                                 : QColor(0xE0, 0xE0, 0xE0);
    EXPECT_EQ(At(p), fill);
    EXPECT_EQ(At(p + QPoint(-3, 2)), fill);
    // The outline: a circle of radius 5 around the point.
    for (const QPoint d : {QPoint(-5, 0), QPoint(5, 0), QPoint(0, -5), QPoint(0, 5)}) EXPECT_EQ(At(p + d), outline);
    EXPECT_NE(At(p + QPoint(-7, 0)), outline);
    EXPECT_NE(At(p + QPoint(7, 0)), fill);
  }
}

TEST_F(PlaceDrawingRulesTest, ACaptionGroupOfSeveralNamesRowsThemOneTextHeightApartInTheHighlight) {
  skylance::ShellModel* first = Project().AddModel("HHHH", RGBColor(200, 40, 40));
  skylance::ShellModel* second = Project().AddModel("HHHHHH", RGBColor(40, 40, 200));
  Project().AddShell(first, 20, 20, 0, 0);
  Project().AddShell(second, 20, 20, 0, 0);
  Project().AddShell(first, 20, 20, 0, 0);
  view->Refresh();
  const QPoint p = Pixel({20, 20});
  // The highlight, made readable on the canvas colour.
  const QColor color = ToQColor(ReadableTextColor(ColorToRGB(PlaceSelectedColor), ColorToRGB(Canvas()->Color())));
  // The ink of each row, right of the mark (the marks stand on the anchor).
  std::vector<int> inkedRows;
  for (int y = p.y(); y < p.y() + 60; ++y) {
    bool inked = false;
    for (int x = p.x() + 8; x < p.x() + 120 && !inked; ++x) inked = At({x, y}) == color;
    if (inked) inkedRows.push_back(y);
  }
  ASSERT_FALSE(inkedRows.empty());
  // Two lines of capitals: two runs of inked rows, the second starting one
  // text height of the caption font below the first.
  std::vector<int> runStarts{inkedRows.front()};
  for (size_t i = 1; i < inkedRows.size(); ++i)
    if (inkedRows[i] != inkedRows[i - 1] + 1) runStarts.push_back(inkedRows[i]);
  ASSERT_EQ(runStarts.size(), 2u);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(7);
  EXPECT_EQ(runStarts[1] - runStarts[0], QFontMetrics(font).height());
  EXPECT_GE(runStarts[0], p.y() + PlaceShellHalf);
}

}  // namespace
