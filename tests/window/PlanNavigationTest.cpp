// Finding one's way on the plan of the plug-in window: "Показать всё" (menu,
// tool bar, Home) frames the whole show, and "Север вверху" and a double
// click on the axis box turn the plan back to exactly north up.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QItemSelectionModel>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>

#include "HostedFormTest.h"
#include "SiteViewsBinding.h"
#include "scenario/ActionListModel.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "scenario/FlightProfileView.h"
#include "scenario/PaintBox.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceOptions.h"
#include "utils/IniFiles.h"

namespace {

class PlanNavigationTest : public HostedFormTest {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    CreateForm();
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    HostedFormTest::TearDown();
    options.Restore();
  }

  TExtControlCanvas* Canvas() const { return form->PlaceView()->Canvas(); }

  // A show nobody has seen: products and camera marks strewn over a site,
  // the host camera somewhere on it, the products shown.
  void RandomShow(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(-1, 1);
    skylance::Project& project = host->project();
    skylance::ShellModel* model = project.AddModel(QStringLiteral("Model"), RGBColor(200, 80, 80));
    const double halfSite = 40 + 80 * (spread(random) + 1);  // up to 400 m across
    skylance::SiteSettings site;
    site.Size = int32_t(2 * halfSite);
    project.SetSite(site, QImage());
    for (int i = 0; i < 40; ++i) project.AddShell(model, halfSite * spread(random), halfSite * spread(random));
    for (int i = 0; i < 12; ++i) {
      auto action = std::make_unique<TCameraAction>();
      action->Time = i * 1000;
      action->Duration = 500;
      const float x = float(halfSite * spread(random)), z = float(halfSite * spread(random));
      action->Params.asSetPos = {{x, 10, z}, {x + 5, 2, z}};
      form->Actions().Add(std::move(action));
    }
    host->SetCamera({{float(halfSite * spread(random)), 3, float(halfSite * spread(random))}, {0, 2, 0}});
    PlaceShowShells = true;
    Canvas()->SetBounds({float(-halfSite), float(halfSite), float(halfSite), float(-halfSite)});
    form->RefreshData();
    form->RefreshPlaceView();
  }

  // Every camera mark, the host camera and every product lies in the view.
  void ExpectEverythingInView() {
    const QRect view = Canvas()->rect();
    int seen = 0;
    const auto expectInside = [&](TPointF p, const char* what) {
      const TPoint px = Canvas()->PointToPixel(p);
      EXPECT_TRUE(view.contains(px.X, px.Y)) << what << " at " << p.X << ", " << p.Y << " shows at " << px.X << ", "
                                             << px.Y;
      ++seen;
    };
    for (TCameraMove* move : Canvas()->ItemsOfClass<TCameraMove>()) expectInside(move->Position(), "camera mark");
    for (TPlaceCamera* camera : Canvas()->ItemsOfClass<TPlaceCamera>()) expectInside(camera->Position(), "camera");
    for (TPlaceItem* item : Canvas()->ItemsOfClass<TPlaceItem>()) expectInside(item->Position(), "product");
    EXPECT_EQ(seen, 12 + 1 + 40);
  }

  test_support::PlaceOptionsSnapshot options;
};

TEST_F(PlanNavigationTest, FitAllFramesEveryMarkAndProductOfAShowAlsoOnATurnedPlan) {
  // The plan alone, as tall as the window: "well filled" below means the same.
  form->Action25()->setChecked(false);
  QApplication::processEvents();
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    form->Actions().Clear();
    host->project().Clear();
    RandomShow(seed);
    Canvas()->SetRotate(seed == 3 ? 0.9f : 0.f);
    Canvas()->SetZoomX(50);
    Canvas()->SetZoomY(50);
    Canvas()->SetCenter({5000, 5000});
    form->Action12()->trigger();
    ExpectEverythingInView();
    // Not lost in a corner either: the view is well filled.
    EXPECT_GT(Canvas()->ZoomX(), 1);
  }
}

