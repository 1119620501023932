/*
 * Drives a scroll bar both through its own setters and scroll codes and through simulated mouse,
 * key, wheel and context menu events, then checks its position, the events it reports and the Qt
 * slider state underneath. A fresh fixture for each test owns the bar and installs two handlers
 * that record into shared lists and counters. Gesture tests ask the style where a part lies, so
 * they set size, range and page and show the bar before computing a point to press.
 */
#include "canvas/CustomScrollBars.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// One call of the scroll handler. Equality lets a test compare code and position in a single
// expectation, and the stream operator makes a mismatch readable.
struct ScrollEvent {
  TScrollCode code;
  int32_t pos;
  friend bool operator==(const ScrollEvent&, const ScrollEvent&) = default;
  friend std::ostream& operator<<(std::ostream& os, const ScrollEvent& e) {
    return os << "{code " << int(e.code) << ", pos " << e.pos << "}";
  }
};

class CustomScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The position arrives by reference. This handler only records it, so the value in the list is
    // also the one the bar goes on to take.
    bar.SetOnScroll([this](QObject* sender, TScrollCode code, int32_t& pos) {
      EXPECT_EQ(sender, &bar);
      events.push_back({code, pos});
    });
    // Counts calls made by the test's own setup too, such as a SetParams that moves the position.
    bar.SetOnChange([this](QObject*) { ++changes; });
  }

  // Centre of a sub-control of the bar as the style lays it out.
  QPoint CenterOf(QStyle::SubControl part) {
    // Filled by hand because QScrollBar keeps initStyleOption protected. The values are read at
    // the time of the call, so a point computed before a resize, a new range or a thumb move is
    // stale.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar).center();
  }

  TCustomScrollBar bar;
  std::vector<ScrollEvent> events;
  int changes = 0;
};

TEST_F(CustomScrollBarTest, Defaults) {
  EXPECT_EQ(bar.Kind(), sbHorizontal);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.SmallChange(), 1);
  EXPECT_EQ(bar.LargeChange(), 1);
  EXPECT_EQ(bar.width(), 121);
}

TEST_F(CustomScrollBarTest, RangeBelowItsMinimumIsRefusedAndChangesNothing) {
  bar.SetParams(30, 10, 50);
  try {
    // 60 to 59 is the narrowest reversed range. All three arguments differ from the current
    // values, so a partial write of any of them would show in the checks below.
    bar.SetParams(20, 60, 59);
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Scrollbar property out of range");
  }
  EXPECT_EQ(bar.Min(), 10);
  EXPECT_EQ(bar.Max(), 50);
  EXPECT_EQ(bar.Position(), 30);
  // Each call goes just one past the opposite end: 51 against Max 50, then 9 against Min 10.
  EXPECT_THROW(bar.SetMin(51), EInvalidOperation);
  EXPECT_THROW(bar.SetMax(9), EInvalidOperation);
}

TEST_F(CustomScrollBarTest, PositionClampedAndChangeFiredOnlyForRealChanges) {
  // 500 is cut to 100, and the move from the initial 0 to 100 counts as a single change.
  bar.SetParams(500, 0, 100);
  EXPECT_EQ(bar.Position(), 100);
  EXPECT_EQ(changes, 1);
  bar.SetPosition(100);
  EXPECT_EQ(changes, 1);
  bar.SetPosition(-5);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(changes, 2);
  bar.SetMin(40);  // the position follows the new range
  EXPECT_EQ(bar.Position(), 40);
  EXPECT_EQ(changes, 3);
}

TEST_F(CustomScrollBarTest, NewRangeWhollyBeyondTheOldInOneStep) {
  bar.SetParams(50, 0, 100);
  // The new minimum 200 lies above the old maximum 100, so applying the ends one at a time could
  // pass through a reversed range and be refused. The next call tests the same in the other
  // direction.
  bar.SetParams(250, 200, 300);
  EXPECT_EQ(bar.Min(), 200);
  EXPECT_EQ(bar.Max(), 300);
  EXPECT_EQ(bar.Position(), 250);
  bar.SetParams(-950, -1000, -900);
  EXPECT_EQ(bar.Min(), -1000);
  EXPECT_EQ(bar.Position(), -950);
}

TEST_F(CustomScrollBarTest, PageLargerThanTheRangeIsAccepted) {
  bar.SetParams(-100, -100, 100);
  bar.SetPageSize(600);
  EXPECT_EQ(bar.PageSize(), 600);
  EXPECT_EQ(bar.Position(), -100);
  // With a page this large the Qt maximum falls to the minimum, -100, yet 50 is kept: Position is
  // limited by Min and Max, not by the Qt range.
  bar.SetPosition(50);  // still a valid position of the range
  EXPECT_EQ(bar.Position(), 50);
}

// The track value matters only to scTrack and scPosition; the other codes work from the current
// position.
struct CodeCase {
  TScrollCode code;
  int32_t track;
  int32_t expected;
};

std::ostream& operator<<(std::ostream& os, const CodeCase& c) { return os << "code " << int(c.code); }

