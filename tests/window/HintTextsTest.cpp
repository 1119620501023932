// Every hint the plan shows, in each language: the hints of the products, of
// the host camera, of the camera action marks and of the selection frame's
// handles. In English no Russian letter is left apart from the user's own data.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include "HostedFormTest.h"
#include "canvas/ManualHint.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceOptions.h"
#include "utils/LangManager.h"

namespace {

// A single letter from U+0400 to U+04FF is enough for a match; an empty text has none.
bool HasCyrillic(const QString& text) {
  static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  return text.contains(cyrillic);
}

// One language with the exact hints expected in it. The strings are UTF-8, so they go through
// fromUtf8 before a comparison; scale serves two handles of the frame.
struct HintCase {
  int32_t language;
  const char* product;
  const char* camera;
  const char* mark;
  const char* move;
  const char* rotate;
  const char* scale;
};

class HintTextsTest : public HostedFormTest, public ::testing::WithParamInterface<HintCase> {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    // PlaceShowShells outlives the fixture. It is saved ahead of the first ASSERT here, because
    // TearDown writes it back even when SetUp stops early.
    showShells = PlaceShowShells;
    LangManager().Reset();
    LangManager().SetDefaultLanguageID(LANG_RUSSIAN);
    ASSERT_EQ(LangManager().ScanForLangFiles(LUMIVEX_SOURCE_DIR "/plugin/resources", "lumivex*.lng", false), 1);
    // Chosen before CreateForm, so the window is built in the tested language, not switched to it
    // later.
    LangManager().SetLanguageID(GetParam().language);

    skylance::CameraPose pose;
    pose.Position = {-30.0f, 2.0f, -20.0f};
    pose.Target = {-30.0f, 2.0f, 0.0f};
    host->SetCamera(pose);
    skylance::ShellModel* model = host->project().AddModel("M", clRed);
    host->project().AddShell(model, 10, 5);
    host->project().AddShell(model, 25, 15);
    CreateForm();
    auto action = std::make_unique<TCameraAction>();
    action->Caption = QString::fromUtf8("Пролёт");  // the user's own text stays as typed
    action->Duration = 1000;
    // Both points have a height (the middle number) of 5, which gives the two 5.0 figures in the
    // mark's expected hint.
    action->Params.asSetPos = {{-10, 5, -25}, {-10, 5, 0}};
    form->Actions().Add(std::move(action));
    // The heights read with a point, whatever the machine's language.
    QLocale::setDefault(QLocale::c());
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->Action3()->trigger();  // products shown
    form->RefreshData();
    form->RefreshPlaceView();
  }
  void TearDown() override {
    // The base destroys the form and the host first, so the window is gone when the languages are
    // reset and the flag is put back.
    HostedFormTest::TearDown();
    LangManager().Reset();
    PlaceShowShells = showShells;
  }

  TExtControlCanvas* Canvas() const { return form->PlaceView()->Canvas(); }
  QPoint Pixel(TPointF p) const {
    const TPoint t = Canvas()->PointToPixel(p);
    return {t.X, t.Y};
  }
  // The hint shown with the mouse resting at a pixel of the plan.
  QString HintAt(QPoint pixel) {
    // Arriving from the neighbouring pixel makes the last step a real move even if the pointer
    // already stood there.
    QTest::mouseMove(Canvas(), pixel + QPoint(1, 0));
    QTest::mouseMove(Canvas(), pixel);
    THintWindow* hint = Canvas()->ManualHint();
    // With no hint window the result is an empty text, which fails the caller's comparison instead
    // of crashing.
    return hint ? hint->text() : QString();
  }
  QPoint Centre(TControlCanvasItem* item) const {
    const TRectF b = item->Bounds();
    return Pixel({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  }

  bool showShells = false;
};

TEST_P(HintTextsTest, EveryHintOfThePlanIsInTheLanguageOfTheHost) {
  const HintCase& c = GetParam();
  const std::vector<TPlaceItem*> products = Canvas()->ItemsOfClass<TPlaceItem>();
  const std::vector<TPlaceCamera*> cameras = Canvas()->ItemsOfClass<TPlaceCamera>();
  const std::vector<TCameraMove*> marks = Canvas()->ItemsOfClass<TCameraMove>();
  // The indexes used below rely on these counts, so a wrong one ends the test here.
  ASSERT_EQ(products.size(), 2u);
  ASSERT_EQ(cameras.size(), 1u);
  ASSERT_EQ(marks.size(), 1u);

  QStringList shown;
  auto expectHint = [&](const QString& hint, const char* expected) {
    shown << hint;
    EXPECT_EQ(hint, QString::fromUtf8(expected));
  };
  expectHint(HintAt(Centre(products[0])), c.product);
  expectHint(HintAt(Pixel(cameras[0]->Position())), c.camera);
  expectHint(HintAt(Centre(marks[0])), c.mark);

  // Both products selected by a rubber band: the frame with all four handles.
  const QPoint a = Centre(products[0]), b = Centre(products[1]);
  // The band reaches 30 pixels beyond both centres, whichever product lies further left or higher.
  // Centres at (100, 200) and (160, 140) give a drag from (70, 110) to (190, 230).
  const QPoint from(std::min(a.x(), b.x()) - 30, std::min(a.y(), b.y()) - 30);
  const QPoint to(std::max(a.x(), b.x()) + 30, std::max(a.y(), b.y()) + 30);
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, from);
  QTest::mouseMove(Canvas(), (from + to) / 2);
  QTest::mouseMove(Canvas(), to);
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, to);
  ASSERT_TRUE(products[0]->Selected());
  ASSERT_TRUE(products[1]->Selected());
  const TRect f = Canvas()->SelectedRegionFrame();
  // Each corner of the frame is a handle: top left moves, bottom right rotates, the other two
  // scale.
  expectHint(HintAt({f.Left, f.Top}), c.move);
  expectHint(HintAt({f.Right, f.Bottom}), c.rotate);
  expectHint(HintAt({f.Right, f.Top}), c.scale);
  expectHint(HintAt({f.Left, f.Bottom}), c.scale);

  // In English only the user's own caption of the mark may be Russian.
  if (c.language == LANG_ENGLISH) {
    for (const QString& hint : shown) {
      // Keeps the part before the first colon: "Position 1: Пролёт" is checked as "Position 1",
      // which leaves the user's caption out. A hint without a colon is checked whole. What follows
      // a colon was already compared in full by expectHint.
      EXPECT_FALSE(HasCyrillic(hint.section(QLatin1Char(':'), 0, 0))) << hint.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, HintTextsTest,
    ::testing::Values(HintCase{LANG_ENGLISH, "Pyrotechnic product", "Camera",
                               "Position 1: Пролёт\nHeight: camera 5.0 m, target 5.0 m", "Move",
                               "Rotate (Shift: angles only, Alt: positions only)", "Scale"},
                      HintCase{LANG_RUSSIAN, "Пиротехническое изделие", "Камера",
                               "Позиция 1: Пролёт\nВысота: камера 5.0 м, цель 5.0 м", "Перемещение",
                               "Поворот (Shift - только углы, Alt - только координаты)", "Масштабирование"}),
    [](const ::testing::TestParamInfo<HintCase>& info) {
      // The name becomes part of the test's name, where GoogleTest accepts letters, digits and
      // underscores but no spaces.
      return info.param.language == LANG_ENGLISH ? std::string("English") : std::string("Russian");
    });

}  // namespace
