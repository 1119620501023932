/*
 * Checks the canvas geometry helpers: angles, hit tests, move limits, view centring, frame
 * handles, region selection and label texts, and last the rectangles that cover a drawn line.
 * Tables of named cases feed the parameterized tests; single checks stand in plain tests. NaN,
 * infinite, empty and reversed inputs appear beside ordinary ones, because the helpers must give a
 * defined result for them too. The label test changes the process-wide default locale and puts the
 * C locale back at its end.
 */
#include "canvas/CanvasMath.h"
#include "canvas/ExtCanvasMath.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(CanvasMath, NormalizeRotationFoldsIntoOneTurn) {
  struct Case { double in; double out; };
  // Whole turns are added or taken away until the angle lies in [0, 2 pi): -pi/2 becomes 3 pi/2, 5
  // pi loses two turns and -7 pi gains four, both ending at pi.
  for (const Case& c : {Case{-M_PI / 2, 3 * M_PI / 2}, Case{kTwoPi, 0}, Case{5 * M_PI, M_PI}, Case{0, 0},
                        Case{-kTwoPi, 0}, Case{1, 1}, Case{-7 * M_PI, M_PI}}) {
    const float r = NormalizeRotation(c.in);
    EXPECT_NEAR(r, c.out, 1e-5) << c.in;
    EXPECT_GE(r, 0);
    // The bound is the float value of a whole turn, since the result is a float and is compared as
    // one.
    EXPECT_LT(r, float(kTwoPi));
  }
  EXPECT_EQ(NormalizeRotation(NAN), 0);
  EXPECT_EQ(NormalizeRotation(INFINITY), 0);
  // Just below a whole turn must not be stored as a whole turn.
  EXPECT_LT(NormalizeRotation(std::nextafter(kTwoPi, 0.0)), float(kTwoPi));
}

TEST(CanvasMath, VectorAngleRangeAndDegenerateVectors) {
  struct Case { TPointF v; double angle; };
  // The range is [-pi, pi): the vector (-1, 0) must give -pi, where a plain atan2 gives +pi.
  // Vectors without a usable direction, such as zero or NaN, give 0.
  for (const Case& c : {Case{{1, 0}, 0}, Case{{0, 1}, M_PI / 2}, Case{{-1, 0}, -M_PI}, Case{{0, -1}, -M_PI / 2},
                        Case{{1, 1}, M_PI / 4}, Case{{-1, -1}, -3 * M_PI / 4}, Case{{0, 0}, 0},
                        Case{{NAN, 1}, 0}, Case{{kInf, 0}, 0}, Case{{1e-30f, 0}, 0}}) {
    EXPECT_NEAR(VectorAngle(c.v), c.angle, 1e-6) << c.v.X << "," << c.v.Y;
  }
}

TEST(CanvasMath, RotationDeltaIsZeroWithoutAnAngle) {
  // The arguments are the press point, the current point and the centre. Seen from the origin, (1,
  // 0) to (0, 1) is a quarter turn.
  EXPECT_NEAR(RotationDelta({1, 0}, {0, 1}, {0, 0}), M_PI / 2, 1e-6);
  EXPECT_EQ(RotationDelta({0, 0}, {0, 1}, {0, 0}), 0);  // press on the centre
  EXPECT_EQ(RotationDelta({1, 0}, {3, 3}, {3, 3}), 0);  // current point on the centre
  EXPECT_EQ(RotationDelta({1, 0}, {NAN, 3}, {3, 3}), 0);
}

// Unlike NormalizeRotation, a negative angle stays negative: -7 becomes about -0.717, not 5.566.
TEST(CanvasMath, StripWholeTurnsKeepsTheSign) {
  EXPECT_NEAR(StripWholeTurns(7), 7 - kTwoPi, 1e-6);
  EXPECT_NEAR(StripWholeTurns(-7), -7 + kTwoPi, 1e-6);
  EXPECT_NEAR(StripWholeTurns(-1), -1, 1e-6);
  EXPECT_EQ(StripWholeTurns(NAN), 0);
}

