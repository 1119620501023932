// Many marks on the plan: beyond twenty actions the marks of those neither
// selected nor playing are drawn lighter, nearer the canvas colour, so that
// the selected and the playing ones stand out; at twenty all are as usual.

#include "CameraMoveTestSupport.h"

#include "scenario/CameraMoveMath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

struct CameraMoveQuietMarksTest : ::testing::Test, CameraMoveHostFixture {
  // `count` marks in rows 6 m apart, each looking up the plan.
  void AddMarks(int count) {
    for (int i = 0; i < count; ++i) {
      const float x = float(-30 + 10 * (i % 7)), z = float(-20 + 8 * (i / 7));
      actions.Add(MakeAction(QString::number(i), 1000 * i, {x, 5, z}, {x, 5, z + 10}));
    }
    RefreshScenario();
  }
  // The colour of the body of a mark, left of its point.
  QColor MarkColor(int index) const {
    const TCameraPos end = actions[index].Params.asSetPos;
    return PixelAt(Pixel({end.pxyz.x, end.pxyz.z}) + QPoint(-5, 0));
  }
};

int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(CameraMoveQuietMarksTest, BeyondTwentyActionsTheQuietMarksAreLighter) {
  for (const int count : {20, 21}) {
    SCOPED_TRACE(count);
    actions.Clear();
    AddMarks(count);
    std::string wrong;
    Canvas()->SetOnPaintCanvasAfter([&](TItemsCanvas*) {
      if (wrong.empty() && Canvas()->RenderWholeImage() != Canvas()->Image()) wrong = "painted";
    });
    Moves()[3]->SetSelected(true);
    Canvas()->SetPlayingActions({actions.Items(5)});
    Canvas()->Paint();
    const QColor plain = ToQColor(CameraMoveColor(false, Canvas()->Color()));
    const QColor selected = ToQColor(CameraMoveColor(true, Canvas()->Color()));
    const QColor canvas = ToQColor(Canvas()->Color());
    EXPECT_EQ(MarkColor(3), selected);
    EXPECT_EQ(MarkColor(5), plain);  // playing
    for (const int quiet : {1, 8, count - 1}) {
      if (count <= 20) {
        EXPECT_EQ(MarkColor(quiet), plain) << quiet;
      } else {
        EXPECT_NE(MarkColor(quiet), plain) << quiet;
        EXPECT_LT(Distance(MarkColor(quiet), canvas) * 10, Distance(plain, canvas) * 6) << quiet;
      }
    }
    // Once it no longer plays, the playing one is quiet too.
    Canvas()->SetPlayingActions({});
    Canvas()->Paint();
    EXPECT_EQ(MarkColor(5) == plain, count <= 20);
    Canvas()->SetOnPaintCanvasAfter(nullptr);
    EXPECT_EQ(wrong, "");
  }
  // One action fewer again: every mark as usual.
  actions.Delete(actions.Count() - 1);
  RefreshScenario();
  EXPECT_EQ(MarkColor(1), ToQColor(CameraMoveColor(false, Canvas()->Color())));
}

}  // namespace