class ScrollCodeTest : public CustomScrollBarTest, public ::testing::WithParamInterface<CodeCase> {};

// Exactly one event is expected, so HandleScrollCode adds no scEndScroll of its own. The reported
// position is already clamped: tracking to 1000 reports 100.
TEST_P(ScrollCodeTest, MovesByTheCodeWithinTheRange) {
  bar.SetParams(50, 0, 100);
  bar.SetSmallChange(3);
  bar.SetLargeChange(30);
  bar.HandleScrollCode(GetParam().code, GetParam().track);
  EXPECT_EQ(bar.Position(), GetParam().expected);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (ScrollEvent{GetParam().code, GetParam().expected}));
}

// From 50, a line moves 3 (47 or 53) and a page 30 (20 or 80). The scEndScroll case passes 99 and
// still expects 50, showing that ending a scroll ignores the track value.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScrollCodeTest,
    ::testing::Values(CodeCase{scLineUp, 0, 47}, CodeCase{scLineDown, 0, 53}, CodeCase{scPageUp, 0, 20},
                      CodeCase{scPageDown, 0, 80}, CodeCase{scTop, 0, 0}, CodeCase{scBottom, 0, 100},
                      CodeCase{scTrack, 77, 77}, CodeCase{scPosition, 12, 12}, CodeCase{scTrack, 1000, 100},
                      CodeCase{scTrack, -1000, 0}, CodeCase{scEndScroll, 99, 50}));

TEST_F(CustomScrollBarTest, ScrollHandlerDecidesTheFinalPosition) {
  bar.SetParams(50, 0, 100);
  // Replaces the recording handler from SetUp. The line step proposes 51, and the handler
  // overwrites it with 10.
  bar.SetOnScroll([](QObject*, TScrollCode, int32_t& pos) { pos = 10; });
  bar.HandleScrollCode(scLineDown);
  EXPECT_EQ(bar.Position(), 10);
  EXPECT_EQ(bar.value(), 10);  // the Qt bar shows our state
}

TEST_F(CustomScrollBarTest, RightToLeftLinesRunTheOtherWay) {
  bar.SetParams(50, 0, 100);
  bar.setLayoutDirection(Qt::RightToLeft);
  bar.HandleScrollCode(scLineDown);
  EXPECT_EQ(bar.Position(), 49);
  // The layout direction is still right to left here, so the step from 49 back up to 50 comes from
  // the orientation alone.
  bar.SetKind(sbVertical);  // vertical bars are never mirrored
  bar.HandleScrollCode(scLineDown);
  EXPECT_EQ(bar.Position(), 50);
}

TEST_F(CustomScrollBarTest, KindSwapsTheSides) {
  bar.resize(121, 17);
  bar.SetKind(sbVertical);
  EXPECT_EQ(bar.orientation(), Qt::Vertical);
  EXPECT_EQ(bar.size(), QSize(17, 121));
}

TEST_F(CustomScrollBarTest, ThumbDragTracksThenEndsAtTheRelease) {
  bar.resize(300, 17);
  bar.SetParams(0, 0, 1000);
  bar.SetPageSize(100);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  const QPoint thumb = CenterOf(QStyle::SC_ScrollBarSlider);
  QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, thumb);
  QTest::mouseMove(&bar, thumb + QPoint(40, 0));
  QTest::mouseMove(&bar, thumb + QPoint(80, 0));
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(80, 0));
  ASSERT_GE(events.size(), 3u);
  // Writing the bound as i + 2 < size avoids unsigned wraparound. Everything before the last two
  // events must be tracking.
  for (size_t i = 0; i + 2 < events.size(); ++i) EXPECT_EQ(events[i].code, scTrack);
  EXPECT_EQ(events[events.size() - 2].code, scPosition);
  EXPECT_EQ(events.back().code, scEndScroll);
  EXPECT_GT(bar.Position(), 0);
  EXPECT_EQ(events.back().pos, bar.Position());
  EXPECT_EQ(bar.value(), bar.Position());
}

// The Qt bar's range is that of the thumb's leading edge: its maximum is the
// range less the page, so that a drag to the very end stops at Max - PageSize.
TEST_F(CustomScrollBarTest, NativeMaximumIsTheRangeLessThePage) {
  // When the page exceeds the span the result stops at the minimum: 100 - 600 would give -500, but
  // -100 is expected. A zero page leaves the full range.
  const struct {
    int32_t min, max, page, nativeMax;
  } cases[] = {{0, 1000, 100, 900}, {-100, 100, 50, 50}, {-1000, -200, 799, -999}, {-100, 100, 600, -100},
               {0, 100, 0, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max << " page " << c.page);
    bar.SetParams(c.min, c.min, c.max);
    bar.SetPageSize(c.page);
    EXPECT_EQ(bar.minimum(), c.min);
    EXPECT_EQ(bar.maximum(), c.nativeMax);
    EXPECT_EQ(bar.pageStep(), c.page);
  }
}