TEST(CanvasMath, SafeScaleFactor) {
  EXPECT_EQ(SafeScaleFactor(4, 2), 2);
  EXPECT_EQ(SafeScaleFactor(4, 0), 1);
  EXPECT_EQ(SafeScaleFactor(0, 0), 1);
  // The quotient would overflow to infinity, so the neutral factor 1 comes back, as it does for a
  // zero divisor.
  EXPECT_EQ(SafeScaleFactor(1e300, 1e-300), 1);
  EXPECT_EQ(SafeScaleFactor(-3, 1), -3);
}

struct ContainsCase {
  // Becomes part of the test's name, so within a table it must be unique and hold only characters
  // that gtest accepts there.
  const char* name;
  TRectF rect;
  TPointF point;
  bool inside;
};

class ContainsTable : public testing::TestWithParam<ContainsCase> {};

TEST_P(ContainsTable, EdgesAndTolerance) {
  EXPECT_EQ(RectContainsPoint(GetParam().rect, GetParam().point), GetParam().inside);
}

// Left and top edges belong to the rectangle, right and bottom do not, so an empty rectangle does
// not contain even its own corner. The tolerance goes with the size of the coordinates: beside 100
// it forgives 0.00005 but not 0.01, and beside 0 it forgives 1e-37 but not 1e-30.
INSTANTIATE_TEST_SUITE_P(
    Rects, ContainsTable,
    testing::Values(ContainsCase{"Inside", {0, 0, 10, 10}, {5, 5}, true},
                    ContainsCase{"LeftTopCorner", {0, 0, 10, 10}, {0, 0}, true},
                    ContainsCase{"RightEdge", {0, 0, 10, 10}, {10, 5}, false},
                    ContainsCase{"BottomEdge", {0, 0, 10, 10}, {5, 10}, false},
                    ContainsCase{"ReversedIsNormalized", {10, 10, 0, 0}, {0, 0}, true},
                    ContainsCase{"JustLeftWithinResolution", {100, 0, 200, 10}, {99.99995f, 5}, true},
                    ContainsCase{"JustLeftBeyondResolution", {100, 0, 200, 10}, {99.99f, 5}, false},
                    ContainsCase{"TinyBesideZeroEdge", {0, 0, 1, 1}, {-1e-37f, 0.5f}, true},
                    ContainsCase{"SmallBesideZeroEdge", {0, 0, 1, 1}, {-1e-30f, 0.5f}, false},
                    ContainsCase{"EmptyRect", {3, 3, 3, 3}, {3, 3}, false},
                    ContainsCase{"NaNBounds", {NAN, 0, 10, 10}, {5, 5}, false},
                    ContainsCase{"InfiniteBounds", {-kInf, -kInf, kInf, kInf}, {5, 5}, false},
                    ContainsCase{"NaNPoint", {0, 0, 10, 10}, {NAN, 5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Here all edges count, unlike in RectContainsPoint: a shared corner is enough, and the empty
// rectangle at (5, 5) meets the one around it. A NaN or infinite bound gives no intersection.
TEST(CanvasMath, RectsIntersectWhenTouching) {
  EXPECT_TRUE(RectsIntersect({0, 0, 10, 10}, {10, 10, 20, 20}));
  EXPECT_TRUE(RectsIntersect({10, 10, 0, 0}, {5, 5, 5, 5}));
  EXPECT_FALSE(RectsIntersect({0, 0, 10, 10}, {10.01f, 0, 20, 10}));
  EXPECT_FALSE(RectsIntersect({NAN, 0, 10, 10}, {0, 0, 10, 10}));
  EXPECT_FALSE(RectsIntersect({0, 0, kInf, 10}, {0, 0, 10, 10}));
}

struct ClampCase {
  const char* name;
  TPointF d;
  TRectF item;
  TRectF limits;
  // Axis factors: a Y of -1 means that Y grows upward, so Top holds the larger Y in both the item
  // and the limits.
  TPointF vector;
  TPointF clamped;
};

class ClampTable : public testing::TestWithParam<ClampCase> {};

TEST_P(ClampTable, StopsAtTheLimits) {
  const ClampCase& c = GetParam();
  // Compared exactly: a delta that needs no clamping must come back unchanged.
  EXPECT_EQ(ClampMoveDelta(c.d, c.item, c.limits, c.vector), c.clamped);
}

// A delta is cut to the distance left before the limit. In "Right" the item's right edge is at 10
// and the limit at 100, so 200 becomes 90. In "OutsideRightBackIn" the item at 150 may cross the
// whole area to -100, so -400 becomes -250.
INSTANTIATE_TEST_SUITE_P(
    Drags, ClampTable,
    testing::Values(ClampCase{"Inside", {5, 5}, {0, 0, 10, 10}, {-100, -100, 100, 100}, {1, 1}, {5, 5}},
                    ClampCase{"Right", {200, 0}, {0, 0, 10, 10}, {-100, -100, 100, 100}, {1, 1}, {90, 0}},
                    ClampCase{"LeftTop", {-200, -300}, {0, 0, 10, 10}, {-100, -100, 100, 100}, {1, 1}, {-100, -100}},
                    // Upward Y: Top is the larger Y on both rectangles.
                    ClampCase{"UpwardYUp", {0, 200}, {0, 10, 10, 0}, {-100, 100, 100, -100}, {1, -1}, {0, 90}},
                    ClampCase{"UpwardYDown", {0, -200}, {0, 10, 10, 0}, {-100, 100, 100, -100}, {1, -1}, {0, -100}},
                    // No exemption for all-zero limits: items are pinned to the origin.
                    ClampCase{"ZeroLimits", {5, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1}, {0, 0}},
                    ClampCase{"NaNItemKeepsDelta", {5, 5}, {NAN, NAN, NAN, NAN}, {-1, -1, 1, 1}, {1, 1}, {5, 5}},
                    // A zero distance stays zero wherever the item lies.
                    ClampCase{"ClickOutside", {0, 0}, {-150, 0, -150, 0}, {-100, -100, 100, 100}, {1, 1}, {0, 0}},
                    ClampCase{"ClickOutsideUpwardY", {0, 0}, {0, 150, 0, 150}, {-100, 100, 100, -100}, {1, -1}, {0, 0}},
                    ClampCase{"ClickZeroLimits", {0, 0}, {5, 5, 5, 5}, {0, 0, 0, 0}, {1, 1}, {0, 0}},
                    ClampCase{"ClickOnTheEdge", {0, 0}, {100, -100, 100, -100}, {-100, -100, 100, 100}, {1, 1}, {0, 0}},
                    // An item outside goes no further out, and may come back in.
                    ClampCase{"OutsideNoFurther", {-30, 0}, {-150, 0, -150, 0}, {-100, -100, 100, 100}, {1, 1}, {0, 0}},
                    ClampCase{"OutsideAlongTheEdge", {-30, 20}, {-150, 0, -150, 0}, {-100, -100, 100, 100}, {1, 1}, {0, 20}},
                    ClampCase{"OutsideBackIn", {100, 0}, {-150, 0, -150, 0}, {-100, -100, 100, 100}, {1, 1}, {100, 0}},
                    ClampCase{"OutsideRightBackIn", {-400, 0}, {150, 0, 150, 0}, {-100, -100, 100, 100}, {1, 1}, {-250, 0}},
                    ClampCase{"OutsideUpwardYNoFurther", {0, 40}, {0, 150, 0, 150}, {-100, 100, 100, -100}, {1, -1}, {0, 0}},
                    ClampCase{"OutsideUpwardYBackIn", {0, -100}, {0, 150, 0, 150}, {-100, 100, 100, -100}, {1, -1}, {0, -100}},
                    ClampCase{"ZeroLimitsTowardsTheOrigin", {-10, -10}, {5, 5, 5, 5}, {0, 0, 0, 0}, {1, 1}, {-5, -5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasMath, CheckedCenterKeepsTheViewInsideTheLimits) {
  TViewTransform v;
  v.Width = 100;
  v.Height = 100;
  v.Center = {-95, 0};
  // Half the view is 50 units, so within limits of -100 to 100 the centre may run from -50 to 50,
  // and -95 moves to -50.
  EXPECT_EQ(CheckedCenter(v, {-100, -100, 100, 100}), (TPointF{-50, 0}));
  v.Center = {1000, 1000};
  EXPECT_EQ(CheckedCenter(v, {-100, -100, 100, 100}), (TPointF{50, 50}));
  EXPECT_EQ(CheckedCenter(v, {0, 0, 0, 0}), (TPointF{1000, 1000}));  // all zero: no limit
  // A view wider than the limits keeps them wholly in sight: the centre stays
  // where it is while they are, and otherwise moves just enough.
  v.Center = {0, 0};
  EXPECT_EQ(CheckedCenter(v, {-10, -10, 10, 10}), (TPointF{0, 0}));
  v.Center = {30, -20};
  EXPECT_EQ(CheckedCenter(v, {-10, -10, 10, 10}), (TPointF{30, -20}));
  v.Center = {45, -60};
  // With half a view of 50 and limits of -10 to 10, the limits stay in sight while the centre lies
  // between -40 and 40. So 45 goes back to 40 and -60 to -40.
  EXPECT_EQ(CheckedCenter(v, {-10, -10, 10, 10}), (TPointF{40, -40}));
  // Upward Y compares by the axis factor.
  v.Vector = {1, -1};
  v.Center = {0, 95};
  EXPECT_EQ(CheckedCenter(v, {-100, 100, 100, -100}), (TPointF{0, 50}));
}

TEST(CanvasMath, PanStepLocksScreenAxes) {
  // The view moves against the drag, hence the changed signs. The two flags allow movement along
  // the screen's X and Y axes.
  EXPECT_EQ(PanStep({3, 4}, 0, true, true), (TPointF{-3, -4}));
  EXPECT_EQ(PanStep({3, 4}, 0, true, false), (TPointF{-3, 0}));
  EXPECT_EQ(PanStep({3, 4}, 0, false, true), (TPointF{0, -4}));
  // Turned a quarter: the world step (0, -1) runs along the screen's X axis.
  const TPointF r = PanStep({0, -1}, M_PI / 2, true, false);
  EXPECT_NEAR(r.X, -1, 1e-6);
  // Exact, because the locked axis is set to zero, while X above carries the rounding of the
  // rotation.
  EXPECT_EQ(r.Y, 0);
}

struct HandleCase {
  const char* name;
  TPoint p;
  TSelectionFrameOper oper;
};

class FrameOperTable : public testing::TestWithParam<HandleCase> {};

TEST_P(FrameOperTable, HandleUnderPixel) {
  // The move handle sits on the left-top corner, rotate on the right-bottom one, and the size
  // handles on the other two.
  const TRect frame{100, 100, 200, 160};
  EXPECT_EQ(FrameOperAt(frame, true, GetParam().p), GetParam().oper);
  // With the flag off, no point finds a handle, not even one right on a corner.
  EXPECT_EQ(FrameOperAt(frame, false, GetParam().p), sfoNone);
}

// Handle boxes leave out their right and bottom edges. The move box covers 95 to 104 around 100,
// and the right-top size box starts at 197 and ends before 203 around 200.
INSTANTIATE_TEST_SUITE_P(
    Frame, FrameOperTable,
    testing::Values(HandleCase{"MoveCentre", {100, 100}, sfoMove}, HandleCase{"MoveLeftTopEdge", {95, 95}, sfoMove},
                    HandleCase{"MoveRightEdgeExcluded", {105, 100}, sfoNone},
                    HandleCase{"MoveInsideRightEdge", {104, 104}, sfoMove},
                    HandleCase{"Rotate", {200, 160}, sfoRotate}, HandleCase{"RotateCorner", {195, 155}, sfoRotate},
                    HandleCase{"SizeRT", {200, 100}, sfoSizeRT}, HandleCase{"SizeRTEdge", {197, 97}, sfoSizeRT},
                    HandleCase{"SizeRTOutside", {203, 100}, sfoNone}, HandleCase{"SizeLB", {100, 160}, sfoSizeLB},
                    HandleCase{"Inside", {150, 130}, sfoNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasMath, LaterHandlesWinOnATinyFrame) {
  // All four corners within reach: the left-bottom size handle is tested last.
  EXPECT_EQ(FrameOperAt({10, 10, 12, 12}, true, {11, 11}), sfoSizeLB);
}

TEST(CanvasMath, RotateAndScaleOffsets) {
  // The point lies (1, 0) from the centre. A quarter turn makes that (0, 1), so the point goes
  // from (2, 0) to (1, 1), an offset of (-1, 1).
  const TPointF o = RotateOffset({2, 0}, {1, 0}, M_PI / 2);
  EXPECT_NEAR(o.X, -1, 1e-6);
  EXPECT_NEAR(o.Y, 1, 1e-6);
  // The distance (2, 3) from the centre doubles to (4, 6); the offset is the difference, not the
  // new position.
  EXPECT_EQ(ScaleOffset({3, 4}, {1, 1}, 2, 2), (TPointF{2, 3}));
  EXPECT_EQ(ScaleOffset({3, 4}, {1, 1}, 1, 1), (TPointF{0, 0}));
  // A press and release on the handles without a move offsets nothing, far
  // from the centre too (T - C rounds in floats).
  EXPECT_EQ(RotateOffset({0.1f, 0.3f}, {12345.6f, -7.7f}, 0), (TPointF{0, 0}));
  EXPECT_EQ(ScaleOffset({0.1f, 0.3f}, {12345.6f, -7.7f}, 1, 1), (TPointF{0, 0}));
}

struct SelectionCase {
  const char* name;
  // The flags stand in the order Shift, Ctrl, Alt, as the case names below show.
  TRegionModifiers modifiers;
  std::vector<int> expected;
};

class RegionSelectionTable : public testing::TestWithParam<SelectionCase> {};

TEST_P(RegionSelectionTable, ModifiersAddToggleRemove) {
  // Each item holds its own index, so the resulting pointers can be read back as plain numbers.
  int items[6] = {0, 1, 2, 3, 4, 5};
  const std::vector<int*> selected{&items[0], &items[1], &items[2]};
  // Items 1 and 2 are already selected and 3 is new. The hits are out of order on purpose, so that
  // the order of the result is checked too.
  const std::vector<int*> hits{&items[2], &items[3], &items[1]};
  std::vector<int> got;
  for (int* p : ComposeRegionSelection(selected, hits, GetParam().modifiers)) got.push_back(*p);
  EXPECT_EQ(got, GetParam().expected);
}

// No modifier takes the hits in their own order. Shift keeps the selection and appends only item
// 3, without duplicates. Ctrl toggles, so 1 and 2 leave and 3 joins. Alt only removes, and Shift
// with Alt gives the same result as Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, RegionSelectionTable,
    testing::Values(SelectionCase{"None", {}, {2, 3, 1}}, SelectionCase{"Shift", {true, false, false}, {0, 1, 2, 3}},
                    SelectionCase{"Ctrl", {false, true, false}, {0, 3}},
                    SelectionCase{"Alt", {false, false, true}, {0}},
                    SelectionCase{"ShiftAlt", {true, false, true}, {0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasMath, LabelTexts) {
  // Labels use the default locale's decimal sign, so it is fixed here whatever the machine's
  // settings are.
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(RotationLabel(M_PI / 2), QStringLiteral("+90°"));
  EXPECT_EQ(RotationLabel(-M_PI / 4), QStringLiteral("-45°"));
  // 0.001 radian is about 0.06 degrees; it rounds to zero and is shown without a sign.
  EXPECT_EQ(RotationLabel(0.001), QStringLiteral("0°"));
  EXPECT_EQ(MoveLabel({12.5f, -3}), QStringLiteral("+12.5;-3.0"));
  // A small negative offset that rounds to zero loses its minus sign.
  EXPECT_EQ(MoveLabel({0, -0.01f}), QStringLiteral("0.0;0.0"));
  // Five significant digits like the grid's labels, "+" even before a
  // positive offset that shows as zero.
  EXPECT_EQ(MoveLabel({12345.67f, 0.04f}), QStringLiteral("+12346.0;+0.0"));
  EXPECT_EQ(MoveLabel({-12345.67f, -0.04f}), QStringLiteral("-12346.0;0.0"));
  // Six digits before the point exceed the five significant ones, so the number takes exponent
  // form. The text is built with the formatting helper, and the next check makes sure that it
  // really has an exponent.
  EXPECT_EQ(MoveLabel({123456.7f, 1.2f}), QStringLiteral("+") + FloatToStrFixed(123456.7f, 5, 1, u'.') + ";+1.2");
  EXPECT_TRUE(MoveLabel({123456.7f, 0}).contains(u'E'));
  // The decimal comma comes from the locale; the semicolon between the two numbers stays the same.
  QLocale::setDefault(QLocale(QLocale::Russian));
  EXPECT_EQ(MoveLabel({12.5f, -3}), QStringLiteral("+12,5;-3,0"));
  QLocale::setDefault(QLocale::c());
}

}  // namespace

TEST(AppendLineParts, EveryPixelThePainterInksLiesInAPart) {
  // The painter's own one-pixel lines, read back, against the bands.
  const struct {
    TPoint a, b;
  } lines[] = {{{10, 10}, {10, 10}},   {{5, 40}, {190, 40}},   {{30, 2}, {31, 190}},  {{3, 3}, {196, 150}},
               {{190, 7}, {8, 181}},   {{-300, 90}, {500, 60}}, {{100, -900}, {120, 900}}, {{60, 60}, {61, 62}}};
  // Reaches two pixels beyond the image on each side, so ink on the border pixels is inside the
  // clip as well.
  const TRect clip{-2, -2, 202, 202};
  for (const auto& l : lines) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the pixels are read. Antialiasing is off by
      // default, so inked pixels are pure black and the comparison below can be exact.
      QPainter painter(&image);
      painter.setPen(QPen(Qt::black, 1));
      painter.drawLine(l.a.X, l.a.Y, l.b.X, l.b.Y);
    }
    std::vector<TRect> parts;
    AppendLineParts(l.a, l.b, clip, 32, 2, parts);
    // Guards against a cover made of far too many small parts.
    EXPECT_LE(parts.size(), 40u);
    int inked = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != qRgb(0, 0, 0)) continue;
        ++inked;
        bool in = false;
        // Right and bottom edges count as covered here.
        for (const TRect& r : parts) in = in || (x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom);
        outside += !in;
      }
    // Without any ink the check below would pass while proving nothing.
    EXPECT_GT(inked, 0);
    EXPECT_EQ(outside, 0) << l.a.X << "," << l.a.Y << " to " << l.b.X << "," << l.b.Y;
  }
  std::vector<TRect> none;
  // Both ends lie left of and above the clip, which starts at -2, so nothing may be appended.
  AppendLineParts({-50, -50}, {-10, -60}, clip, 32, 2, none);
  EXPECT_TRUE(none.empty()) << "a line wholly outside the clip";
}