TEST_F(PlanNavigationTest, FitAllIsInTheViewMenuOnTheToolBarAndOnHome) {
  EXPECT_EQ(form->Action12()->text(), QStringLiteral("Показать всё"));
  EXPECT_EQ(form->PopupMenu1()->actions().value(0), form->Action12());
  EXPECT_TRUE(form->findChild<QToolBar*>(QStringLiteral("ToolBar2"))->actions().contains(form->Action12()));
  RandomShow(7);
  // The plan keeps the keyboard on its zoom bar; Home there fits, and does
  // not run the bar to its end.
  for (QWidget* target : {static_cast<QWidget*>(form->PlaceView()->ZoomScroller()), static_cast<QWidget*>(Canvas())}) {
    Canvas()->SetZoomX(50);
    Canvas()->SetZoomY(50);
    Canvas()->SetCenter({0, 0});
    Canvas()->Paint();
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Home);
    ExpectEverythingInView();
  }
}

TEST_F(PlanNavigationTest, NorthUpGivesExactlyNoTurn) {
  EXPECT_EQ(form->Action13()->text(), QStringLiteral("Север вверху"));
  EXPECT_TRUE(form->PopupMenu1()->actions().contains(form->Action13()));
  Canvas()->SetRotate(0.3f);
  form->Action13()->trigger();
  EXPECT_EQ(Canvas()->Rotate(), 0.f);
  // A drag in the axis box, then a double click in it.
  TPaintBox* box = form->AxisBox();
  const QPoint c(box->width() / 2, box->height() / 2);
  QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, c + QPoint(20, 0));
  QTest::mouseMove(box, c + QPoint(14, 14));
  QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, c + QPoint(14, 14));
  ASSERT_NE(Canvas()->Rotate(), 0.f);
  QTest::mouseDClick(box, Qt::LeftButton, Qt::NoModifier, c + QPoint(3, 5));
  EXPECT_EQ(Canvas()->Rotate(), 0.f);
  EXPECT_FALSE(form->AxisMouseDown());
}

TEST_F(PlanNavigationTest, TheHostCameraMarkFollowsTheCameraAtIdleAndCostsNoPaintWhenStill) {
  form->RefreshPlaceView();
  std::vector<TPlaceCamera*> cameras = Canvas()->ItemsOfClass<TPlaceCamera>();
  ASSERT_EQ(cameras.size(), 1u);
  int paints = 0;
  Canvas()->SetOnPaint([&paints](TItemsCanvas*) { ++paints; });
  // The user orbits the 3D view: the host moves its camera and tells nobody.
  host->SetCamera({{25, 4, -60}, {40, 2, -20}});
  form->DoIdle();
  EXPECT_EQ(cameras.front()->Position(), (TPointF{25, -60}));
  EXPECT_EQ(cameras.front()->Data().Target.x, 40.f);
  EXPECT_EQ(paints, 1);
  // Still: no paint at the next idle events.
  paints = 0;
  form->DoIdle();
  form->DoIdle();
  EXPECT_EQ(paints, 0);
  // Only the target turns: that is a move too.
  host->SetCamera({{25, 4, -60}, {25, 2, 0}});
  form->DoIdle();
  EXPECT_EQ(paints, 1);
  EXPECT_NEAR(cameras.front()->Rotate(), std::numbers::pi / 2, 1e-6);
}

TEST_F(PlanNavigationTest, ASplitterSharesTheWidthAndTheAxisBoxHidesOnASmallPlan) {
  QSplitter* splitter = form->Splitter();
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  EXPECT_EQ(splitter->widget(0)->findChild<QTreeView*>(QStringLiteral("List")), form->List());
  // The plan beside the list, above the flight profile.
  ASSERT_EQ(splitter->widget(1), form->PlanSplitter());
  EXPECT_EQ(form->PlanSplitter()->widget(0), form->ImagePanel());
  EXPECT_EQ(form->PlanSplitter()->widget(1), form->Profile());
  // Moved by the user: the list takes the width, its description column with it.
  const int description = form->List()->columnWidth(2);
  splitter->setSizes({500, 400});
  QApplication::processEvents();
  EXPECT_GT(form->List()->width(), 450);
  EXPECT_GT(form->List()->columnWidth(2), description);
  QWidget* axis = form->AxisBox()->parentWidget();
  EXPECT_TRUE(axis->isVisible());
  // A small window: the plan keeps room and the box gives way.
  form->resize(400, 300);
  splitter->setSizes({200, 200});
  QApplication::processEvents();
  EXPECT_GE(form->ImagePanel()->width(), 120);
  EXPECT_FALSE(axis->isVisible());
  form->resize(900, 600);
  splitter->setSizes({265, 635});
  QApplication::processEvents();
  EXPECT_TRUE(axis->isVisible());
}

