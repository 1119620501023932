// Undo and redo in the host: images taken through the saving event, put back
// through the loading and loaded events, parts shared between steps, the
// data file kept exactly, and the saved show.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TestSupport.h"
#include "core/ProjectFile.h"
#include "host/EventsConst.h"

using hostcore_test::HostFixture;
using nlohmann::json;
using skylance::DataFile;
using skylance::StepSummary;

namespace {

// What a plug-in does with its section: keeps a value, writes it when
// saving, reads it back when loading, and counts the events.
struct FakePlugin {
  // The handlers capture this, so the object has to stay at its address for as long as the host
  // can send it events.
  explicit FakePlugin(skylance::Host& host) {
    host.events().SubscribeHost(evProjectSaving, [this](const TGUID&, void* data) {
      auto* saving = static_cast<TevProjectSaving*>(data);
      saving->DataFile->WriteInteger(WideString("Plugin").Bstr(), WideString("Value").Bstr(), value);
    });
    host.events().SubscribeHost(evProjectLoading, [this](const TGUID&, void* data) {
      auto* loading = static_cast<TevProjectLoading*>(data);
      // A missing key reads as -1, which no test stores, so a section lost on the way back cannot
      // pass for a restored value.
      value = loading->DataFile->ReadInteger(WideString("Plugin").Bstr(), WideString("Value").Bstr(), -1);
      ++loadings;
    });
    host.events().SubscribeHost(evProjectLoaded, [this](const TGUID&, void*) { ++loadeds; });
    host.events().SubscribeHost(evUndoRestore, [this](const TGUID&, void* data) {
      restores.push_back(static_cast<const TUndoRestore*>(data)->Redo);
      // Storing the count at this moment shows the order of events: an undo followed by a redo
      // gives 0 and 1, while a restore message sent after its loading event would give 1 and 2.
      loadingsBeforeRestore.push_back(loadings);
    });
    host.events().SubscribeHost(evProjectClear, [this](const TGUID&, void*) { ++clears; });
  }
  int32_t value = 1;
  int loadings = 0, loadeds = 0, clears = 0;
  std::vector<int32_t> restores;            // the Redo flag of each restore message
  std::vector<int> loadingsBeforeRestore;  // loadings counted when it came
};

// The name message as a plug-in sends it.
void NameStep(skylance::Host& host, const char* name) {
  const WideString text(QString::fromUtf8(name));
  // The record borrows the string's buffer, so text has to live until Send returns.
  TUndoStepName record{text.Bstr()};
  host.events().Send(evNameUndoStep, &record);
}

// The HostFixture base is built before the members, so host exists when plugin subscribes to it.
// The plug-in is in turn subscribed before the constructor body runs, so its section can be part
// of the first image.
class UndoTest : public ::testing::Test, protected HostFixture {
 protected:
  UndoTest() {
    model = host->project().AddModel("M", 255);
    // Shell i gets X equal to i, which later checks rely on: the shell at index 1 goes back to X =
    // 1.
    for (int i = 0; i < 3; ++i) host->project().AddShell(model, i, 10 + i, 0.25, 0.5);
    // This is the show the tests undo back to: three shells and a plug-in value of 1. It comes
    // after the shells are added, so adding them is not a step that can be undone.
    host->MarkUnmodified();
  }
  skylance::Shell* ShellAt(int i) { return host->project().ShellAt(i); }

