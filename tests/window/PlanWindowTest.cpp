// The site plan in the plug-in window: the view and its options at window
// creation, the axis box (drawing, the turn by dragging, its end when the
// mouse leaves), the view commands read back from the painted plan, the
// colours, the view menu and the two mouse hooks of the plan canvas.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "HostedFormTest.h"
#include "ModalDriver.h"
#include "SiteViewsBinding.h"
#include "canvas/ExtControlItems.h"
#include "frame/PluginClasses.h"
#include "hostaccess/HostColors.h"
#include "scenario/ActionListModel.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "scenario/PaintBox.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "utils/VisualStyles.h"

namespace {

constexpr double kPi = std::numbers::pi;

QColor Rgb(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// The display options and colour settings are module-wide: every test leaves
// them as it found them.
struct GlobalPlanState {
  test_support::PlaceOptionsSnapshot options;
  TColor grid = GridColor, axisX = AxisXColor, axisY = AxisYColor;
  void Restore() const {
    options.Restore();
    GridColor = grid;
    AxisXColor = axisX;
    AxisYColor = axisY;
  }
};

std::unique_ptr<TCameraAction> MakeAction(const char* caption, int32_t time, TD3DVectorCamera end,
                                          TD3DVectorCamera target) {
  auto a = std::make_unique<TCameraAction>();
  a->Caption = QString::fromUtf8(caption);
  a->Time = time;
  a->Duration = 1000;
  a->Params.asSetPos = {end, target};
  return a;
}

class PlanWindowTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    PlaceShowShells = true;  // the window's creation hides the products
    CreateForm();
    form->resize(900, 600);
    form->show();
    QApplication::processEvents();
    form->PlaceView()->Canvas()->SetOnPaint([this](TItemsCanvas*) { ++paints; });
  }
  void TearDown() override {
    HostedFormTest::TearDown();
    VisualStyles().Reset();
    globals.Restore();
  }

  TExtControlCanvas* Canvas() const { return form->PlaceView()->Canvas(); }
  TPaintBox* Box() const { return form->AxisBox(); }
  QPoint Pixel(TPointF p) const {
    const TPoint t = Canvas()->PointToPixel(p);
    return {t.X, t.Y};
  }
  QColor PlanPixel(TPointF p) const { return Canvas()->Image().pixelColor(Pixel(p)); }
  QImage AxisBoxShown() const { return Box()->grab().toImage(); }
  QPoint BoxCenter() const { return {Box()->width() / 2, Box()->height() / 2}; }

  // A site picture in one colour, far larger than the view.
  void RedSitePicture() {
    skylance::SiteSettings site;
    site.PictureWidth = 400;
    site.PictureHeight = 400;
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    host->project().SetSite(site, picture);
  }

  GlobalPlanState globals;
  int paints = 0;
};

TEST_F(PlanWindowTest, WindowCreationShowsTheScenarioOnAPlanFillingTheImagePanel) {
  EXPECT_FALSE(PlaceShowShells);
  EXPECT_EQ(Canvas()->BitmapTransparent(), 150);
  EXPECT_TRUE(Canvas()->BitmapVisible());
  EXPECT_EQ(form->PlaceView()->parentWidget(), form->ImagePanel());
  EXPECT_EQ(form->PlaceView()->geometry(), form->ImagePanel()->contentsRect());
  EXPECT_EQ(form->PlaceView()->Actions(), &form->Actions());
  // The view menu's check marks say the same.
  EXPECT_TRUE(form->Action1()->isChecked());
  EXPECT_TRUE(form->Action2()->isChecked());
  EXPECT_FALSE(form->Action3()->isChecked());
}

TEST_F(PlanWindowTest, AxisBoxStaysInTheTopRightCornerOverThePlan) {
  QWidget* panel = Box()->parentWidget();
  for (const QSize size : {QSize(900, 600), QSize(700, 450), QSize(1200, 800)}) {
    form->resize(size);
    QApplication::processEvents();
    SCOPED_TRACE(size.width());
    EXPECT_EQ(panel->size(), QSize(84, 84));
    EXPECT_EQ(panel->parentWidget(), form->ImagePanel());
    EXPECT_EQ(panel->x() + panel->width(), form->ImagePanel()->width() - 25);
    EXPECT_EQ(panel->y(), 40);
    // Over the plan: the plan's canvas does not get the press there.
    const QPoint inBox = panel->mapTo(form.get(), QPoint(42, 42));
    EXPECT_EQ(form->childAt(inBox), Box());
  }
  EXPECT_EQ(Box()->cursor().shape(), Qt::SizeAllCursor);
  EXPECT_EQ(Box()->toolTip(), QString::fromUtf8("Поворот вокруг вертикальной оси"));
}

