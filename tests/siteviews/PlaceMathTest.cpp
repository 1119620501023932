/*
 * Checks the calculations behind the site plan's drawing and mouse handling with tables of inputs
 * and expected results: colour mixing and text contrast, the tilt arrow and its reach in pixels,
 * hit tests, the gates for moving and transforming, and the camera's direction on the ground. The
 * arrow tests build on each other: a tilt becomes whole degrees, these give a length in pixels,
 * and the zoom turns that into plan units. Many tables include values at a limit and just past it,
 * and several tests add NaN, infinite or zero input, which has to give a defined result.
 */
#include "siteviews/PlaceMath.h"

#include "canvas/ViewTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double Deg(double d) { return d / 180.0 * kPi; }
// Widens to double before subtracting, so the float coordinates add no further rounding to the
// distance.
double Dist(TPointF a, TPointF b) { return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y); }

// Each channel is a + (b - a) * percent / 100, rounded and then limited to 0 to 255. At 200
// percent, 100 towards 200 gives 300 and ends at 255; at -100 percent, 100 towards 255 gives -55
// and ends at 0.
TEST(MixColors, ChannelsMoveByThePercentRoundedHalvesToEven) {
  struct Case {
    TColor a, b;
    float percent;
    TColor expected;
  } cases[] = {
      {RGBColor(255, 0, 0), RGBColor(255, 255, 255), 30, RGBColor(255, 76, 76)},   // 76.5 -> 76
      {RGBColor(0, 0, 0), RGBColor(5, 15, 25), 50, RGBColor(2, 8, 12)},            // 2.5, 7.5, 12.5
      {RGBColor(10, 20, 30), RGBColor(200, 100, 0), 0, RGBColor(10, 20, 30)},
      {RGBColor(10, 20, 30), RGBColor(200, 100, 0), 100, RGBColor(200, 100, 0)},
      {RGBColor(100, 100, 100), RGBColor(200, 0, 255), 200, RGBColor(255, 0, 255)},  // limited
      {RGBColor(100, 100, 100), RGBColor(200, 0, 255), -100, RGBColor(0, 200, 0)},
      {RGBColor(0xE0, 0xE0, 0xE0), RGBColor(0xE0, 0xE0, 0xE0), 30, RGBColor(0xE0, 0xE0, 0xE0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MixColors(c.a, c.b, c.percent), c.expected) << std::hex << c.a << " " << c.b << " " << c.percent;
}

// NaN leaves the first colour as it is. In the infinite case blue is 3 on both sides, where zero
// times infinity would again be NaN, and it has to stay 3.
TEST(MixColors, NonFinitePercentsStayInTheChannelRange) {
  EXPECT_EQ(MixColors(RGBColor(1, 2, 3), RGBColor(200, 200, 200), float(kNaN)), RGBColor(1, 2, 3));
  // An infinite shift clamps at the channel's end instead of overflowing.
  EXPECT_EQ(MixColors(RGBColor(1, 2, 3), RGBColor(200, 0, 3), float(kInf)), RGBColor(255, 0, 3));
}

TEST(ReadableTextColor, KeepsAReadableInkAndOtherwiseMovesItTowardsTheFartherExtreme) {
  // 21 is (1 + 0.05) / (0 + 0.05), the WCAG ratio for white and black. It does not depend on which
  // colour is given first.
  EXPECT_NEAR(ContrastRatio(clBlack, clWhite), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(clWhite, clBlack), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(RGBColor(9, 90, 200), RGBColor(9, 90, 200)), 1.0, 1e-9);
  const TColor lightCanvas = RGBColor(0xF4, 0xF6, 0xF8), darkCanvas = RGBColor(0x26, 0x2B, 0x31);
  struct Case {
    TColor ink, background;
    bool kept;      // the ink reads as it is
    bool darkened;  // otherwise: moved towards black (else towards white)
  } cases[] = {
      {clBlack, lightCanvas, true, false},
      {RGBColor(0xD8, 0xDD, 0xE3), darkCanvas, true, false},    // the dark style's text
      {RGBColor(0xFF, 0xFF, 0x4C), lightCanvas, false, true},   // an action's yellow on the light canvas
      {RGBColor(0xFF, 0xFF, 0x4C), darkCanvas, true, false},    // and on the dark one
      {RGBColor(0x6D, 0x76, 0x80), darkCanvas, false, false},   // the dark style's disabled text
      {RGBColor(0xA0, 0xA6, 0xAD), lightCanvas, false, true},   // the light style's disabled text
      {RGBColor(0x80, 0x80, 0x80), RGBColor(0x80, 0x80, 0x80), false, true},  // grey on the same grey: black stands out more
      {clWhite, clWhite, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ink << " on " << c.background);
    const TColor readable = ReadableTextColor(c.ink, c.background);
    EXPECT_GE(ContrastRatio(readable, c.background), PlaceTextContrast);
    if (c.kept) {
      EXPECT_EQ(readable, c.ink);
      continue;
    }
    // The sum of the channels is enough to tell the direction, since mixing with black or white
    // moves no channel the opposite way.
    const int before = RedOf(c.ink) + GreenOf(c.ink) + BlueOf(c.ink);
    const int after = RedOf(readable) + GreenOf(readable) + BlueOf(readable);
    EXPECT_EQ(after < before, c.darkened);
    // The smallest step of 5 % that reads: one step less does not.
    for (int percent = 5; percent <= 100; percent += 5) {
      // Mixes from the original ink each time, not from the previous step, because repeated
      // rounding would lead to other colours than a single mix.
      const TColor mixed = MixColors(c.ink, c.darkened ? clBlack : clWhite, float(percent));
      if (mixed == readable) break;
      EXPECT_LT(ContrastRatio(mixed, c.background), PlaceTextContrast) << percent;
    }
  }
}

// Halves round to the even degree: 0.5 gives 0 and 1.5 gives 2. The length grows with the size of
// the tilt, 32 + degrees / 45 * 32, so 30 gives 53.33, and from 45 degrees on it stays at 64.
TEST(PlaceArrow, TiltsRoundToWholeDegreesAndGiveTheirLength) {
  struct Case {
    double tiltDegrees;
    int32_t degrees;
    double length;
  } cases[] = {
      {0.4, 0, 0}, {0.5, 0, 0}, {1.5, 2, 32 + 2.0 / 45 * 32}, {1, 1, 32.71111},
      {-30, -30, 53.33333}, {30, 30, 53.33333}, {45, 45, 64}, {60, 60, 64}, {-90, -90, 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TiltDegrees(Deg(c.tiltDegrees)), c.degrees) << c.tiltDegrees;
    // A tilt that rounds to zero has no arrow, so its length is not checked.
    if (c.degrees != 0) {
      EXPECT_NEAR(ArrowLengthPixels(c.degrees), c.length, 1e-4) << c.tiltDegrees;
    }
  }
  // NaN counts as no tilt and therefore leads to no arrow.
  EXPECT_EQ(TiltDegrees(kNaN), 0);
}

// The tip lies at the product minus length / zoom along the angle. With 60 degrees, angle 0 and
// zoom 5 that is 10 - 64 / 5 = -2.8 in X. A negative tilt flips the sign, and dividing by the zoom
// keeps the arrow's size on screen constant.
TEST(PlaceArrow, PointsAwayFromTheProductAndTheOtherWayForNegativeTilts) {
  const TPointF w{10, 20};
  const double zoom = 5;
  struct Case {
    double tiltDegrees;
    double angle;
    bool visible;
    TPointF tip;
  } cases[] = {
      {0.4, 0, false, {}},
      {60, 0, true, {10 - 64 / 5.0f, 20}},                 // tip along -X for angle 0
      {-30, 0, true, {10 + 53.333333f / 5.0f, 20}},        // opposite side
      {30, 0, true, {10 - 53.333333f / 5.0f, 20}},
      {60, kPi / 2, true, {10, 20 - 64 / 5.0f}},
  };
  for (const Case& c : cases) {
    const TPlaceArrow a = PlaceArrow(w, Deg(c.tiltDegrees), c.angle, zoom);
    ASSERT_EQ(a.Visible, c.visible) << c.tiltDegrees;
    // The points of an invisible arrow carry no meaning here, so the checks on them are skipped.
    if (!c.visible) continue;
    EXPECT_NEAR(a.Tip.X, c.tip.X, 1e-3) << c.tiltDegrees;
    EXPECT_NEAR(a.Tip.Y, c.tip.Y, 1e-3) << c.tiltDegrees;
    // Barbs 10 pixels long, opening back towards the product on both sides.
    EXPECT_NEAR(Dist(a.Tip, a.Barb1) * zoom, 10, 1e-3);
    EXPECT_NEAR(Dist(a.Tip, a.Barb2) * zoom, 10, 1e-3);
    EXPECT_LT(Dist(a.Barb1, w), Dist(a.Tip, w));
    EXPECT_LT(Dist(a.Barb2, w), Dist(a.Tip, w));
    // Keeps the barbs apart: two barbs lying on the shaft would pass the length and direction
    // checks above.
    EXPECT_GT(Dist(a.Barb1, a.Barb2), 0.5 / zoom);
  }
}

TEST(PlaceArrow, NothingThatIsNotFiniteIsDrawn) {
  EXPECT_FALSE(PlaceArrow({0, 0}, kNaN, 0, 5).Visible);
  EXPECT_FALSE(PlaceArrow({0, 0}, Deg(30), kNaN, 5).Visible);
  EXPECT_FALSE(PlaceArrow({float(kInf), 0}, Deg(30), 0, 5).Visible);
  EXPECT_FALSE(PlaceArrow({0, 0}, Deg(30), 0, 0).Visible);
  EXPECT_TRUE(PlaceArrow({0, 0}, kInf, 0, 5).Visible);  // clamps to the longest arrow
}

TEST(PlaceItemDrawReach, HoldsTheLongestArrowOnEveryViewAndStretch) {
  // The arrow's own ends, drawn where the view puts them: none lies beyond
  // the reach of its product, whatever the turn of the plan and the arrow.
  const struct {
    // The arrow is sized by the horizontal zoom alone. At 5 by 10 its 64 pixels can therefore
    // stretch to 128 vertically, which the reach has to cover; at 10 by 4 it is flattened instead.
    float zoomX, zoomY;
    TPointF vector;
  } views[] = {{5, 5, {1, -1}}, {1, 1, {1, 1}}, {50, 50, {1, -1}}, {5, 10, {1, -1}}, {10, 4, {-1, 1}}};
  for (const auto& v : views) {
    const int64_t reach = PlaceItemDrawReach(v.zoomX, v.zoomY);
    for (int turn = 0; turn < 12; ++turn) {
      const TViewTransform view{v.zoomX, v.zoomY, {3.3f, -1.7f}, float(turn * 0.55), v.vector, 800, 600};
      // 36 steps of 0.1745 radians, about 10 degrees each, take the arrow once around its product.
      for (int k = 0; k < 36; ++k) {
        const TPointF w{2.1f, 0.7f};
        const TPlaceArrow arrow = PlaceArrow(w, Deg(60), k * 0.1745, v.zoomX);
        ASSERT_TRUE(arrow.Visible);
        const TPoint p = view.PointToPixel(w);
        for (const TPointF end : {arrow.Tip, arrow.Barb1, arrow.Barb2}) {
          const TPoint e = view.PointToPixel(end);
          // The larger of the two axis offsets is compared, because the reach describes a square
          // box and not a circle.
          EXPECT_LE(std::max(std::abs(e.X - p.X), std::abs(e.Y - p.Y)), reach)
              << "zoom " << v.zoomX << "/" << v.zoomY << " turn " << turn << " angle " << k;
        }
      }
    }
  }
}

TEST(PlaceItemDrawReach, ABoxAroundTheProductTouchingThePixels) {
  // The cases below use a reach of 76, which is 64 + 12. Around a product at 100 the box spans 24
  // to 176 with both edges included, so a region ending at 24 is reached and one ending at 23 is
  // not.
  const int64_t reach = PlaceItemDrawReach(5, 5);
  EXPECT_EQ(reach, PlaceAngleMaxLength + 12);
  EXPECT_GT(PlaceItemDrawReach(0, 5), 1e9) << "no horizontal zoom: no bound";
  EXPECT_EQ(PlaceItemDrawReach(5, 0), reach) << "flattened, the arrow is no longer";
  // NaN is handled like a zero horizontal zoom: with no usable bound, the reach becomes huge, so
  // that nothing is left undrawn.
  EXPECT_GT(PlaceItemDrawReach(kNaN, 5), 1e9);
  const struct {
    TPoint product;
    TRect pixels;
    bool reaches;
  } cases[] = {
      {{100, 100}, {100 + 76, 0, 300, 300}, true},   // the left edge at the reach
      {{100, 100}, {100 + 77, 0, 300, 300}, false},  // one pixel beyond it
      {{100, 100}, {0, 0, 24, 24}, true},
      {{100, 100}, {0, 0, 23, 23}, false},
      {{100, 100}, {300, 300, 0, 0}, true},  // not normalized
      {{-5, -5}, {0, 0, 10, 10}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceItemMayDrawInto(c.product, reach, c.pixels), c.reaches)
        << c.product.X << "," << c.product.Y << " into " << c.pixels.Left << "," << c.pixels.Top;
}

// The radius is in pixels while the points are in plan units, so the same 5 pixels are 1 unit at
// zoom 5 and 5 units at zoom 1. A click exactly on the radius is a hit.
TEST(HitRadius, ProductsAtFiveAndCamerasAtSevenPixels) {
  struct Case {
    double pixels;     // radius
    double zoom;
    double offsetPx;   // click distance in pixels
    bool hit;
  } cases[] = {
      {5, 5, 5, true}, {5, 5, 6, false}, {5, 5, 0, true}, {5, 1, 5, true}, {5, 1, 5.01, false},
      {7, 5, 7, true}, {7, 5, 8, false}, {7, 50, 7, true}, {7, 50, 7.1, false},
  };
  for (const Case& c : cases) {
    const TPointF center{12.5f, -3.25f};
    // Adding to the centre rounds to float: 12.5 + 7 / 50 becomes slightly more than 12.64, about
    // 7.00002 pixels away. That row expects a hit, so the test needs a little slack, though far
    // less than the 0.1 pixel of the row that misses.
    const TPointF p{center.X + float(c.offsetPx / c.zoom), center.Y};
    EXPECT_EQ(WithinPixelRadius(center, p, c.pixels, c.zoom), c.hit) << c.pixels << " " << c.zoom << " " << c.offsetPx;
  }
  EXPECT_FALSE(WithinPixelRadius({float(kNaN), 0}, {0, 0}, 5, 5));
  // Without a zoom there is no pixel distance, so even a click on the centre misses.
  EXPECT_FALSE(WithinPixelRadius({0, 0}, {0, 0}, 5, 0));
}

// The square around (50, 50) spans 45 to 55 and its edges count: a region ending at 45 or starting
// at 55 touches, one ending at 44 or starting at 56 does not. Corners may come in either order,
// and an empty region inside the square still touches.
TEST(HitRadius, SelectionSquareTouchingTheRegion) {
  struct Case {
    TRect region;
    bool touches;
  } cases[] = {
      {{0, 0, 100, 100}, true},     {{56, 56, 60, 60}, false},  {{55, 55, 60, 60}, true},
      {{60, 60, 55, 55}, true},     {{0, 0, 44, 44}, false},    {{0, 0, 45, 45}, true},
      {{50, 50, 50, 50}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PixelSquareTouches({50, 50}, 5, c.region), c.touches)
        << c.region.Left << "," << c.region.Top << "," << c.region.Right << "," << c.region.Bottom;
  // Far-out pixels (clamped conversions) do not overflow.
  EXPECT_FALSE(PixelSquareTouches({INT32_MAX, INT32_MIN}, 5, {0, 0, 100, 100}));
}

// While nothing is playing, a move is allowed whatever the other two flags say. While playing it
// needs edit mode and a host that has not refused. Missing edit mode is reported first, even if
// the host refused too. Transforming is open only with both playing and edit mode off.
TEST(Gates, MoveAndTransformInAllFourStatesOfPlayingAndEditMode) {
  struct Case {
    bool playing, editMode;
    bool moveWhenAccepted, moveWhenRefused, transform;
    TMoveRefusal whyWhenAccepted, whyWhenRefused;  // what the user is told of a move
  } cases[] = {
      {false, false, true, true, true, mrNone, mrNone},
      {false, true, true, true, false, mrNone, mrNone},
      {true, false, false, false, false, mrNeedsEditMode, mrNeedsEditMode},
      {true, true, true, false, false, mrNone, mrRefusedByHost},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveGateOpen(c.playing, c.editMode, false), c.moveWhenAccepted) << c.playing << c.editMode;
    EXPECT_EQ(MoveGateOpen(c.playing, c.editMode, true), c.moveWhenRefused) << c.playing << c.editMode;
    EXPECT_EQ(TransformGateOpen(c.playing, c.editMode), c.transform) << c.playing << c.editMode;
    EXPECT_EQ(MoveRefusal(c.playing, c.editMode, false), c.whyWhenAccepted) << c.playing << c.editMode;
    EXPECT_EQ(MoveRefusal(c.playing, c.editMode, true), c.whyWhenRefused) << c.playing << c.editMode;
  }
}

// The direction is the angle from the X axis towards Y. Straight along -X the expected value is
// -pi, not pi. Coinciding or non-finite points give zero for both results. In the last row the
// squared distance, 4e60, exceeds the float range although the length of 2e30 fits, so squaring in
// float would fail.
TEST(CameraGround, LengthAndDirectionOnThePlan) {
  struct Case {
    TPointF position, target;
    float length, rotate;
  } cases[] = {
      {{0, 0}, {10, 0}, 10, 0},
      {{0, 0}, {0, 10}, 10, float(kPi / 2)},
      {{0, 0}, {-10, 0}, 10, float(-kPi)},
      {{5, 5}, {5, 0}, 5, float(-kPi / 2)},
      {{3, 4}, {3, 4}, 0, 0},                     // straight up or down
      {{float(kNaN), 0}, {1, 1}, 0, 0},
      {{0, 0}, {float(kInf), 0}, 0, 0},
      {{-1e30f, 0}, {1e30f, 0}, 2e30f, 0},
  };
  for (const Case& c : cases) {
    const TCameraGround g = CameraGround(c.position, c.target);
    // This comparison scales with the value, so it suits lengths of 5 and 2e30 alike; the angle
    // uses a fixed tolerance because it stays within pi of zero.
    EXPECT_FLOAT_EQ(g.Length, c.length);
    EXPECT_NEAR(g.Rotate, c.rotate, 1e-6);
  }
}

}  // namespace
