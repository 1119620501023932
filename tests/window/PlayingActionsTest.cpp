// What plays and where the others are: the actions playing at the editor's
// time are bold in the list and ringed on the plan, and "Предыдущее
// действие" / "Следующее действие" (tool bar, PgUp/PgDn in the list,
// Alt+Left/Alt+Right) send the host's time line to an action's start and
// select it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <cstdlib>
#include <memory>
#include <vector>

#include "HostedFormTest.h"
#include "SiteViewsBinding.h"
#include "host/EventsConst.h"
#include "scenario/ActionListModel.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveMath.h"
#include "scenario/CameraMoveView.h"

namespace {

class PlayingActionsTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    skylance::SiteSettings site;
    site.Size = 120;
    host->project().SetSite(site, QImage());
    CreateForm();
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // a and b start together; c later. Their marks lie well apart.
    Add(1000, 2000, -40, 0);   // a
    Add(1000, 500, 0, 30);     // b
    Add(4000, 1000, 40, -10);  // c
    host->SetCamera({{0, 5, -50}, {0, 2, 0}});
    form->RefreshData();
    form->RefreshPlaceView();
    form->PlaceView()->FitAll();
    QApplication::processEvents();
    // As the plug-in object does: every move of the time line is a playback step.
    host->events().SubscribeHost(evEditorTimeLineChanged, [this](const TGUID&, void*) {
      if (form) form->CheckActions();
    });
  }

  void Add(int32_t time, int32_t duration, float x, float z) {
    auto action = std::make_unique<TCameraAction>();
    action->Time = time;
    action->Duration = duration;
    action->Params.asSetPos = {{x, 10, z}, {x, 2, z + 20}};
    form->Actions().Add(std::move(action));
  }

  void MoveTimeLine(int32_t ms) { host->SetCurrentTime(ms); }

  bool RowIsBold(int row) const {
    const QVariant font = form->ListModel()->data(form->ListModel()->index(row, 2), Qt::FontRole);
    return font.isValid() && font.value<QFont>().bold();
  }

  TCameraMove* MarkOf(int index) const {
    for (const auto& entry : form->PlaceView()->CameraMoveCanvas()->Items())
      if (TCameraMove* move = AsCameraMove(entry.get()))
        if (move->Data() == form->Actions().Items(index)) return move;
    return nullptr;
  }

  // Pixels of the mark's colour on the ring's circle around it, in the frame
  // as painted: a ring inks most of the ~150, the lines through it a few.
  int RingPixels(int index) const {
    TCameraMove* move = MarkOf(index);
    if (!move) return -1;
    TExtControlCanvas* canvas = form->PlaceView()->Canvas();
    const QImage& frame = canvas->Image();
    const TPoint p = canvas->PointToPixel(move->Position());
    const QColor color = ToQColor(move->DrawColor());
    int inked = 0;
    const int r = CameraMovePlayingRingRadius;
    for (int y = p.Y - r - 2; y <= p.Y + r + 2; ++y)
      for (int x = p.X - r - 2; x <= p.X + r + 2; ++x) {
        const double dx = x - (p.X - 0.5), dy = y - (p.Y + 0.5);
        const double d2 = dx * dx + dy * dy;
        if (d2 < (r - 1) * (r - 1) || d2 > (r + 1) * (r + 1) || !frame.rect().contains(x, y)) continue;
        const QColor seen = frame.pixelColor(x, y);
        if (std::abs(seen.red() - color.red()) + std::abs(seen.green() - color.green()) +
                std::abs(seen.blue() - color.blue()) < 60)
          ++inked;
      }
    return inked;
  }

  int32_t Now() const { return host->editor().GetCurrentTime(); }
  const TCameraAction* Selected() const { return form->SelectedAction(); }
  const TCameraAction* Action(int index) const { return form->Actions().Items(index); }
  QToolButton* ToolButtonOf(QAction* action) const {
    auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
    return bar ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
  }
};

TEST_F(PlayingActionsTest, PlayingRowsAreBoldAndTheirMarksRingedAsTheTimeMoves) {
  for (int i = 0; i < 3; ++i) {
    const TCameraMove* move = MarkOf(i);
    ASSERT_NE(move, nullptr);
    const TPoint p = form->PlaceView()->Canvas()->PointToPixel(move->Position());
    ASSERT_TRUE(form->PlaceView()->Canvas()->rect().adjusted(20, 20, -20, -20).contains(p.X, p.Y)) << i;
  }
  const struct {
    int32_t now;
    bool playing[3];
  } cases[] = {
      {0, {false, false, false}},    {1000, {true, true, false}}, {1499, {true, true, false}},
      {1500, {true, false, false}},  {3000, {false, false, false}}, {4200, {false, false, true}},
      {5000, {false, false, false}}, {1200, {true, true, false}},   // scrubbed back
  };
  for (const auto& c : cases) {
    MoveTimeLine(c.now);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(RowIsBold(i), c.playing[i]) << "row " << i << " at " << c.now;
      if (c.playing[i])
        EXPECT_GT(RingPixels(i), 80) << "mark " << i << " at " << c.now;
      else
        EXPECT_LT(RingPixels(i), 30) << "mark " << i << " at " << c.now;
    }
  }
}