  FakePlugin plugin{*host};
  skylance::ShellModel* model = nullptr;
};

TEST_F(UndoTest, AnEditUndoneAndRedoneComesBackThroughTheLoadingAndLoadedEvents) {
  EXPECT_FALSE(host->CommitStep()) << "nothing changed";
  plugin.value = 2;
  ASSERT_TRUE(host->CommitStep());
  EXPECT_TRUE(host->History().CanUndo());

  // Counted after the commit, so that the comparison at the end covers just the undo and redo
  // calls.
  const int64_t images = host->ImagesTaken();
  QString what;
  ASSERT_TRUE(host->Undo(&what));
  EXPECT_EQ(what, "Изменить шоу") << "no plug-in named it: the host's own name";
  EXPECT_EQ(plugin.value, 1);
  EXPECT_EQ(plugin.loadings, 1);
  EXPECT_EQ(plugin.loadeds, 1);
  EXPECT_EQ(plugin.clears, 0) << "an undo is no new show: the plug-ins keep their view";
  EXPECT_FALSE(host->IsModified());
  // There was one step and it is already undone, so a further undo reports false.
  EXPECT_FALSE(host->Undo());

  ASSERT_TRUE(host->Redo(&what));
  EXPECT_EQ(what, "Изменить шоу");
  EXPECT_EQ(plugin.value, 2);
  EXPECT_TRUE(host->IsModified());
  EXPECT_FALSE(host->Redo());
  EXPECT_EQ(host->ImagesTaken(), images) << "an undo or a redo takes no image";
  // Each put-back is announced as one, before its loading event.
  EXPECT_EQ(plugin.restores, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(plugin.loadingsBeforeRestore, (std::vector<int>{0, 1}));
}

TEST_F(UndoTest, OnlyAnAnnouncedEditTakesAnImageAndItsNameIsThePlugInsOwn) {
  const int64_t images = host->ImagesTaken();
  EXPECT_FALSE(host->CommitPending()) << "nothing was announced";
  EXPECT_EQ(host->ImagesTaken(), images);

  // Announced, but nothing changed (a click that moved nothing): an image, no step.
  NameStep(*host, "Переместить изделие");
  host->ProjectChanged();
  EXPECT_FALSE(host->CommitPending());
  EXPECT_EQ(host->ImagesTaken(), images + 1);
  EXPECT_EQ(host->History().Steps(), 0u);

  // The name of that non-step does not stick to the next edit.
  plugin.value = 7;
  host->ProjectChanged();
  ASSERT_TRUE(host->CommitPending());
  EXPECT_EQ(host->History().UndoName(), "Изменить шоу");
  EXPECT_FALSE(host->CommitPending()) << "committed once";

  // The last name before the step wins.
  NameStep(*host, "Первое");
  plugin.value = 8;
  // Sent after the value has changed but before the change is announced; it still replaces the
  // name sent earlier.
  NameStep(*host, "Добавить действие «Облёт»");
  host->ProjectChanged();
  ASSERT_TRUE(host->CommitPending());
  EXPECT_EQ(host->History().UndoName(), "Добавить действие «Облёт»");
  // The three images are the click that moved nothing, the value 7 and the value 8. The
  // CommitPending calls with nothing announced add none.
  EXPECT_EQ(host->ImagesTaken(), images + 3) << "one image per step";
}

TEST_F(UndoTest, AnAnnouncedChangeNotYetCommittedIsUndoneFirst) {
  ShellAt(1)->SetX(99);
  host->ProjectChanged();
  // No commit comes before this call. Undo has to turn the announced change into a step first, or
  // there would be nothing to undo and the 99 could not be redone.
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(ShellAt(1)->X(), 1);
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(ShellAt(1)->X(), 99);
}

// The values are chosen to defeat rounding and ordinary comparison. A step to the next double is
// lost by any shortened decimal text, NaN is unequal even to itself, and -0.0 compares equal to
// 0.0, which is why the checks use isnan and signbit.
TEST_F(UndoTest, ShellsComeBackBitForBitAsTheSameObjectsAndStayInTheSelection) {
  skylance::Shell* shell = ShellAt(2);
  host->editor().Selection()->Add(shell);
  const double x = shell->X(), tilt = shell->Tilt();
  shell->SetX(std::nextafter(x, 100.0));
  shell->SetTilt(std::numeric_limits<double>::quiet_NaN());
  shell->SetRotation(-0.0);
  ASSERT_TRUE(host->CommitStep());
  QString what;
  ASSERT_TRUE(host->Undo(&what));
  // The number counts shells and not changed fields: X, tilt and rotation all changed, but on one
  // shell.
  EXPECT_EQ(what, "Переместить или повернуть изделия: 1");
  // The pointer is compared, not the values: the selection refers to the Shell object, so an equal
  // copy in its place would not do.
  EXPECT_EQ(ShellAt(2), shell);
  EXPECT_EQ(host->editor().Selection()->IndexOf(shell), 0);
  EXPECT_EQ(shell->X(), x);
  EXPECT_EQ(shell->Tilt(), tilt);
  EXPECT_FALSE(std::signbit(shell->Rotation()));
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(shell->X(), std::nextafter(x, 100.0));
  EXPECT_TRUE(std::isnan(shell->Tilt()));
  EXPECT_TRUE(std::signbit(shell->Rotation()));
}

TEST_F(UndoTest, ShellsAddedOrRemovedComeAndGoAndLeaveTheSelection) {
  skylance::Shell* added = host->project().AddShell(model, 7, 7);
  host->editor().Selection()->Add(added);
  ASSERT_TRUE(host->CommitStep());
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(host->project().Shells()->Size(), 3);
  // The undone shell is no longer in the project, so the selection may not go on holding it.
  EXPECT_EQ(host->editor().Selection()->Size(), 0);
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(host->project().Shells()->Size(), 4);
  // Redo brings back the very object that was added, at its old index 3 behind the three original
  // shells.
  EXPECT_EQ(host->project().ShellAt(3), added);
}

TEST_F(UndoTest, StepsShareWhatTheyLeftAlone) {
  // The image is copied out of the history so that it can still be compared after later commits.
  // Sections holds shared pointers, so comparing two images' sections tests whether they share the
  // same objects, not whether the bytes are equal.
  const skylance::ShowImage first = *host->History().Current();
  ShellAt(0)->SetY(-5);
  ASSERT_TRUE(host->CommitStep());
  const skylance::ShowImage moved = *host->History().Current();
  EXPECT_NE(moved.Shells, first.Shells);
  EXPECT_EQ(moved.Sections, first.Sections) << "the plug-in's section is shared";
  plugin.value = 5;
  ASSERT_TRUE(host->CommitStep());
  const skylance::ShowImage changed = *host->History().Current();
  EXPECT_EQ(changed.Shells, moved.Shells) << "the shells are shared";
  EXPECT_EQ(changed.Site, first.Site);
  EXPECT_NE(changed.Sections, moved.Sections);
}

TEST_F(UndoTest, TheDataFileComesBackExactlyWithKeysNoPlugInWrites) {
  DataFile* data = host->project().Data();
  // These values are easy to lose in a conversion: the largest signed and unsigned 64-bit integers
  // do not fit a double exactly, and null, an empty text and an empty section could be dropped as
  // if absent.
  json content = json::parse(R"({"Other": {"big": 9223372036854775807, "huge": 18446744073709551615, "flag": true,
                                            "nothing": null, "f": 0.1, "t": "Салют", "e": ""}, "Empty": {}})");
  ASSERT_TRUE(data->SetJson(content));
  host->MarkUnmodified();
  plugin.value = 3;
  ASSERT_TRUE(host->CommitStep());
  // JSON has no number for infinity, so this edit also tests that a step can be taken of such a
  // value. It is announced but not committed, and the undo below makes it a step first.
  data->SetFloat("Other", "f", std::numeric_limits<double>::infinity());
  host->ProjectChanged();
  ASSERT_TRUE(host->Undo());
  // The plug-in wrote its section into the data file when the step was taken, so the expected
  // content gains it with the value 3.
  content["Plugin"]["Value"] = 3;
  EXPECT_EQ(host->project().Data()->Json(), content);
}

