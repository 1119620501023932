// The host's main window with the real plug-in loaded follows what is done on
// a site plan: a product dragged or turned, the camera dragged, moves while
// the show plays under the edit mode and the host's setting. The plan is the
// plug-in's own site plan code driving the host through its interfaces, as
// it does inside the plug-in window; the host's preview and shell table
// follow once the event loop has run, not at every step.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>
#include <QSlider>
#include <QTest>
#include <QItemSelectionModel>
#include <QTreeView>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

#include "HostHarness.h"
#include "SiteViewsBinding.h"
#include "MainWindow.h"
#include "PictureShows.h"
#include "PreviewView.h"
#include "core/HostSettings.h"
#include "host/EventsConst.h"
#include "host/Scene3DInterfaces.h"
#include "siteviews/ShellsCanvasClasses.h"

using namespace skylance;
using namespace skylance::app;

namespace {

constexpr double kPi = 3.14159265358979323846;

class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

class PlanFollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HarnessOptions options;
    options.privateRoot = true;  // the test may write the host settings file
    harness_ = std::make_unique<HostHarness>(options);
    window_ = std::make_unique<MainWindow>(host(), LanguageRussian);
    harness_->Start();
    ASSERT_NE(harness_->pluginWindow(), nullptr);
    host().events().SubscribeHost(evProjectChanged, [this](const TGUID&, void*) { ++projectChanged_; });

    // A red product 30 m in front of the host's camera.
    model_ = host().project().AddModel(QStringLiteral("Фонтан"), 0x000000FF);
    shell_ = host().project().AddShell(model_, 0, -60, 0.3, 0);
    host().ProjectChanged();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    Settle();

    test_support::BindSiteViews(host());
    plan_ = TPlaceView::Create(nullptr);
    plan_->resize(517, 417);
    plan_->show();
    plan_->Refresh();
    Settle();
  }
  void TearDown() override {
    delete plan_;
    test_support::UnbindSiteViews();
    window_.reset();
    harness_.reset();
  }

  Host& host() { return harness_->host(); }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  TPlaceCanvas* Canvas() const { return plan_->PlaceCanvas(); }
  QPoint Pixel(TPointF p) const {
    const TPoint t = Canvas()->PointToPixel(p);
    return {t.X, t.Y};
  }
  void Drag(QPoint from, QPoint to, int steps) {
    Canvas()->MouseDown(mbLeft, {}, from.x(), from.y());
    for (int i = 1; i <= steps; ++i) {
      const QPoint p = from + (to - from) * i / steps;
      Canvas()->MouseMove({}, p.x(), p.y());
    }
    Canvas()->MouseUp(mbLeft, {}, to.x(), to.y());
  }

  // The middle of the preview's pure red pixels (the product's stand), x only.
  double RedCentreX() {
    const QImage image = window_->Preview()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) {
          sum += x;
          ++count;
        }
      }
    return count ? sum / count : -1;
  }

  QString TableText(int row, int column) const {
    return window_->ShellTable()->model()->index(row, column).data().toString();
  }

  std::unique_ptr<HostHarness> harness_;
  std::unique_ptr<MainWindow> window_;
  TPlaceView* plan_ = nullptr;
  ShellModel* model_ = nullptr;
  Shell* shell_ = nullptr;
  int projectChanged_ = 0;
};

TEST_F(PlanFollowTest, AProductDraggedOnThePlanMovesInTheTableAndThePreview) {
  const double before = RedCentreX();
  ASSERT_GT(before, 0);
  EXPECT_EQ(TableText(0, 1), QStringLiteral("0.0"));
  PaintCounter paints(window_->Preview());
  Settle();  // whatever was pending from the start
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->Preview()->IsUpdateScheduled(); }, 3 * MaxPaintDelay));
  Settle();
  paints.count = 0;
  const int rebuilds = window_->ShellTableRefreshCount();
  projectChanged_ = 0;

  Drag(Pixel({0, -60}), Pixel({8, -60}), 5);
  // The plan wrote the shell and said so at every step; the host only took note.
  EXPECT_NEAR(shell_->X(), 8, 0.2);
  EXPECT_GE(projectChanged_, 6);
  EXPECT_EQ(paints.count, 0);
  EXPECT_EQ(window_->ShellTableRefreshCount(), rebuilds);

  Settle();
  EXPECT_EQ(window_->ShellTableRefreshCount(), rebuilds + 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 3 * MaxPaintDelay));
  QTest::qWait(50);
  EXPECT_EQ(paints.count, 1);
  EXPECT_EQ(TableText(0, 1), QString::number(shell_->X(), 'f', 1));
  EXPECT_EQ(TableText(0, 2), QStringLiteral("-60.0"));
  EXPECT_GT(RedCentreX(), before + 60) << "the product moved right in the preview";
  // The press selected the product on the plan: the table shows it selected.
  EXPECT_TRUE(window_->ShellTable()->selectionModel()->isRowSelected(0, {}));
}