TEST_F(CustomScrollBarTest, ThumbDraggedPastTheEndStopsAtTheRangeLessThePage) {
  bar.resize(300, 17);
  bar.SetParams(0, 0, 1000);
  bar.SetPageSize(100);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  const QPoint thumb = CenterOf(QStyle::SC_ScrollBarSlider);
  QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, thumb);
  QTest::mouseMove(&bar, thumb + QPoint(150, 0));
  // 400 pixels is further than the bar is wide, so the pointer ends well beyond the groove; the
  // thumb must rest at 1000 - 100 = 900.
  QTest::mouseMove(&bar, thumb + QPoint(400, 0));
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(400, 0));
  EXPECT_EQ(bar.Position(), 900);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), (ScrollEvent{scEndScroll, 900}));
  EXPECT_EQ(bar.value(), 900);
}

TEST_F(CustomScrollBarTest, ArrowPressStepsAndEndsAtTheRelease) {
  bar.resize(300, 17);
  bar.SetParams(10, 0, 100);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  const QPoint arrow = CenterOf(QStyle::SC_ScrollBarAddLine);
  QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, arrow);
  ASSERT_FALSE(events.empty());
  // Only the first event is pinned to a position, since a held arrow may repeat. No end may be
  // reported while the button is down.
  EXPECT_EQ(events.front(), (ScrollEvent{scLineDown, 11}));
  EXPECT_NE(events.back().code, scEndScroll);
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, arrow);
  EXPECT_EQ(events.back().code, scEndScroll);
}

TEST_F(CustomScrollBarTest, KeyStepEndsAtOnce) {
  bar.SetParams(10, 0, 100);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QTest::keyClick(&bar, Qt::Key_Right);
  // A key click is a press and a release, yet it gives just one step and one end, both at 11.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (ScrollEvent{scLineDown, 11}));
  EXPECT_EQ(events[1], (ScrollEvent{scEndScroll, 11}));
  EXPECT_EQ(bar.Position(), 11);
}

TEST_F(CustomScrollBarTest, OnlyALeftPressScrollsAndNoOtherLeavesTheBarPressed) {
  bar.resize(300, 17);
  bar.SetParams(500, 0, 1000);
  bar.SetPageSize(100);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  const QPoint page = CenterOf(QStyle::SC_ScrollBarAddPage);
  const QPoint thumb = CenterOf(QStyle::SC_ScrollBarSlider);
  // The middle button is included because some Qt styles make it jump the thumb to the pointer.
  // Groove and thumb are both tried, with movement, so neither a page step nor a drag can slip
  // through.
  for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mousePress(&bar, button, Qt::NoModifier, page);
    QTest::mouseMove(&bar, page + QPoint(30, 0));
    QTest::mouseRelease(&bar, button, Qt::NoModifier, page + QPoint(30, 0));
    QTest::mousePress(&bar, button, Qt::NoModifier, thumb);
    QTest::mouseMove(&bar, thumb + QPoint(30, 0));
    QTest::mouseRelease(&bar, button, Qt::NoModifier, thumb + QPoint(30, 0));
    EXPECT_TRUE(events.empty()) << button;
    EXPECT_EQ(bar.Position(), 500) << button;
    EXPECT_EQ(bar.value(), 500) << button;
  }
  // A right press whose release never comes (a menu took it, say): a wheel
  // turn is still a whole scroll that ends at once.
  QTest::mousePress(&bar, Qt::RightButton, Qt::NoModifier, thumb);
  // An angle delta of -120 is one notch towards the user. How far that scrolls depends on system
  // settings, so the checks below ask only for a position above 500.
  QWheelEvent wheel(QPointF(page), QPointF(bar.mapToGlobal(page)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&bar, &wheel);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front().code, scTrack);
  EXPECT_EQ(events.back(), (ScrollEvent{scEndScroll, bar.Position()}));
  EXPECT_GT(bar.Position(), 500);
  QTest::mouseRelease(&bar, Qt::RightButton, Qt::NoModifier, thumb);  // for the tests after
}

TEST_F(CustomScrollBarTest, TheBarHasNoMenuThatMovesItBehindTheCodes) {
  bar.resize(300, 17);
  bar.SetParams(500, 0, 1000);
  bar.SetPageSize(100);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  // Qt's own menu of a bar runs modally: close whatever pops up, and say so.
  bool menuShown = false;
  // Must be armed before the event is sent: a modal menu would block inside sendEvent, and its own
  // event loop would then run this timer and close it.
  QTimer::singleShot(50, [&menuShown] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      menuShown = true;
      popup->close();
    }
  });
  const QPoint at = CenterOf(QStyle::SC_ScrollBarAddPage);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, bar.mapToGlobal(at));
  QApplication::sendEvent(&bar, &menu);
  // Longer than the 50 ms timer, so the callback has run before the flag is checked and while the
  // local it captures by reference still exists.
  QTest::qWait(100);
  EXPECT_FALSE(menuShown);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(bar.Position(), 500);
}

}  // namespace