TEST_F(UndoTest, SectionBytesAreEqualExactlyWhenTheContentAndItsOrderAre) {
  auto a = skylance::MakeCom<DataFile>();
  auto b = skylance::MakeCom<DataFile>();
  a->SetInteger("S", "x", 1);
  a->SetString("S", "y", "v");
  a->SetFloat("T", "z", 0.5);
  b->SetFloat("T", "z", 0.5);
  b->SetString("S", "y", "v");
  b->SetInteger("S", "x", 1);
  const auto sa = a->SnapshotSections();
  ASSERT_EQ(sa.size(), 2u);
  // The same keys in another order save as another file: other bytes.
  const auto sb = b->SnapshotSections();
  ASSERT_EQ(sb.size(), 2u);
  // The first file holds S then T and the second T then S, so index 0 of one matches index 1 of
  // the other. T has a single key and gives equal bytes; S has x and y in opposite orders and does
  // not.
  EXPECT_EQ(sa[0].Name, sb[1].Name);
  EXPECT_EQ(sa[1].Bytes, sb[0].Bytes);
  EXPECT_NE(sa[0].Bytes, sb[1].Bytes);
  // Put back, the sections and keys come in the order they were taken in.
  auto c = skylance::MakeCom<DataFile>();
  c->RestoreSections({&sb[0], &sb[1]});
  EXPECT_EQ(c->Json().dump(), b->Json().dump());
  EXPECT_NE(c->Json().dump(), a->Json().dump());
  // Each kind of change shows.
  struct Change {
    const char* what;
    void (*apply)(DataFile&);
  };
  // Turning the integer 1 into the float 1 keeps the numeric value but still has to count as a
  // change, since the stored type differs.
  const Change changes[] = {
      {"integer", [](DataFile& d) { d.SetInteger("S", "x", 2); }},
      {"integer to float", [](DataFile& d) { d.SetFloat("S", "x", 1); }},
      {"text", [](DataFile& d) { d.SetString("S", "y", "w"); }},
      {"empty text", [](DataFile& d) { d.SetString("S", "y", ""); }},
      {"new key", [](DataFile& d) { d.SetInteger("S", "x2", 0); }},
  };
  for (const Change& c : changes) {
    auto d = skylance::MakeCom<DataFile>();
    d->CopyFrom(*a);
    // The untouched copy must match first, otherwise the difference checked after the change could
    // come from the copying.
    EXPECT_EQ(d->SnapshotSections()[0].Bytes, sa[0].Bytes) << c.what;
    c.apply(*d);
    EXPECT_NE(d->SnapshotSections()[0].Bytes, sa[0].Bytes) << c.what;
  }
}