// --- The list and the plan select together ----------------------------------------

class PlanSelectionTest : public PlanNavigationTest {
 protected:
  void SetUp() override {
    PlanNavigationTest::SetUp();
    AddAction(1000, 10, 10);
    AddAction(2000, -30, 20);
    AddAction(3000, 400, -400);  // far off the first view
    form->RefreshData();
    form->RefreshPlaceView();
    Canvas()->SetZoomX(5);
    Canvas()->SetZoomY(5);
    Canvas()->SetCenter({0, 0});
    Canvas()->Paint();
  }
  void AddAction(int32_t time, float x, float z) {
    auto action = std::make_unique<TCameraAction>();
    action->Time = time;
    action->Duration = 500;
    action->Params.asSetPos = {{x, 10, z}, {x + 5, 2, z}};
    form->Actions().Add(std::move(action));
  }
  std::vector<TCameraMove*> Marks() const { return Canvas()->ItemsOfClass<TCameraMove>(); }
  TCameraMove* MarkOf(const TCameraAction* action) const {
    for (TCameraMove* move : Marks())
      if (move->Data() == action) return move;
    return nullptr;
  }
  std::vector<const TCameraAction*> MarkedActions() const {
    std::vector<const TCameraAction*> marked;
    for (TCameraMove* move : Marks())
      if (move->GetSelected()) marked.push_back(move->Data());
    return marked;
  }
  QPoint PixelOf(TPointF p) const {
    const TPoint t = Canvas()->PointToPixel(p);
    return {t.X, t.Y};
  }
  void SelectRow(int row) {
    form->List()->selectionModel()->setCurrentIndex(form->ListModel()->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
};

TEST_F(PlanSelectionTest, SelectingARowSelectsItsMarkAndBringsItIntoView) {
  SelectRow(1);
  EXPECT_EQ(MarkedActions(), std::vector<const TCameraAction*>{&form->Actions()[1]});
  // The third mark lies off the view: selecting its row scrolls to it.
  const TPointF far = MarkOf(&form->Actions()[2])->Position();
  ASSERT_FALSE(Canvas()->rect().contains(PixelOf(far)));
  SelectRow(2);
  EXPECT_EQ(MarkedActions(), std::vector<const TCameraAction*>{&form->Actions()[2]});
  EXPECT_TRUE(Canvas()->rect().contains(PixelOf(far)));
  // Two rows, two marks.
  form->List()->selectionModel()->select(form->ListModel()->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(MarkedActions().size(), 2u);
}

TEST_F(PlanSelectionTest, ClickingOrFramingMarksSelectsTheirRows) {
  QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, PixelOf(MarkOf(&form->Actions()[1])->Position()));
  QApplication::processEvents();
  EXPECT_EQ(form->SelectedActions(), std::vector<TCameraAction*>{&form->Actions()[1]});
  // A rubber band around the first two marks, from empty ground.
  const QPoint from = PixelOf({-60, 60}), to = PixelOf({40, -40});
  QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Canvas(), (from + to) / 2);
  QTest::mouseMove(Canvas(), to);
  QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, to);
  QApplication::processEvents();
  EXPECT_EQ(form->SelectedActions(), (std::vector<TCameraAction*>{&form->Actions()[0], &form->Actions()[1]}));
  // A click on empty ground clears both.
  QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, PixelOf({-60, -60}));
  QApplication::processEvents();
  EXPECT_TRUE(form->SelectedActions().empty());
}

TEST_F(PlanSelectionTest, SelectionFollowsTheActionThroughASort) {
  SelectRow(0);
  TCameraAction* first = &form->Actions()[0];
  first->Time = 9000;  // now the last
  form->RefreshData();
  form->RefreshPlaceView();
  EXPECT_EQ(form->SelectedAction(), first);
  EXPECT_EQ(MarkedActions(), std::vector<const TCameraAction*>{first});
}