TEST_F(PlanFollowTest, AProductTurnedWithTheFrameShowsItsRotationInTheTable) {
  Canvas()->MouseDown(mbLeft, {}, Pixel({0, -60}).x(), Pixel({0, -60}).y());
  Canvas()->MouseUp(mbLeft, {}, Pixel({0, -60}).x(), Pixel({0, -60}).y());
  Canvas()->Paint();
  ASSERT_TRUE(Canvas()->SelectedRegionFramePainted());
  const TRect frame = Canvas()->SelectedRegionFrame();
  const QPoint centre = Pixel({0, -60});
  const QPoint handle(frame.Right, frame.Bottom);
  const QPoint d = handle - centre;
  Drag(handle, centre + QPoint(d.y(), -d.x()), 4);  // a quarter turn
  EXPECT_NEAR(shell_->Rotation(), kPi / 2, 0.05);
  Settle();
  EXPECT_EQ(TableText(0, 4), QString::number(shell_->Rotation() * 180 / kPi, 'f', 0));
  EXPECT_EQ(TableText(0, 4), QStringLiteral("90"));
}

TEST_F(PlanFollowTest, TheCameraDraggedOnThePlanMovesThePreviewCamera) {
  const CameraPose start = host().Camera();  // (0, 2, -90) looking at (0, 2, 0)
  const QImage before = window_->Preview()->grab().toImage();
  PaintCounter paints(window_->Preview());
  Settle();  // whatever was pending from the start
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->Preview()->IsUpdateScheduled(); }, 3 * MaxPaintDelay));
  Settle();
  paints.count = 0;
  const int messages = harness_->setCameraCount();

  const QPoint from = Pixel({start.Position.x, start.Position.z});
  Drag(from, from + QPoint(50, 0), 5);  // 10 m along the plan's X at 5 pixels a metre
  EXPECT_GE(harness_->setCameraCount() - messages, 5);
  EXPECT_NEAR(host().Camera().Position.x, start.Position.x + 10, 1e-3);
  EXPECT_NEAR(host().Camera().Target.x, start.Target.x + 10, 1e-3);
  EXPECT_EQ(host().Camera().Position.y, start.Position.y);
  EXPECT_EQ(host().Camera().Position.z, start.Position.z);
  EXPECT_EQ(paints.count, 0);

  Settle();
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 3 * MaxPaintDelay));
  QTest::qWait(50);
  EXPECT_EQ(paints.count, 1);
  EXPECT_NE(window_->Preview()->grab().toImage(), before);
}

TEST_F(PlanFollowTest, ThePluginsPlaybackMovesThePreviewCamera) {
  QString error;
  ASSERT_TRUE(window_->OpenProject(QStringLiteral(LUMIVEX_STAGE_DIR "/examples/demo.skyshow"), &error))
      << error.toStdString();
  Settle();
  PaintCounter paints(window_->Preview());
  const CameraPose before = host().Camera();
  const int messages = harness_->setCameraCount();
  host().SetCurrentTime(2500);  // the plug-in sets the camera for its scenario
  EXPECT_GT(harness_->setCameraCount(), messages);
  const CameraPose after = host().Camera();
  EXPECT_TRUE(after.Position.x != before.Position.x || after.Position.y != before.Position.y ||
              after.Position.z != before.Position.z);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 3 * MaxPaintDelay));
}

TEST_F(PlanFollowTest, MovesWhileThePlayingFollowTheEditModeMenuAndTheHostSetting) {
  // A refused drag says why in the host's status line.
  const QString needsEditMode =
      QStringLiteral("Во время воспроизведения объекты плана перемещаются только в режиме редактирования");
  const QString refusedBySettings = QStringLiteral("Во время воспроизведения перемещение запрещено настройками");
  struct Case {
    bool playing, editMode, refuseSetting;
    bool moves;
    const QString* why;  // the status line after the drag; null: neither text
  } cases[] = {
      {false, false, true, true, nullptr},           {false, true, true, true, nullptr},
      {true, false, true, false, &needsEditMode},    {true, false, false, false, &needsEditMode},
      {true, true, true, false, &refusedBySettings}, {true, true, false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.playing << c.editMode << c.refuseSetting);
    // Something else in the status line first, as a plug-in says it.
    const BSTR other = SysAllocQString(QStringLiteral("-"));
    TevStatusText status{other};
    host().events().Send(evShowStatusText, &status);
    SysFreeString(other);
    ASSERT_EQ(window_->StatusText(), QStringLiteral("-"));
    shell_->SetX(0);
    shell_->SetY(-60);
    host().ProjectChanged();
    plan_->Refresh();
    if (window_->EditModeAction()->isChecked() != c.editMode) window_->EditModeAction()->trigger();
    ASSERT_EQ(host().project().EditModeActive(), c.editMode);
    QString error;
    ASSERT_TRUE(host().StoreRefuseMovesWhilePlaying(c.refuseSetting, &error)) << error.toStdString();
    host().editor().SetPlaying(c.playing);
    Drag(Pixel({0, -60}), Pixel({20, -60}), 3);
    host().editor().SetPlaying(false);
    EXPECT_EQ(std::fabs(shell_->X() - 20) < 0.2, c.moves) << c.playing << c.editMode << c.refuseSetting;
    if (c.why) {
      EXPECT_EQ(window_->StatusText(), *c.why);
    } else {
      EXPECT_NE(window_->StatusText(), needsEditMode);
      EXPECT_NE(window_->StatusText(), refusedBySettings);
    }
    Settle();
    EXPECT_EQ(TableText(0, 1), QString::number(shell_->X(), 'f', 1));
  }
}

