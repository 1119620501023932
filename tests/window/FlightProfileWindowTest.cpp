// The flight profile below the plan: its painted curves, bands, marks and time
// line read back against heights and speeds worked out by hand; it follows
// the time line, a click or a drag in it moves the time line through the
// host, its marks reach the rows' tooltips, the view menu shows and hides it,
// and its height, the speed limit and the list's height column are
// remembered.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QTreeView>
#include <cmath>
#include <memory>

#include <QInputDialog>

#include "HostedFormTest.h"
#include "ModalDriver.h"
#include "host/EventsConst.h"
#include "scenario/ActionListModel.h"
#include "scenario/FlightProfileView.h"
#include "canvas/ExtCanvasMath.h"
#include "utils/IniFiles.h"
#include "utils/VisualStyles.h"

namespace {

// A figure as the user reads it: with the user's decimal sign.
QString Decimal(const char* text) { return QString::fromLatin1(text).replace(u'.', UserDecimalSeparator()); }

int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Whether a pixel within `reach` rows of (x, row) has the colour.
bool ColourNear(const QImage& image, int x, double row, const QColor& colour, int reach = 2) {
  for (int y = int(std::lround(row)) - reach; y <= int(std::lround(row)) + reach; ++y)
    if (y >= 0 && y < image.height() && Distance(image.pixelColor(x, y), colour) < 60) return true;
  return false;
}

class FlightProfileWindowTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    host->SetShowLength(20000);
    CreateForm();
    // 0..10 s: 30 m along x rising from 10 to 30 m (3 m/s along, 2 up);
    // 12..14 s: 60 m along z at 30 m/s, at once, down under the ground.
    Add(0, 10000, {30, 30, 0});
    Add(12000, 2000, {30, -10, 60});
    // The scenario starts there, wherever playback leaves the preview's camera.
    form->Actions().StartPose = TCameraPos{{0, 10, 0}, {0, 10, 50}};
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->RefreshData();
    // As the plug-in object does: every move of the time line is a playback step.
    host->events().SubscribeHost(evEditorTimeLineChanged, [this](const TGUID&, void*) {
      if (form) form->CheckActions();
    });
  }
  void Add(int32_t time, int32_t duration, TD3DVectorCamera end) {
    auto action = std::make_unique<TCameraAction>();
    action->Time = time;
    action->Duration = duration;
    action->Motion = cmLinear;
    action->Params.asSetPos = {end, {end.x, 0, end.z + 50}};
    form->Actions().Add(std::move(action));
  }
  TFlightProfileView* Profile() const { return form->Profile(); }
  QImage Shown() const { return Profile()->grab().toImage(); }
  // The widget column of a time, and the time of a column: the show's
  // 20 s over the plot's columns, the first at 0 and the last at 20 s.
  int ColumnOf(int32_t ms) const {
    const QRect plot = Profile()->PlotRect();
    return plot.left() + int(std::lround(double(ms) * (plot.width() - 1) / 20000));
  }
  int32_t TimeAt(int x) const {
    const QRect plot = Profile()->PlotRect();
    return int32_t(std::lround(double(x - plot.left()) * 20000 / (plot.width() - 1)));
  }
  // The row of a value on a scale from `bottom` at the plot's last row to `top`.
  double RowOf(double value, double bottom, double top) const {
    const QRect plot = Profile()->PlotRect();
    return plot.top() + (top - value) / (top - bottom) * (plot.height() - 1);
  }
};

TEST_F(FlightProfileWindowTest, CurvesAreDrawnAtTheFlightsHeightAndSpeed) {
  ASSERT_TRUE(Profile()->isVisible());
  const QImage image = Shown();
  // Heights from -10 to 30 m: a scale from -10 to 50; speeds up to 36 m/s
  // (60 m along z and 40 down in 2 s): a scale up to 50.
  const double rising = std::hypot(3.0, 2.0), falling = std::hypot(30.0, 20.0);
  struct Case {
    int32_t time;
    double height, speed;
  } cases[] = {{1000, 12, rising}, {5000, 20, rising}, {9000, 28, rising}, {11000, 30, 0}, {13000, 10, falling}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const int x = ColumnOf(c.time);
    EXPECT_TRUE(ColourNear(image, x, RowOf(c.height, -10, 50), TFlightProfileView::HeightColor()));
    EXPECT_TRUE(ColourNear(image, x, RowOf(c.speed, 0, 50), TFlightProfileView::SpeedColor()));
    // And not somewhere else in the column: the curve is where it belongs.
    EXPECT_FALSE(ColourNear(image, x, RowOf(c.height + 12, -10, 50), TFlightProfileView::HeightColor(), 1));
  }
}