TEST_F(UndoTest, SavingMarksTheSavedShowAndALoadEndsTheHistoryButAFailedOneDoesNot) {
  const QString file = dir.path() + "/s.skyshow";
  plugin.value = 2;
  ASSERT_TRUE(host->CommitStep());
  QString error;
  ASSERT_TRUE(host->SaveProject(file, &error)) << error.toStdString();
  EXPECT_TRUE(host->History().IsAtSaved());
  ASSERT_TRUE(host->Undo());
  // The saved mark moved to the step with value 2, so the show the test started from now counts as
  // modified. The question is put twice because asking must not alter the answer.
  EXPECT_TRUE(host->IsModified());
  EXPECT_TRUE(host->IsModified());
  ASSERT_TRUE(host->Redo());
  EXPECT_FALSE(host->IsModified());
  EXPECT_FALSE(host->IsModified());

  // A save of an edit not yet committed makes it a step of its own.
  plugin.value = 4;
  ASSERT_TRUE(host->SaveProject(file, &error)) << error.toStdString();
  EXPECT_EQ(host->History().Steps(), 2u);
  EXPECT_TRUE(host->History().IsAtSaved());

  ASSERT_TRUE(hostcore_test::WriteText(dir.path() + "/bad.skyshow", "{"));
  EXPECT_FALSE(host->LoadProject(dir.path() + "/bad.skyshow", &error));
  // The file ends after an opening brace and cannot be parsed. The failed load must leave both
  // steps in place, so the user can still undo in the show that stays open.
  EXPECT_EQ(host->History().Steps(), 2u);
  EXPECT_TRUE(host->History().CanUndo());

  ASSERT_TRUE(host->LoadProject(file, &error)) << error.toStdString();
  EXPECT_FALSE(host->History().IsTracking());
  EXPECT_FALSE(host->Undo());
  host->MarkUnmodified();
  // The two steps from before the load must not reappear, as they belong to the show that was
  // replaced.
  EXPECT_EQ(host->History().Steps(), 0u);
  host->NewProject();
  EXPECT_FALSE(host->History().IsTracking());
}

TEST(UndoNamesTest, TheHostNamesTheStepsNoPlugInNamedInBothLanguages) {
  struct Case {
    StepSummary what;
    int32_t language;
    const char* name;
  };
  // The count is used just for moved shells and is 0 elsewhere. English needs a singular form for
  // 1, while the Russian text puts the number after a colon and so keeps one wording.
  const Case cases[] = {
      {{StepSummary::ShellsMoved, 3}, skylance::LanguageRussian, "Переместить или повернуть изделия: 3"},
      {{StepSummary::ShellsMoved, 3}, skylance::LanguageEnglish, "Move or turn 3 shells"},
      {{StepSummary::ShellsMoved, 1}, skylance::LanguageEnglish, "Move or turn 1 shell"},
      {{StepSummary::SiteChanged, 0}, skylance::LanguageRussian, "Изменить площадку"},
      {{StepSummary::SiteChanged, 0}, skylance::LanguageEnglish, "Change the site"},
      {{StepSummary::ShowChanged, 0}, skylance::LanguageRussian, "Изменить шоу"},
      {{StepSummary::ShowChanged, 0}, skylance::LanguageEnglish, "Change the show"},
  };
  for (const Case& c : cases) EXPECT_EQ(skylance::NameOfStep(c.what, c.language), QString::fromUtf8(c.name)) << c.name;
}

TEST_F(UndoTest, AChangedSiteIsNamedAsSuch) {
  // Adding to the current size makes this a real change whatever size the project starts with. No
  // plug-in sends a name, so the host has to derive one from what differs.
  host->project().SetSiteSize(host->project().Site().Size + 10);
  host->ProjectChanged();
  ASSERT_TRUE(host->CommitPending());
  EXPECT_EQ(host->History().UndoName(), "Изменить площадку");
}

}  // namespace