TEST_F(PlanWindowTest, AxisBoxShowsBothAxesTurnedWithThePlan) {
  const QPoint c = BoxCenter();
  const int r = Box()->width() / 2 - 4;
  const QColor lime(0, 255, 0), blue(0, 0, 255);
  struct {
    double rotation;
    QPoint xHalfway;  // halfway along the positive X axis
    QPoint yHalfway;  // halfway along the negative Y axis (its arrow end)
  } cases[] = {
      {0, c + QPoint(r / 2, 0), c + QPoint(0, -r / 2)},
      {kPi / 2, c + QPoint(0, -r / 2), c + QPoint(-r / 2, 0)},
      {kPi, c + QPoint(-r / 2, 0), c + QPoint(0, r / 2)},
  };
  for (const auto& k : cases) {
    Canvas()->SetRotate(k.rotation);
    form->RefreshImage();
    const QImage shown = AxisBoxShown();
    SCOPED_TRACE(k.rotation);
    EXPECT_EQ(shown.pixelColor(k.xHalfway), lime);
    EXPECT_EQ(shown.pixelColor(k.yHalfway), blue);
    // Off the axes: the style's grid colour.
    EXPECT_EQ(shown.pixelColor(c + QPoint(r / 2, r / 3)), Rgb(ColorToRGB(VisualStyles().StyleColor(scGrid))));
  }
}

TEST_F(PlanWindowTest, PressInTheAxisBoxRecordsThePlanRotationInWholeDegreesNegated) {
  const struct {
    double rotation;
    int32_t recorded;
  } cases[] = {{0.3, -17}, {0, 0}, {kPi, -180}, {-0.3, -343}, {6.0, -344}};
  for (const auto& k : cases) {
    Canvas()->SetRotate(k.rotation);
    QTest::mousePress(Box(), Qt::RightButton, {}, QPoint(10, 20));
    SCOPED_TRACE(k.rotation);
    EXPECT_TRUE(form->AxisMouseDown());
    EXPECT_EQ(form->AxisMouseDownPos(), (TPoint{10, 20}));
    EXPECT_EQ(form->AxisMouseDownRotation(), k.recorded);
    QTest::mouseRelease(Box(), Qt::RightButton, {}, QPoint(10, 20));
    EXPECT_FALSE(form->AxisMouseDown());
  }
}

TEST_F(PlanWindowTest, DraggingAroundTheBoxCentreTurnsThePlanTheOtherWay) {
  const QPoint c = BoxCenter();
  Canvas()->SetRotate(0.3);
  QTest::mousePress(Box(), Qt::LeftButton, {}, c + QPoint(30, 0));
  // Back at the press point: the rotation at the press in whole degrees.
  QTest::mouseMove(Box(), c + QPoint(30, 0));
  EXPECT_NEAR(Canvas()->Rotate(), 17 * kPi / 180, 1e-6);
  const int before = paints;
  // A quarter turn clockwise on screen turns the plan a quarter the other way.
  QTest::mouseMove(Box(), c + QPoint(0, 30));
  EXPECT_NEAR(Canvas()->Rotate(), 17 * kPi / 180 - kPi / 2 + 2 * kPi, 1e-5);
  EXPECT_EQ(paints, before + 1);
  // The axis box follows: its X axis now points up the screen.
  const QImage shown = AxisBoxShown();
  const double rotation = Canvas()->Rotate();
  const QPoint along = c + QPoint(int(std::lround(20 * std::cos(rotation))), -int(std::lround(20 * std::sin(rotation))));
  EXPECT_EQ(shown.pixelColor(along), QColor(0, 255, 0));
  QTest::mouseRelease(Box(), Qt::LeftButton, {}, c + QPoint(0, 30));
}

TEST_F(PlanWindowTest, LeavingTheAxisBoxEndsTheTurnAndComingBackDoesNothing) {
  const QPoint c = BoxCenter();
  QTest::mousePress(Box(), Qt::LeftButton, {}, c + QPoint(30, 0));
  QTest::mouseMove(Box(), c + QPoint(0, 30));
  const float turned = Canvas()->Rotate();
  ASSERT_NE(turned, 0.0f);

  QTest::mouseMove(Box(), QPoint(-3, c.y()));  // out over the plan, button held
  EXPECT_FALSE(form->AxisMouseDown());
  EXPECT_EQ(Canvas()->Rotate(), turned);
  QTest::mouseMove(Box(), c + QPoint(-30, 0));  // back in without a press
  EXPECT_EQ(Canvas()->Rotate(), turned);

  // The leave notification ends it the same way.
  QTest::mousePress(Box(), Qt::LeftButton, {}, c + QPoint(30, 0));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Box(), &leave);
  EXPECT_FALSE(form->AxisMouseDown());
  QTest::mouseMove(Box(), c + QPoint(-30, 0));
  EXPECT_EQ(Canvas()->Rotate(), turned);
}

