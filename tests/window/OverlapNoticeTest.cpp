// An action that starts while another still plays, pointed out on the plan
// and in the action dialog before OK, in each language: the mark's caption
// names the other action, and a line beside the dialog's time fields follows
// what the user types.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "HostedFormTest.h"
#include "ModalDriver.h"
#include "scenario/ActionListModel.h"
#include "scenario/CameraActionForms.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "scenario/PluginForm.h"
#include "utils/LangManager.h"

namespace {

struct NoticeCase {
  int32_t language;
  const char* caption;      // of the overlapping mark
  const char* startsDuring;  // the dialog, the edited action starting in another
  const char* interrupted;   // another starting in the edited one
};

class OverlapNoticeTest : public HostedFormTest, public ::testing::WithParamInterface<NoticeCase> {
 protected:
  void SetUp() override {
    HostedFormTest::SetUp();
    LangManager().Reset();
    LangManager().SetDefaultLanguageID(LANG_RUSSIAN);
    ASSERT_EQ(LangManager().ScanForLangFiles(LUMIVEX_SOURCE_DIR "/plugin/resources", "lumivex*.lng", false), 1);
    LangManager().SetLanguageID(GetParam().language);
    CreateForm();
    // "Облёт" [0 s, 5 s) and "Pan" at 2 s for 1 s, inside it.
    Add(QString::fromUtf8("Облёт"), 0, 5000, {-20, 5, 0}, cmSmooth);
    Add(QStringLiteral("Pan"), 2000, 1000, {20, 5, 0}, cmLinear);
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->RefreshData();
    form->RefreshPlaceView();
  }
  void TearDown() override {
    HostedFormTest::TearDown();
    LangManager().Reset();
  }
  void Add(const QString& caption, int32_t time, int32_t duration, TD3DVectorCamera end, TCameraMotion motion) {
    auto action = std::make_unique<TCameraAction>();
    action->Caption = caption;
    action->Time = time;
    action->Duration = duration;
    action->Motion = motion;
    action->Params.asSetPos = {end, {end.x, end.y, end.z + 10}};
    form->Actions().Add(std::move(action));
  }
  std::vector<TCameraMove*> Marks() const { return form->PlaceView()->CameraMoveCanvas()->ItemsOfClass<TCameraMove>(); }
  const QImage& Frame() const { return form->PlaceView()->CameraMoveCanvas()->Image(); }
};

TEST_P(OverlapNoticeTest, TheMarkOfAnOverlappingActionNamesTheOtherInItsCaption) {
  ASSERT_EQ(Marks().size(), 2u);
  EXPECT_EQ(Marks()[0]->CaptionText(), QString::fromUtf8("1. Облёт"));
  EXPECT_EQ(Marks()[1]->CaptionText(), QString::fromUtf8(GetParam().caption));
  form->PlaceView()->CameraMoveCanvas()->Paint();
  const QImage overlapping = Frame().copy();

  // Once the other ends as it starts, the caption is the plain one again
  // (nothing else of its own drawing changed).
  form->Actions()[0].Duration = 2000;
  form->RefreshData();
  form->RefreshPlaceView();
  EXPECT_EQ(Marks()[1]->CaptionText(), QStringLiteral("2. Pan"));
  // The painted caption lost its note: pixels right of "2. Pan" changed.
  const TPoint mark = form->PlaceView()->CameraMoveCanvas()->PointToPixel(Marks()[1]->Position());
  int changed = 0;
  for (int y = mark.Y + 2; y < mark.Y + 18; ++y)
    for (int x = mark.X + 30; x < std::min(Frame().width(), mark.X + 200); ++x)
      changed += Frame().pixel(x, y) != overlapping.pixel(x, y);
  EXPECT_GT(changed, 30);
  EXPECT_EQ(form->PlaceView()->CameraMoveCanvas()->RenderWholeImage(), Frame());
}

TEST_P(OverlapNoticeTest, TheDialogSaysBeforeOkWhenTheTypedTimesMeetAnotherAction) {
  const NoticeCase& c = GetParam();
  form->List()->setCurrentIndex(form->ListModel()->index(1, 0));
  form->DoIdle();
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    auto* line = d->findChild<QLabel*>(QStringLiteral("OverlapWarning"));
    ASSERT_TRUE(line);
    auto* time = d->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    const auto type = [](QLineEdit* edit, const char* text) {
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromLatin1(text));
    };
    // As it stands: it starts inside "Облёт".
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(d->OverlapText(), QString::fromUtf8(c.startsDuring));
    type(time, "0:00:05");  // starts as the other ends
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(d->OverlapText(), QString());
    type(time, "0:00:04.99");  // a moment before it ends
    EXPECT_TRUE(line->isVisible());
    type(time, "nonsense");  // a time that cannot be read warns of nothing
    EXPECT_FALSE(line->isVisible());
    type(time, "0:00:06");
    EXPECT_FALSE(line->isVisible());
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
  });
  form->ExecuteEditAction();

  // "Облёт" edited: "Pan" at 2 s starts while it plays.
  form->List()->setCurrentIndex(form->ListModel()->index(0, 0));
  form->DoIdle();
  OnNextModal<TCameraActionForm>([&](TCameraActionForm* d) {
    auto* line = d->findChild<QLabel*>(QStringLiteral("OverlapWarning"));
    auto* duration = d->findChild<QLineEdit*>(QStringLiteral("Edit3"));
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(d->OverlapText(), QString::fromUtf8(c.interrupted));
    // Nothing of the line is cut at the dialog's edge.
    EXPECT_LE(line->geometry().right(), d->width());
    EXPECT_GE(line->heightForWidth(line->width()), line->fontMetrics().height());
    EXPECT_LE(line->heightForWidth(line->width()), line->height());
    duration->selectAll();
    QTest::keyClicks(duration, QStringLiteral("0:00:02"));  // ends as "Pan" starts
    EXPECT_FALSE(line->isVisible());
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
  });
  form->ExecuteEditAction();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, OverlapNoticeTest,
    ::testing::Values(NoticeCase{LANG_RUSSIAN, "2. Pan (перекрывает «Облёт»)",
                                 "Начинается, пока ещё идёт действие «Облёт»",
                                 "Действие «Pan» начнётся, пока идёт это"},
                      NoticeCase{LANG_ENGLISH, "2. Pan (overlaps \"Облёт\")",
                                 "Starts while \"Облёт\" still plays", "\"Pan\" starts while this one still plays"}),
    [](const auto& info) { return info.param.language == LANG_ENGLISH ? std::string("English") : std::string("Russian"); });

}  // namespace