TEST_F(PlanFollowTest, AShellWrittenThroughTheHostInterfacesAsThePluginDoes) {
  // The plug-in's way without a plan: the record in place, then event 10.
  ComPtr<IProject> project = ComPtr<IProject>::Adopt(host().system().GetProject());
  IShellList* shells = nullptr;
  project->GetShells(&shells);
  ASSERT_NE(shells, nullptr);
  IShell* shell = nullptr;
  shells->Get(0, &shell);
  ASSERT_NE(shell, nullptr);
  ComPtr<IEventManager> events = ComPtr<IEventManager>::Adopt(host().system().GetEventManager());
  const int rebuilds = window_->ShellTableRefreshCount();
  for (int step = 1; step <= 100; ++step) {
    ShellRecord::WriteDouble(static_cast<unsigned char*>(shell->GetData()), ShellRecord::OffsetX, step * 0.25);
    ShellRecord::WriteDouble(static_cast<unsigned char*>(shell->GetData()), ShellRecord::OffsetRotation, -kPi / 4);
    events->Send(evProjectChanged, nullptr);
  }
  shell->Release();
  shells->Release();
  Settle();
  EXPECT_EQ(window_->ShellTableRefreshCount(), rebuilds + 1);
  EXPECT_EQ(TableText(0, 1), QStringLiteral("25.0"));
  EXPECT_EQ(TableText(0, 4), QStringLiteral("-45"));
}

}  // namespace

namespace {

// The same through the plug-in window's own plan, with the mouse: the plan
// of a loaded show opens fitted, centred on its symmetric site; the zoom bar
// at its minimum then gives one pixel a metre about that centre.
class PluginWindowPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    HarnessOptions options;
    options.privateRoot = true;
    harness_ = std::make_unique<HostHarness>(options);
    window_ = std::make_unique<MainWindow>(host(), LanguageRussian);
    harness_->Start();
    CameraPose pose;
    pose.Position = {0, 2, -30};
    pose.Target = {0, 2, 0};
    host().SetCamera(pose);
    const QString show = dir_.filePath(QStringLiteral("plan.skyshow"));
    QFile file(show);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"site": {"size": 200}, "models": [{"name": "Фонтан", "color": 255}],
                  "shells": [{"model": 0, "x": 2, "y": 5, "tilt": 0.3, "rotation": 0}], "data": {}})");
    file.close();
    QString error;
    ASSERT_TRUE(window_->OpenProject(show, &error)) << error.toStdString();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    Settle();
    // Products are off on a new plug-in window: its products command shows them.
    auto* products = harness_->pluginForm()->findChild<QAction*>(QStringLiteral("Action3"));
    ASSERT_NE(products, nullptr);
    if (!products->isChecked()) products->trigger();
    Settle();
    auto* zoom = harness_->pluginForm()->findChild<QSlider*>(QStringLiteral("ZoomScroller"));
    ASSERT_NE(zoom, nullptr);
    zoom->setValue(zoom->minimum());
    Settle();
    canvas_ = PlanCanvas(harness_->pluginForm());
    ASSERT_NE(canvas_, nullptr);
    ASSERT_GT(canvas_->height(), 2 * 160);
    ASSERT_GT(canvas_->width(), 2 * 60);
  }
  void TearDown() override {
    window_.reset();
    harness_.reset();
  }

  // The plan's drawing surface: the one child of the view that is not a
  // panel of its bars.
  static QWidget* PlanCanvas(QWidget* form) {
    auto* view = form ? form->findChild<QWidget*>(QStringLiteral("PlaceView")) : nullptr;
    if (!view) return nullptr;
    for (QObject* child : view->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w && !qobject_cast<QFrame*>(w)) return w;
    }
    return nullptr;
  }
  QPoint Pixel(double x, double y) const {
    return {canvas_->width() / 2 + int(std::lround(x)), canvas_->height() / 2 - int(std::lround(y))};
  }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(canvas_, from + (to - from) * i / 5);
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, to);
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  Host& host() { return harness_->host(); }
  Shell* FirstShell() { return host().project().ShellAt(0); }
  QString TableText(int row, int column) const {
    return window_->ShellTable()->model()->index(row, column).data().toString();
  }

  QTemporaryDir dir_;
  std::unique_ptr<HostHarness> harness_;
  std::unique_ptr<MainWindow> window_;
  QWidget* canvas_ = nullptr;
};