TEST_F(PlayingActionsTest, TheMarksStayRingedThroughARefreshAndAnEditMovesThem) {
  MoveTimeLine(4200);
  EXPECT_TRUE(RowIsBold(2));
  form->RefreshPlaceView();
  EXPECT_GT(RingPixels(2), 80);
  // c moves later: at the same time nothing plays any more.
  form->Actions().Items(2)->Time = 6000;
  form->RefreshData();
  form->RefreshPlaceView();
  EXPECT_FALSE(RowIsBold(2));
  EXPECT_LT(RingPixels(2), 30);
}

TEST_F(PlayingActionsTest, ButtonsAndKeysGoToTheStartOfAnActionAndSelectIt) {
  EXPECT_EQ(form->Action14()->text(), QStringLiteral("Предыдущее действие"));
  EXPECT_EQ(form->Action15()->text(), QStringLiteral("Следующее действие"));
  QToolButton* previous = ToolButtonOf(form->Action14());
  QToolButton* next = ToolButtonOf(form->Action15());
  ASSERT_NE(previous, nullptr);
  ASSERT_NE(next, nullptr);
  MoveTimeLine(0);
  form->DoIdle();
  EXPECT_FALSE(form->Action14()->isEnabled());  // nothing before the first action
  ASSERT_TRUE(form->Action15()->isEnabled());

  // Forward: the tool bar, PgDn in the list, Alt+Right.
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(Now(), 1000);
  EXPECT_EQ(Selected(), Action(0));
  EXPECT_TRUE(MarkOf(0)->GetSelected());
  form->List()->setFocus();
  QTest::keyClick(form->List(), Qt::Key_PageDown);
  EXPECT_EQ(Now(), 1000);  // b starts with a: stepped to, the time stays
  EXPECT_EQ(Selected(), Action(1));
  EXPECT_TRUE(MarkOf(1)->GetSelected());
  EXPECT_FALSE(MarkOf(0)->GetSelected());
  QTest::keyClick(form->List(), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Now(), 4000);
  EXPECT_EQ(Selected(), Action(2));
  form->DoIdle();
  EXPECT_FALSE(form->Action15()->isEnabled());  // nothing after the last start
  QTest::keyClick(form->List(), Qt::Key_PageDown);
  EXPECT_EQ(Now(), 4000);
  EXPECT_EQ(Selected(), Action(2));

  // Back: the tool bar, PgUp, Alt+Left.
  QTest::mouseClick(previous, Qt::LeftButton);
  EXPECT_EQ(Now(), 1000);
  EXPECT_EQ(Selected(), Action(1));
  QTest::keyClick(form->List(), Qt::Key_PageUp);
  EXPECT_EQ(Selected(), Action(0));
  // Scrubbed into a: previous goes back to its start.
  MoveTimeLine(2500);
  QTest::keyClick(form->List(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Now(), 1000);
  EXPECT_EQ(Selected(), Action(1));  // the last start passed, in list order
  // The time line's move ran the scenario: the host camera stands at b's start.
  EXPECT_TRUE(RowIsBold(0));
  EXPECT_TRUE(RowIsBold(1));
}

TEST_F(PlayingActionsTest, NotWhilePlayingAndInTheListMenu) {
  MoveTimeLine(0);
  host->StartPlayer(0);
  form->DoIdle();
  EXPECT_FALSE(form->Action14()->isEnabled());
  EXPECT_FALSE(form->Action15()->isEnabled());
  form->List()->setFocus();
  QTest::keyClick(form->List(), Qt::Key_PageDown);
  EXPECT_EQ(Now(), 0);
  EXPECT_EQ(Selected(), nullptr);
  host->StopPlayer();
  form->DoIdle();
  EXPECT_TRUE(form->Action15()->isEnabled());
  auto* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenu3"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().contains(form->Action14()));
  EXPECT_TRUE(menu->actions().contains(form->Action15()));
  EXPECT_EQ(form->Action15()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
}

}  // namespace