TEST_F(FlightProfileWindowTest, ActionsAreBandsAndMarksStandAtTheirTimes) {
  const QImage image = Shown();
  const QRect plot = Profile()->PlotRect();
  // Near the plot's bottom no curve passes at these times.
  const int row = plot.top() + plot.height() * 17 / 20;
  const QColor playing = image.pixelColor(ColumnOf(4000), row), gap = image.pixelColor(ColumnOf(11000), row),
               after = image.pixelColor(ColumnOf(17000), row), second = image.pixelColor(ColumnOf(13500), row);
  EXPECT_EQ(gap, after) << "no action plays in either";
  EXPECT_EQ(gap, Profile()->Background());
  EXPECT_NE(playing, gap);
  EXPECT_NE(second, gap);
  EXPECT_NE(second, playing) << "neighbouring bands differ";
  // Marks at the top: the jump at 12 s, the stop at 14 s, under the ground
  // within the second action; none at 5 s.
  const auto marked = [&](int32_t ms) {
    return ColourNear(image, ColumnOf(ms), plot.top() + 2, TFlightProfileView::MarkColor(), 1);
  };
  EXPECT_TRUE(marked(12000));
  EXPECT_TRUE(marked(14000));
  EXPECT_FALSE(marked(5000));
  EXPECT_FALSE(marked(10000)) << "a stop from 3.6 m/s is no jump";
  // The bands' numbers above the plot: some text colour over the first band's middle.
  bool text = false;
  for (int y = 0; y < plot.top(); ++y)
    for (int x = ColumnOf(5000) - 4; x <= ColumnOf(5000) + 4; ++x)
      text = text || Distance(image.pixelColor(x, y), Profile()->Background()) > 100;
  EXPECT_TRUE(text);
}

TEST_F(FlightProfileWindowTest, TheLineFollowsTheTimeLineAndTheCurvesFollowTheScenario) {
  const QRect plot = Profile()->PlotRect();
  const int row = plot.top() + plot.height() * 17 / 20;
  for (const int32_t t : {3000, 11000, 17000}) {
    SCOPED_TRACE(t);
    host->SetCurrentTime(t);
    const QImage image = Shown();
    EXPECT_EQ(image.pixelColor(ColumnOf(t), row), Profile()->TimeLineColor());
    EXPECT_NE(image.pixelColor(ColumnOf(t) + 3, row), Profile()->TimeLineColor());
  }
  // An edit shows at once: the first action ends higher.
  form->Actions().Items(0)->Params.asSetPos.pxyz.y = 50;
  form->RefreshData();
  const QImage image = Shown();
  // Heights from -10 to 50: the same scale; at 5 s the camera is at 30 m now.
  EXPECT_TRUE(ColourNear(image, ColumnOf(5000), RowOf(30, -10, 50), TFlightProfileView::HeightColor()));
  EXPECT_FALSE(ColourNear(image, ColumnOf(5000), RowOf(20, -10, 50), TFlightProfileView::HeightColor(), 1));
  // So does a new size: one sample per column of the new width.
  form->resize(1200, 600);
  QApplication::processEvents();
  EXPECT_TRUE(ColourNear(Shown(), ColumnOf(5000), RowOf(30, -10, 50), TFlightProfileView::HeightColor()));
}