TEST_F(PlanWindowTest, PictureCommandsShowHideAndBlendTheSitePicture) {
  RedSitePicture();
  form->RefreshPlaceView();
  const TPointF spot{12.3f, -7.7f};
  const QColor background = Rgb(ColorToRGB(Canvas()->Color()));
  const QColor half = PlanPixel(spot);
  EXPECT_NE(half, QColor(Qt::red));
  EXPECT_NE(half, background);

  int before = paints;
  form->Action2()->trigger();  // off: opaque
  EXPECT_EQ(Canvas()->BitmapTransparent(), 0);
  EXPECT_EQ(paints, before + 1);
  EXPECT_EQ(PlanPixel(spot), QColor(Qt::red));

  before = paints;
  form->Action1()->trigger();  // off: hidden
  EXPECT_FALSE(Canvas()->BitmapVisible());
  EXPECT_EQ(paints, before + 1);
  EXPECT_EQ(PlanPixel(spot), background);

  form->Action1()->trigger();
  form->Action2()->trigger();
  EXPECT_TRUE(Canvas()->BitmapVisible());
  EXPECT_EQ(Canvas()->BitmapTransparent(), 150);
  EXPECT_EQ(PlanPixel(spot), half);
}

TEST_F(PlanWindowTest, ProductCommandAddsAndRemovesTheProductsOfTheShow) {
  skylance::ShellModel* model = host->project().AddModel("M", clRed);
  host->project().AddShell(model, 10, 5);
  host->project().AddShell(model, -10, 5);
  form->RefreshPlaceView();
  EXPECT_TRUE(Canvas()->ItemsOfClass<TPlaceItem>().empty());
  const QImage without = Canvas()->Image().copy();

  form->Action3()->trigger();
  EXPECT_TRUE(PlaceShowShells);
  EXPECT_EQ(Canvas()->ItemsOfClass<TPlaceItem>().size(), 2u);
  EXPECT_NE(Canvas()->Image(), without);

  form->Action3()->trigger();
  EXPECT_FALSE(PlaceShowShells);
  EXPECT_TRUE(Canvas()->ItemsOfClass<TPlaceItem>().empty());
  EXPECT_EQ(Canvas()->Image(), without);
}

TEST_F(PlanWindowTest, AngleAndCaptionCommandsSwitchTheirPairAndRepaint) {
  skylance::ShellModel* model = host->project().AddModel("Named product", clRed);
  host->project().AddShell(model, 8, 4, 0.5, 0.3);  // tilted: it has a firing angle
  form->Action3()->trigger();
  struct {
    QAction* command;
    bool anglesAlways, anglesSelected, captionsAlways, captionsSelected;
  } cases[] = {
      {form->Action6(), false, true, true, false},
      {form->Action8(), false, true, false, true},
      {form->Action5(), true, false, false, true},
      {form->Action7(), true, false, true, false},
  };
  QImage previous = Canvas()->Image().copy();
  for (const auto& k : cases) {
    const int before = paints;
    k.command->trigger();
    SCOPED_TRACE(k.command->objectName().toStdString());
    EXPECT_TRUE(k.command->isChecked());
    EXPECT_EQ(PlaceAnglesAlways, k.anglesAlways);
    EXPECT_EQ(PlaceAnglesSelected, k.anglesSelected);
    EXPECT_EQ(PlaceCaptionsAlways, k.captionsAlways);
    EXPECT_EQ(PlaceCaptionsSelected, k.captionsSelected);
    EXPECT_EQ(paints, before + 1);
    // The unselected product loses or regains its arrow or its name.
    EXPECT_NE(Canvas()->Image(), previous);
    previous = Canvas()->Image().copy();
  }
}

TEST_F(PlanWindowTest, ScenarioCommandsRebuildThePathOnThePlan) {
  form->Actions().Add(MakeAction("A", 0, {0, 5, 0}, {10, 5, 0}));
  form->Actions().Add(MakeAction("B", 2000, {20, 5, 10}, {20, 5, 30}));
  form->RefreshData();
  form->RefreshPlaceView();
  ASSERT_EQ(Canvas()->ItemsOfClass<TCameraMove>().size(), 2u);
  const QImage two = Canvas()->Image().copy();

  form->List()->setCurrentIndex(form->ListModel()->index(1, 0));
  form->DoIdle();
  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  form->Action9()->trigger();
  const std::vector<TCameraMove*> moves = Canvas()->ItemsOfClass<TCameraMove>();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0]->Data(), &form->Actions()[0]);
  EXPECT_NE(Canvas()->Image(), two);
}