TEST_F(PluginWindowPlanTest, AProductDraggedWithTheMouseMovesInTheTableAndThePreview) {
  EXPECT_EQ(TableText(0, 1), QStringLiteral("2.0"));
  const QImage before = window_->Preview()->grab().toImage();
  Drag(Pixel(2, 5), Pixel(10, 5));
  EXPECT_NEAR(FirstShell()->X(), 10, 0.1);
  EXPECT_NEAR(FirstShell()->Y(), 5, 0.1);
  Settle();
  EXPECT_EQ(TableText(0, 1), QString::number(FirstShell()->X(), 'f', 1));
  EXPECT_EQ(TableText(0, 2), QString::number(FirstShell()->Y(), 'f', 1));
  EXPECT_FALSE(window_->IsShellTableRefreshPending());
  EXPECT_NE(window_->Preview()->grab().toImage(), before);
}

// Two shows of the same site placement but different pictures: opening the
// second shows its picture on the plan at once, without a camera move or a
// resize of the window.
TEST_F(PluginWindowPlanTest, AnotherPictureOfTheSamePlacementShowsOnThePlanAtOnce) {
  const struct {
    const char* name;
    QColor color;
  } pictures[] = {{"red", QColor(230, 20, 20)}, {"blue", QColor(20, 20, 230)}, {"red", QColor(230, 20, 20)}};
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    const QString file = test_support::WriteOneColourPictureShow(
        dir_.filePath(QString::fromLatin1(picture.name)), picture.color, 200);
    ASSERT_FALSE(file.isEmpty());
    QString error;
    ASSERT_TRUE(window_->OpenProject(file, &error)) << error.toStdString();
    Settle();
    // A patch of the picture away from the host camera's cone and the axes.
    const QImage plan = canvas_->grab().toImage();
    const QPoint middle(plan.width() / 2, plan.height() / 2);
    int red = 0, blue = 0;
    for (int dy = -40; dy < -20; ++dy)
      for (int dx = -50; dx < -30; ++dx) {
        const QColor c = plan.pixelColor(middle + QPoint(dx, dy));
        red += c.red() > c.blue() + 40;
        blue += c.blue() > c.red() + 40;
      }
    if (picture.color.red() > picture.color.blue()) {
      EXPECT_GT(red, 300) << red << " red, " << blue << " blue";
    } else {
      EXPECT_GT(blue, 300) << red << " red, " << blue << " blue";
    }
  }
}

TEST_F(PluginWindowPlanTest, TheCameraDraggedWithTheMouseMovesThePreviewCamera) {
  const QImage before = window_->Preview()->grab().toImage();
  Drag(Pixel(0, -30), Pixel(10, -30));
  EXPECT_NEAR(host().Camera().Position.x, 10, 1e-3);
  EXPECT_NEAR(host().Camera().Target.x, 10, 1e-3);
  EXPECT_EQ(host().Camera().Position.y, 2.0f);
  EXPECT_EQ(host().Camera().Position.z, -30.0f);
  Settle();
  EXPECT_NE(window_->Preview()->grab().toImage(), before);
}

TEST_F(PluginWindowPlanTest, WhilePlayingAProductMovesOnlyInTheEditModeWithTheHostSettingOff) {
  host().editor().SetPlaying(true);
  Drag(Pixel(2, 5), Pixel(10, 5));
  EXPECT_EQ(FirstShell()->X(), 2);  // edit mode off

  window_->EditModeAction()->trigger();
  ASSERT_TRUE(host().project().EditModeActive());
  Drag(Pixel(2, 5), Pixel(10, 5));
  EXPECT_EQ(FirstShell()->X(), 2);  // refused by the host's setting

  QString error;
  ASSERT_TRUE(host().StoreRefuseMovesWhilePlaying(false, &error)) << error.toStdString();
  Drag(Pixel(2, 5), Pixel(10, 5));
  EXPECT_NEAR(FirstShell()->X(), 10, 0.1);
  host().editor().SetPlaying(false);
  Settle();
  EXPECT_EQ(TableText(0, 1), QString::number(FirstShell()->X(), 'f', 1));
}

}  // namespace