TEST_F(FlightProfileWindowTest, AClickOrADragMovesTheHostsTimeLine) {
  const int y = Profile()->PlotRect().center().y();
  const int x = ColumnOf(5000) + 1;
  QTest::mouseClick(Profile(), Qt::LeftButton, {}, QPoint(x, y));
  EXPECT_EQ(host->editor().GetCurrentTime(), TimeAt(x));
  EXPECT_EQ(Profile()->Time(), TimeAt(x)) << "and the profile's line with it";
  QTest::mousePress(Profile(), Qt::LeftButton, {}, QPoint(ColumnOf(1000), y));
  for (const int32_t t : {4000, 9000, 15000}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(ColumnOf(t), y), Profile()->mapToGlobal(QPointF(ColumnOf(t), y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Profile(), &move);
    EXPECT_EQ(host->editor().GetCurrentTime(), TimeAt(ColumnOf(t)));
  }
  QTest::mouseRelease(Profile(), Qt::LeftButton, {}, QPoint(ColumnOf(15000), y));
  // Left of the plot and beyond its end: the show's ends.
  QTest::mouseClick(Profile(), Qt::LeftButton, {}, QPoint(0, y));
  EXPECT_EQ(host->editor().GetCurrentTime(), 0);
  QTest::mouseClick(Profile(), Qt::LeftButton, {}, QPoint(Profile()->width() - 1, y));
  EXPECT_EQ(host->editor().GetCurrentTime(), 20000);
  // The right button leaves the time line alone.
  QTest::mouseClick(Profile(), Qt::RightButton, {}, QPoint(ColumnOf(5000), y));
  EXPECT_EQ(host->editor().GetCurrentTime(), 20000);
}

TEST_F(FlightProfileWindowTest, MarksAreListedInTheirActionsTooltip) {
  TActionListModel* model = form->ListModel();
  const auto tip = [&](int row) { return model->data(model->index(row, 2), Qt::ToolTipRole).toString(); };
  EXPECT_FALSE(tip(0).contains('\n')) << tip(0).toStdString();
  // 30 m/s along and 20 down from rest: 36.1 m/s at once.
  EXPECT_TRUE(tip(1).contains(QString::fromUtf8("Скорость меняется скачком на %1 м/с").arg(Decimal("36.1")))) << tip(1).toStdString();
  EXPECT_TRUE(tip(1).contains(QString::fromUtf8("Камера под землёй"))) << tip(1).toStdString();
  EXPECT_FALSE(tip(1).contains(QString::fromUtf8("выше предела"))) << tip(1).toStdString();
  // A lower limit: the speed is over it.
  form->Profile()->SetSpeedLimit(20);
  form->RefreshData();
  EXPECT_TRUE(tip(1).contains(QString::fromUtf8("Скорость %1 м/с выше предела %2 м/с").arg(Decimal("36.1"), Decimal("20.0")))) << tip(1).toStdString();
  // Made gentle and above the ground: the marks go.
  form->Actions().Items(1)->Duration = 6000;
  form->Actions().Items(1)->Params.asSetPos.pxyz = {40, 25, 10};
  form->RefreshData();
  EXPECT_FALSE(tip(1).contains('\n')) << tip(1).toStdString();
}

TEST_F(FlightProfileWindowTest, ViewMenuHidesItAndItsHeightAndLimitAreRemembered) {
  ASSERT_TRUE(form->PopupMenu1()->actions().contains(form->Action25()));
  ASSERT_TRUE(form->PopupMenu1()->actions().contains(form->Action26()));
  form->Action25()->trigger();
  EXPECT_FALSE(Profile()->isVisible());
  EXPECT_EQ(TIniFile(host->SettingsFileName()).ReadString("Lumivex", "Profile", ""), "0");
  form.reset();
  CreateForm();
  form->resize(900, 600);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_FALSE(Profile()->isVisible()) << "hidden at the next start";
  EXPECT_FALSE(form->Action25()->isChecked());
  form->Action25()->trigger();
  EXPECT_TRUE(Profile()->isVisible());
  // Dragged to 200 pixels: written a moment later, found at the next start.
  QSplitter* splitter = form->PlanSplitter();
  const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
  splitter->setSizes({total - 200, 200});
  emit splitter->splitterMoved(total - 200, 1);
  form->Profile()->SetSpeedLimit(35.5);
  form->SaveViewSettings();
  const TIniFile settings(host->SettingsFileName());
  EXPECT_EQ(settings.ReadString("Lumivex", "ProfileHeight", ""), "200");
  EXPECT_EQ(settings.ReadString("Lumivex", "SpeedLimit", ""), "35.5");
  form.reset();
  CreateForm();
  form->resize(900, 600);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QApplication::processEvents();
  EXPECT_EQ(form->PlanSplitter()->sizes().value(1), 200);
  EXPECT_EQ(form->Profile()->SpeedLimit(), 35.5);
  EXPECT_TRUE(form->Action25()->isChecked());
}

TEST_F(FlightProfileWindowTest, TheHeightColumnShowsTheEndPoseHeightFromTheHeadersMenu) {
  QTreeView* list = form->List();
  ASSERT_EQ(form->ListModel()->columnCount(), 4);
  EXPECT_TRUE(list->isColumnHidden(3)) << "hidden until the user asks for it";
  EXPECT_EQ(form->ListModel()->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Высота, м"));
  // The header's menu holds it.
  QMenu* menu = form->findChild<QMenu*>(QStringLiteral("HeaderMenu"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->actions().contains(form->Action27()));
  form->Action27()->trigger();
  EXPECT_FALSE(list->isColumnHidden(3));
  EXPECT_GT(list->columnWidth(3), 20);
  const auto cell = [&](int row) { return form->ListModel()->data(form->ListModel()->index(row, 3)).toString(); };
  EXPECT_EQ(cell(0), Decimal("30.0"));
  EXPECT_EQ(cell(1), Decimal("-10.0"));
  // An end pose moved on the plan shows without a new list.
  form->Actions().Items(0)->Params.asSetPos.pxyz.y = 12.26f;
  form->RefreshData();
  EXPECT_EQ(cell(0), Decimal("12.3"));
  // Remembered.
  EXPECT_EQ(TIniFile(host->SettingsFileName()).ReadString("Lumivex", "HeightColumn", ""), "1");
  form.reset();
  CreateForm();
  EXPECT_FALSE(form->List()->isColumnHidden(3));
  EXPECT_TRUE(form->Action27()->isChecked());
}

TEST_F(FlightProfileWindowTest, TheSpeedLimitIsAskedForMarksAnewAndIsKept) {
  const auto tip = [&] { return form->ListModel()->data(form->ListModel()->index(1, 2), Qt::ToolTipRole).toString(); };
  EXPECT_EQ(Profile()->SpeedLimit(), 50);
  EXPECT_FALSE(tip().contains(QString::fromUtf8("выше предела")));
  // Cancelled: nothing changes.
  OnNextModal<QInputDialog>([](QInputDialog* dialog) {
    dialog->setDoubleValue(20);
    dialog->reject();
  });
  form->Action26()->trigger();
  EXPECT_EQ(Profile()->SpeedLimit(), 50);
  EXPECT_EQ(TIniFile(host->SettingsFileName()).ReadString("Lumivex", "SpeedLimit", ""), "");
  // 20 m/s: the second action's 36.1 m/s is over it, in its tooltip at once.
  double offered = 0;
  QStringList buttons;
  OnNextModal<QInputDialog>([&offered, &buttons](QInputDialog* dialog) {
    offered = dialog->doubleValue();
    buttons << dialog->windowTitle() << dialog->okButtonText() << dialog->cancelButtonText();
    dialog->setDoubleValue(20);
    dialog->accept();
  });
  form->Action26()->trigger();
  EXPECT_EQ(offered, 50) << "the dialog starts at the limit in force";
  EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("Предел скорости"), QStringLiteral("OK"), QString::fromUtf8("Отмена")}))
      << "no text of another language";
  EXPECT_EQ(Profile()->SpeedLimit(), 20);
  EXPECT_TRUE(tip().contains(QString::fromUtf8("выше предела %1 м/с").arg(Decimal("20.0")))) << tip().toStdString();
  EXPECT_EQ(TIniFile(host->SettingsFileName()).ReadString("Lumivex", "SpeedLimit", ""), "20");
  // Marked in the profile too, from the start of the fast action.
  const QRect plot = Profile()->PlotRect();
  EXPECT_TRUE(ColourNear(Shown(), ColumnOf(12000), plot.top() + 2, TFlightProfileView::MarkColor(), 1));
}

TEST_F(FlightProfileWindowTest, AStyleChosenWhileRunningRepaintsTheProfile) {
  const QString styles = QStringLiteral(LUMIVEX_SOURCE_DIR "/host/app/styles/");
  ASSERT_TRUE(VisualStyles().ApplyStyleFile(styles + "light.qss"));
  QApplication::processEvents();
  const QRect plot = Profile()->PlotRect();
  const int row = plot.top() + plot.height() * 17 / 20;
  EXPECT_GT(Shown().pixelColor(ColumnOf(11000), row).lightness(), 160);
  ASSERT_TRUE(VisualStyles().ApplyStyleFile(styles + "dark.qss"));
  QApplication::processEvents();
  const QImage dark = Shown();
  EXPECT_EQ(dark.pixelColor(ColumnOf(11000), row), QColor(0x26, 0x2b, 0x31)) << "the dark style's grid colour";
  // The curves still read on it.
  EXPECT_TRUE(ColourNear(dark, ColumnOf(5000), RowOf(20, -10, 50), TFlightProfileView::HeightColor()));
  VisualStyles().Reset();
}

}  // namespace