TEST_F(PlanWindowTest, ReinitializeTakesTheStyleGridColourAndTheColourSettings) {
  ASSERT_TRUE(VisualStyles().ApplyStyleFile(LUMIVEX_SOURCE_DIR "/host/app/styles/dark.qss"));
  const TColor styleGrid = RGBColor(0x26, 0x2b, 0x31);
  GridColor = RGBColor(1, 2, 3);
  AxisXColor = RGBColor(200, 10, 10);
  AxisYColor = RGBColor(10, 10, 200);
  const int before = paints;
  form->Reinitialize();
  EXPECT_EQ(Canvas()->Color(), styleGrid);
  EXPECT_EQ(form->PlaceView()->palette().color(QPalette::Window), Rgb(styleGrid));
  TPlaceGrid* grid = form->PlaceView()->PlaceGrid();
  // The numbers cannot be as dark as the lines on a dark canvas: they are
  // lightened until they read.
  EXPECT_EQ(grid->FontColor(), ReadableTextColor(GridColor, styleGrid));
  EXPECT_GE(ContrastRatio(grid->FontColor(), styleGrid), PlaceTextContrast);
  EXPECT_EQ(grid->HorizontalColor(), GridColor);
  EXPECT_EQ(grid->VerticalColor(), GridColor);
  EXPECT_EQ(grid->AxisXColor(), AxisXColor);
  EXPECT_EQ(grid->AxisYColor(), AxisYColor);
  EXPECT_EQ(paints, before + 1);
  // The plan and the axis box are painted on the style's grid colour.
  EXPECT_EQ(PlanPixel({12.3f, -7.7f}), Rgb(styleGrid));
  form->RefreshImage();
  EXPECT_EQ(AxisBoxShown().pixelColor(3, 3), Rgb(styleGrid));
}

// Closes the popup menu that is open once the event loop runs, recording it.
void CloseNextPopup(QMenu** shown, QPoint* at) {
  QTimer::singleShot(0, [shown, at] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    *shown = menu;
    if (!menu) return;
    *at = menu->pos();
    menu->close();
  });
}

TEST_F(PlanWindowTest, ViewButtonOpensItsMenuBelowItselfAndHandsTheKeyboardToTheZoomBar) {
  QToolButton* button = form->Button1();
  EXPECT_EQ(button->text(), QString::fromUtf8("Вид"));
  EXPECT_EQ(button->size(), QSize(56, 22));
  EXPECT_EQ(button->parentWidget()->width(), 57);
  QSlider* zoom = form->PlaceView()->ZoomScroller();
  const QPoint expected = button->mapToGlobal(QPoint(0, button->height()));

  form->List()->setFocus();
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 11));  // the face
  ASSERT_TRUE(form->PopupMenu1()->isVisible());
  // Its top-left at the button's bottom-left, unless the screen's edge pushes it in.
  const QRect screen = button->screen()->availableGeometry();
  EXPECT_EQ(form->PopupMenu1()->pos(),
            QPoint(std::min(expected.x(), screen.right() + 1 - form->PopupMenu1()->width()), expected.y()));
  EXPECT_EQ(form->focusWidget(), zoom);
  form->PopupMenu1()->close();

  // The arrow opens the same menu by itself.
  form->List()->setFocus();
  QMenu* shown = nullptr;
  QPoint at;
  CloseNextPopup(&shown, &at);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, 11));
  EXPECT_EQ(shown, form->PopupMenu1());
  EXPECT_EQ(form->focusWidget(), zoom);
}

TEST_F(PlanWindowTest, PressOnThePlanHandsTheKeyboardToTheZoomBar) {
  QSlider* zoom = form->PlaceView()->ZoomScroller();
  form->List()->setFocus();
  ASSERT_NE(form->focusWidget(), zoom);
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(form->focusWidget(), zoom);
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, QPoint(30, 30));
}

// Counts the context menu requests that reach a widget.
struct ContextMenuCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ContextMenu) ++count;
    return false;
  }
};

TEST_F(PlanWindowTest, MovingOverThePlanLeavesItWithoutAContextMenu) {
  ContextMenuCounter above;
  form->ImagePanel()->installEventFilter(&above);
  const QPoint at(40, 40);
  QContextMenuEvent first(QContextMenuEvent::Mouse, at, Canvas()->mapToGlobal(at));
  QApplication::sendEvent(Canvas(), &first);
  const int passedOn = above.count;

  QTest::mouseMove(Canvas(), QPoint(50, 50));
  EXPECT_EQ(Canvas()->contextMenuPolicy(), Qt::PreventContextMenu);
  QContextMenuEvent second(QContextMenuEvent::Mouse, at, Canvas()->mapToGlobal(at));
  QApplication::sendEvent(Canvas(), &second);
  // Nothing reaches the window around the plan (nor the host it is docked in).
  EXPECT_EQ(above.count, passedOn);
  form->ImagePanel()->removeEventFilter(&above);
}

}  // namespace