TEST_F(PlanSelectionTest, ACameraMarkWinsOverTheHostCameraUnderThePointer) {
  // A new action starts exactly where the host camera stands.
  const skylance::CameraPose pose = host->Camera();
  auto action = std::make_unique<TCameraAction>();
  action->Time = 500;
  action->Params.asSetPos = {pose.Position, pose.Target};
  const TCameraAction* onCamera = action.get();
  form->Actions().Add(std::move(action));
  form->RefreshData();
  form->RefreshPlaceView();
  const TPointF at{pose.Position.x, pose.Position.z};
  Canvas()->SetCenter(at);
  Canvas()->Paint();
  QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, PixelOf(at));
  QApplication::processEvents();
  EXPECT_EQ(MarkedActions(), std::vector<const TCameraAction*>{onCamera});
  EXPECT_FALSE(Canvas()->ItemsOfClass<TPlaceCamera>().front()->GetSelected());
  EXPECT_EQ(form->SelectedAction(), onCamera);
}

}  // namespace

// --- The view options and the splitter are remembered ----------------------------------

namespace {

TEST_F(PlanNavigationTest, ViewOptionsFromTheSettingsFileReachThePlanAndCommandsWriteThem) {
  const QString file = host->SettingsFileName();
  // A window created on stored options shows them on its plan.
  TIniFile settings(file);
  ASSERT_TRUE(WritePlanViewSettings(settings, {false, false, true, false, false, 700}));
  form.reset();
  CreateForm();
  EXPECT_FALSE(form->Action1()->isChecked());
  EXPECT_FALSE(Canvas()->BitmapVisible());
  EXPECT_EQ(Canvas()->BitmapTransparent(), 0);
  EXPECT_TRUE(form->Action3()->isChecked());
  EXPECT_TRUE(PlaceShowShells);
  EXPECT_TRUE(form->Action6()->isChecked());
  EXPECT_TRUE(PlaceAnglesSelected);
  EXPECT_FALSE(PlaceAnglesAlways);
  EXPECT_TRUE(form->Action8()->isChecked());
  EXPECT_FALSE(PlaceCaptionsAlways);
  // The share is set once the splitter shows.
  form->resize(1000, 600);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QApplication::processEvents();
  const QList<int> sizes = form->Splitter()->sizes();
  EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), 0.7, 0.01);

  // A command writes the options at once, as the window shows them.
  form->Action1()->trigger();
  form->Action5()->trigger();
  const TPlanViewSettings stored = ReadPlanViewSettings(TIniFile(file));
  EXPECT_EQ(stored, form->ViewSettings());
  EXPECT_TRUE(stored.Picture);
  EXPECT_TRUE(stored.AnglesAlways);
  EXPECT_EQ(stored.ListShare, 700);
}

// Each view option alone: the settings file holds it as soon as the user
// picks it, and a window made anew (the next start) shows it.
TEST_F(PlanNavigationTest, EveryViewOptionIsWrittenWhenPickedAndComesBackInANewWindow) {
  const QString file = host->SettingsFileName();
  using Names = std::set<std::string>;
  const struct {
    const char* stored;   // an entry stored before the window starts, or none
    const char* command;  // what the user picks
    const char* key;      // the entry that then changes
    const char* value;
    Names checked;  // the options checked in the new window
  } cases[] = {
      {nullptr, "Action1", "Picture", "0", {"Action2", "Action5", "Action7", "Action28"}},
      {"Picture=0", "Action1", "Picture", "1", {"Action1", "Action2", "Action5", "Action7", "Action28"}},
      {nullptr, "Action2", "HalfTransparent", "0", {"Action1", "Action5", "Action7", "Action28"}},
      {nullptr, "Action3", "Products", "1", {"Action1", "Action2", "Action3", "Action5", "Action7", "Action28"}},
      {nullptr, "Action6", "AnglesAlways", "0", {"Action1", "Action2", "Action6", "Action7", "Action28"}},
      {"AnglesAlways=0", "Action5", "AnglesAlways", "1", {"Action1", "Action2", "Action5", "Action7", "Action28"}},
      {nullptr, "Action8", "CaptionsAlways", "0", {"Action1", "Action2", "Action5", "Action8", "Action28"}},
      {"CaptionsAlways=0", "Action7", "CaptionsAlways", "1", {"Action1", "Action2", "Action5", "Action7", "Action28"}},
      {nullptr, "Action29", "PathsAll", "0", {"Action1", "Action2", "Action5", "Action7", "Action29"}},
      {"PathsAll=0", "Action28", "PathsAll", "1", {"Action1", "Action2", "Action5", "Action7", "Action28"}},
  };
  const char* const options[] = {"Action1", "Action2", "Action3", "Action5", "Action6",
                                 "Action7", "Action8", "Action28", "Action29"};
  const auto command = [&](const char* name) { return form->findChild<QAction*>(QString::fromLatin1(name)); };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.stored ? c.stored : "defaults") << ", then " << c.command);
    QFile::remove(file);
    if (c.stored) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("[Lumivex]\n") + c.stored + "\n");
    }
    form.reset();
    CreateForm();
    command(c.command)->trigger();
    // Written at once, not at the window's end.
    EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("Lumivex"), QString::fromLatin1(c.key), QString()),
              QString::fromLatin1(c.value));
    form.reset();
    CreateForm();
    for (const char* name : options) EXPECT_EQ(command(name)->isChecked(), c.checked.count(name) > 0) << name;
  }
}

