// The show's length on the host's time line, the properties dialog that sets
// it, and a stretch played on a plug-in's request.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "MainWindow.h"
#include "ShowPropertiesDialog.h"
#include "TestSupport.h"
#include "TimeLinePanel.h"
#include "host/EditorInterfaces.h"
#include "host/EventsConst.h"

using namespace skylance;
using namespace skylance::app;

namespace {

// Drives a real Host and MainWindow over a scratch root folder and reads the results off the time
// line's slider. Lengths reach the host in three ways: a record sent on its event bus, a direct
// call, and the properties dialog. In the first two tests the slider's maximum must follow. The
// last test sends a play request over the same bus and watches the time notifications that come
// back. Times are in milliseconds, except in the dialog's box, which takes seconds.
class ShowLengthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hostapp_test::App(); }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = hostapp_test::MakeRoot(dir_);
    HostOptions options;
    options.LanguageId = LanguageEnglish;
    options.RootFolder = root_;
    host_ = std::make_unique<Host>(options);
    window_ = std::make_unique<MainWindow>(*host_, LanguageEnglish);
  }
  void TearDown() override {
    // The window was built on *host_, so it goes first, while the host is still there.
    window_.reset();
    host_.reset();
  }
  // The record lives on this stack frame and is read right after Send, so the handlers must have
  // run by the time Send returns.
  int32_t TellEnd(int32_t end) {
    TevShowLength record{end, 0};
    host_->events().Send(evShowLength, &record);
    return record.Length;
  }
  QSlider* Slider() const { return window_->TimeLine()->Slider(); }

  QTemporaryDir dir_;
  QString root_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(ShowLengthTest, TimeLineSpansTheLengthTheContentOrTheUserGives) {
  EXPECT_EQ(Slider()->maximum(), 60000);
  EXPECT_EQ(TellEnd(600000), 600000);
  EXPECT_EQ(Slider()->maximum(), 600000) << "a ten-minute scenario: the slider reaches its end";
  EXPECT_TRUE(window_->TimeLine()->TimeLabel()->text().endsWith("0:10:00")) << window_->TimeLine()->TimeLabel()->text().toStdString();
  // 90000 is less than the 600000 told before, yet it wins: a set length overrides the content's
  // end, even to shorten it.
  host_->SetShowLength(90000);
  EXPECT_EQ(Slider()->maximum(), 90000);
  // A new project drops both the told end and the set length, back to the 60000 of the start.
  host_->NewProject();
  EXPECT_EQ(Slider()->maximum(), 60000);
}

TEST_F(ShowLengthTest, PropertiesDialogSetsOrFreesTheLength) {
  TellEnd(42000);
  {
    // The first argument is the user's length, where 0 means none is set; the second is the length
    // in force, here 42000, shown as 42.0 seconds.
    ShowPropertiesDialog dialog(0, host_->ShowLength(), LanguageEnglish);
    EXPECT_TRUE(dialog.FromContentBox()->isChecked());
    EXPECT_FALSE(dialog.LengthBox()->isEnabled());
    EXPECT_DOUBLE_EQ(dialog.LengthBox()->value(), 42.0) << "offers the length in force";
    EXPECT_EQ(dialog.UserLength(), 0);
    dialog.FromContentBox()->setChecked(false);
    EXPECT_TRUE(dialog.LengthBox()->isEnabled());
    dialog.LengthBox()->setValue(125.5);
    EXPECT_EQ(dialog.UserLength(), 125500);
  }
  // Through the menu command: the dialog is answered once it is open.
  QTimer::singleShot(0, [] {
    // This runs inside the dialog's own event loop, since trigger() does not return until the
    // dialog is closed.
    auto* dialog = qobject_cast<ShowPropertiesDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->FromContentBox()->setChecked(false);
    dialog->LengthBox()->setValue(75);
    dialog->accept();
  });
  window_->ShowPropertiesAction()->trigger();
  EXPECT_EQ(host_->project().Site().ShowLength, 75000);
  EXPECT_EQ(Slider()->maximum(), 75000);
  EXPECT_EQ(window_->ShowPropertiesAction()->text(), "Show &properties…");
}

TEST_F(ShowLengthTest, PlayedStretchRunsOverItsTimesAndStops) {
  std::vector<int32_t> times;
  host_->events().SubscribeHost(evEditorTimeLineChanged,
                                [&](const TGUID&, void* data) { times.push_back(*static_cast<int32_t*>(data)); });
  // This record has 1 in its third field and no stretch; only the answer in Accepted is checked.
  // The next has 0 there and plays 1000 to 1300.
  TevPlayRange ask{0, 0, 1, 0, {0, 0}};
  host_->events().Send(evPlayRange, &ask);
  EXPECT_EQ(ask.Accepted, 1);
  TevPlayRange play{1000, 1300, 0, 0, {0, 0}};
  host_->events().Send(evPlayRange, &play);
  EXPECT_TRUE(host_->editor().IsPlaying());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->TimeLine()->IsPlaying(); }, 3000));
  EXPECT_FALSE(host_->editor().IsPlaying());
  // Two entries at least, so that front and back are separate notifications.
  ASSERT_GE(times.size(), 2u);
  EXPECT_EQ(times.front(), 1000);
  EXPECT_EQ(times.back(), 1300) << "stops on the stretch's end";
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_EQ(host_->editor().GetCurrentTime(), 1300);
}

}  // namespace