TEST(PlanViewSettings, EntriesThatAreMissingOrDamagedKeepTheirDefaults) {
  QTemporaryDir dir;
  const QString file = dir.filePath("user.ini");
  const TPlanViewSettings defaults;
  EXPECT_EQ(ReadPlanViewSettings(TIniFile(file)), defaults);  // no file
  struct Case {
    const char* key;
    const char* text;
    bool read;  // taken, rather than the default
  } cases[] = {
      {"Picture", "0", true},       {"Picture", "no", false},      {"Picture", "", false},
      {"Products", "1", true},      {"Products", "2", false},      {"Products", " 1", true},
      {"ListShare", "500", true},   {"ListShare", "49", false},    {"ListShare", "951", false},
      {"ListShare", "4e2", false},  {"ListShare", "950", true},    {"ListShare", "-1", false},
      {"Path3D", "0", true},        {"Path3D", "off", false},
      {"Profile", "0", true},       {"Profile", "yes", false},
      {"ProfileHeight", "200", true}, {"ProfileHeight", "39", false}, {"ProfileHeight", "4001", false},
      {"ProfileHeight", "40", true},  {"ProfileHeight", "2e2", false},
      {"SpeedLimit", "35.5", true},   {"SpeedLimit", "0", false},     {"SpeedLimit", "-50", false},
      {"SpeedLimit", "nan", false},   {"SpeedLimit", "inf", false},   {"SpeedLimit", "35,5", false},
      {"SpeedLimit", "10001", false}, {"SpeedLimit", "0.1", true},
      {"HeightColumn", "1", true},    {"HeightColumn", "true", false},
      {"PathsAll", "0", true},        {"PathsAll", "all", false},
  };
  for (const Case& c : cases) {
    // As a person edits the file: " 1" stands in it with its blank.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QByteArray("[Lumivex]\n") + c.key + "=" + c.text + "\n");
    out.close();
    const TIniFile ini(file);
    const TPlanViewSettings read = ReadPlanViewSettings(ini);
    SCOPED_TRACE(testing::Message() << c.key << "=" << c.text);
    EXPECT_EQ(read != defaults, c.read);
  }
  // Written and read back whole, beside what else the file holds.
  QFile::remove(file);
  TIniFile ini(file);
  ASSERT_TRUE(ini.WriteString("Skylance", "Style", "dark.qss"));
  const TPlanViewSettings mine{false, true, true, false, true, 333, false};
  ASSERT_TRUE(WritePlanViewSettings(ini, mine));
  EXPECT_EQ(ReadPlanViewSettings(ini), mine);
  EXPECT_EQ(ini.ReadString("Skylance", "Style", ""), "dark.qss");
  // The profile's entries and the list's column too.
  TPlanViewSettings profile = mine;
  profile.Profile = false;
  profile.ProfileHeight = 180;
  profile.SpeedLimit = 27.25;
  profile.HeightColumn = true;
  profile.PathsAll = false;
  ASSERT_TRUE(WritePlanViewSettings(ini, profile));
  EXPECT_EQ(ReadPlanViewSettings(ini), profile);
}

}  // namespace
