/*
 * Drives a complete host through its plug-in interfaces, its events and its own methods: settings,
 * colours, camera, time line, playing, selection, undo history and show length. The fixture
 * provides a host and a folder in which the settings, track and show files are written. Many
 * events carry a pointer to the sender's record, and the host reads it or writes its answer into
 * it, so a test sends first and then looks at its own variable. Table-driven tests run their cases
 * one after another, and what a case relies on is set up at the start of its turn.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <limits>

#include "TestSupport.h"
#include "core/HostSettings.h"
#include "host/EventsConst.h"
#include "host/Scene3DInterfaces.h"

using hostcore_test::HostFixture;
using hostcore_test::ReadText;
using hostcore_test::WriteText;

namespace {

// Takes host, dir and Root() from the fixture. Protected inheritance is enough, since the test
// bodies are members of classes derived from this one.
class HostTest : public ::testing::Test, protected HostFixture {};

TEST_F(HostTest, SystemAnswersWithTheHostSettingsAndCountedReferences) {
  ISystem* sys = &host->system();
  EXPECT_EQ(sys->GetMode(), 0);
  EXPECT_EQ(sys->GetLanguageID(), 1049);
  EXPECT_FALSE(sys->IsSuspended());
  host->SetSuspended(true);
  EXPECT_TRUE(sys->IsSuspended());
  const QString root = TakeBstr(sys->GetRootFolder());
  EXPECT_TRUE(root.endsWith('/'));
  // Compared in canonical form because the host's string ends with a separator and the folder's
  // own path may be spelled differently.
  EXPECT_EQ(QDir(root).canonicalPath(), QDir(dir.path()).canonicalPath());
  EXPECT_EQ(TakeBstr(sys->GetSystemIniFileName()), root + "skylance.ini");
  EXPECT_EQ(sys->GetApplicationHandle(), THandle(0));
  host->SetApplicationHandle(77);
  EXPECT_EQ(sys->GetApplicationHandle(), THandle(77));

  // The count is compared with its value beforehand, since the host may hold references of its
  // own.
  const uint32_t before = host->editor().RefCount();
  {
    // The getter hands out a counted reference and Adopt takes it over without adding another, so
    // the count rises by one and drops back when the block ends.
    ComPtr<IEditor> editor = Adopt(sys->GetEditor());
    EXPECT_EQ(host->editor().RefCount(), before + 1);
    EXPECT_EQ(editor.Get(), &host->editor());
  }
  EXPECT_EQ(host->editor().RefCount(), before);
  EXPECT_EQ(Adopt(sys->GetProject()).Get(), &host->project());
  EXPECT_EQ(Adopt(sys->GetEventManager()).Get(), &host->events());
  EXPECT_EQ(Adopt(sys->GetStyleManager()).Get(), &host->styles());
  EXPECT_EQ(Adopt(sys->GetWindowHost()).Get(), &host->windows());
}

TEST(HostOptionsTest, WindowlessModeAndLanguageAndRootWithoutSeparator) {
  // There is no fixture here, so the test sets up the application itself before it builds a host.
  hostcore_test::EnsureApplication();
  QTemporaryDir dir;
  // The options are mode, language, root folder and settings file. An empty settings file name
  // means skylance.ini in the root folder, while a given name is used as it stands.
  skylance::Host host({HostModeNoWindow, 1033, dir.path(), QString()});
  EXPECT_EQ(host.system().GetMode(), 6);
  EXPECT_EQ(host.system().GetLanguageID(), 1033);
  EXPECT_TRUE(TakeBstr(host.system().GetRootFolder()).endsWith('/'));
  EXPECT_TRUE(host.windows().RefuseWindows()) << "no windows in the windowless mode";
  EXPECT_EQ(host.SettingsFileName(), host.RootFolder() + "skylance.ini");
  skylance::Host own({0, 1049, dir.path(), dir.path() + "/mine.ini"});
  EXPECT_EQ(TakeBstr(own.system().GetSystemIniFileName()), dir.path() + "/mine.ini");
}

TEST_F(HostTest, ColoursComeFromTheSettingsFileElseTheRegisteredDefault) {
  IStyleManager* styles = &host->styles();
  const WideString view("3D вид");
  // The host has registered defaults for the two axes itself, and no settings file overrides them
  // yet. A pair of names nobody registered gives UnknownColor.
  EXPECT_EQ(styles->GetColor(view.Bstr(), WideString("AxisX").Bstr()), clLime);
  EXPECT_EQ(styles->GetColor(view.Bstr(), WideString("AxisY").Bstr()), clBlue);
  EXPECT_EQ(styles->GetColor(WideString("Нет").Bstr(), WideString("Такого").Bstr()),
            skylance::StyleManager::UnknownColor);

  const WideString plan("План размещения"), grid("DefaultGridColor");
  styles->RegisterColor(plan.Bstr(), grid.Bstr(), WideString("Цвет координатной сетки").Bstr(), clSilver);
  styles->RegisterColor(plan.Bstr(), grid.Bstr(), WideString("Цвет координатной сетки").Bstr(), clSilver);
  // The host starts with two colours and the grid colour makes three: registering the same section
  // and name again adds no second entry.
  ASSERT_EQ(host->styles().RegisteredColors().size(), 3u);
  EXPECT_EQ(host->styles().RegisteredColors()[2].Caption, QStringLiteral("Цвет координатной сетки"));
  EXPECT_EQ(styles->GetColor(plan.Bstr(), grid.Bstr()), clSilver);

  // Values are decimal, or hexadecimal after $ or 0x, with red in the lowest byte. A negative
  // decimal wraps to 32 bits: -16777201 + 4294967296 = 4278190095 = 0xFF00000F. Text that is no
  // number, a sign after $, or a value above 4294967295 falls back to the registered clSilver.
  struct Case {
    const char* value;
    TColor expected;
  } cases[] = {
      {"$000000FF", clRed}, {"0x00FF0000", clBlue}, {"65280", clLime}, {"-16777201", 0xFF00000Fu},
      {"4294967295", 0xFFFFFFFFu}, {"4294967296", clSilver}, {"зелёный", clSilver}, {"", clSilver}, {"$", clSilver},
      {"$-1", clSilver},
  };
  for (const Case& c : cases) {
    // Rewritten for each case, so the colour must come from the file as it is now and not from an
    // earlier read. The same key under [Other] must not be picked up, and the lower-case key must
    // still match.
    ASSERT_TRUE(WriteText(host->SettingsFileName(),
                          QByteArray("; settings\n[Other]\nDefaultGridColor=1\n\n[План размещения]\ndefaultgridcolor=") +
                              c.value + "\n"));
    EXPECT_EQ(styles->GetColor(plan.Bstr(), grid.Bstr()), c.expected) << c.value;
  }

  // The setter writes the file and keeps the rest of it.
  QString error;
  // The section already holds the key in lower case from the last case, so this has to replace
  // that line and not add a second one.
  ASSERT_TRUE(host->styles().SetColor(QStringLiteral("План размещения"), "DefaultGridColor", RGBColor(1, 2, 3), &error));
  // The file has no section of this name yet, so the setter must create it.
  ASSERT_TRUE(host->styles().SetColor(QStringLiteral("3D вид"), "AxisX", clRed, &error));
  EXPECT_EQ(styles->GetColor(plan.Bstr(), grid.Bstr()), RGBColor(1, 2, 3));
  EXPECT_EQ(styles->GetColor(view.Bstr(), WideString("AxisX").Bstr()), clRed);
  const QString text = QString::fromUtf8(ReadText(host->SettingsFileName()));
  EXPECT_TRUE(text.contains("; settings\n[Other]\nDefaultGridColor=1\n")) << text.toStdString();
  // One line under [Other] and one under the plan's section; a third would mean the old line was
  // left beside the new one.
  EXPECT_EQ(text.count("DefaultGridColor=", Qt::CaseInsensitive), 2) << text.toStdString();
  // Blue is the highest of the three bytes, so RGBColor(1, 2, 3) is written as 03 02 01.
  EXPECT_TRUE(text.contains("DefaultGridColor=$00030201")) << text.toStdString();
}

TEST_F(HostTest, StyleFileChangeRaisesTheStyleEvent) {
  int raised = 0;
  QString seen;
  host->events().SubscribeHost(evStyleChanged, [&](const TGUID&, void*) {
    ++raised;
    // Asks for the name from inside the handler, which proves that the new name is stored before
    // the event is raised.
    seen = TakeBstr(host->styles().GetStyleFileName());
  });
  EXPECT_EQ(TakeBstr(host->styles().GetStyleFileName()), QString());
  host->styles().SetStyleFileName(QStringLiteral("/styles/Тёмный.qss"));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(seen, QStringLiteral("/styles/Тёмный.qss"));
  // Clearing the name is a change too and raises the event like any other.
  host->styles().SetStyleFileName(QString());
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(seen, QString());
}

TEST_F(HostTest, CameraMessagesReadAndMoveTheHostCamera) {
  TCamera camera;
  // Fills the record with a known pattern, so that bytes the host leaves alone can be told from
  // bytes it writes.
  std::memset(&camera, 0xAB, sizeof camera);
  host->events().Send(evGetCamera, &camera);
  EXPECT_EQ(camera.Position.x, 0.0f);
  EXPECT_EQ(camera.Position.y, 2.0f);
  EXPECT_EQ(camera.Position.z, -90.0f);
  EXPECT_EQ(camera.Target.z, 0.0f);
  for (uint8_t b : camera.Description) ASSERT_EQ(b, 0xAB) << "the description is not the host's to touch";

  std::vector<std::string> track;
  host->SetCameraTrackSink([&](int32_t t, const skylance::CameraPose& pose) {
    track.push_back(skylance::CameraTrackWriter::FormatLine(t, pose));
  });
  int changed = 0;
  host->SetCameraChangedCallback([&] { ++changed; });
  // The track line takes its time from the editor, hence the 1500 at the start of the line checked
  // below.
  host->editor().StoreCurrentTime(1500);
  TCamera set{};
  // One third has no exact float value, so it shows whether the track keeps enough digits to give
  // back the same float.
  set.Position = {1.0f / 3.0f, 20.0f, -30.5f};
  set.Target = {4.0f, 5.0f, 6.0f};
  host->events().Send(evSetCamera, &set);
  EXPECT_EQ(host->Camera().Position.x, 1.0f / 3.0f);
  EXPECT_EQ(host->Camera().Target.z, 6.0f);
  EXPECT_EQ(changed, 1);

  // A pose with a NaN is recorded but does not move the camera.
  set.Position.y = std::numeric_limits<float>::quiet_NaN();
  host->events().Send(evSetCamera, &set);
  EXPECT_EQ(host->Camera().Position.y, 20.0f);
  EXPECT_EQ(changed, 1);
  // A null record is ignored in both directions: it adds no track line and does not move the
  // camera.
  host->events().Send(evSetCamera, nullptr);
  host->events().Send(evGetCamera, nullptr);

  // The good pose and the one with the NaN; the callback counted just the first.
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[0], "1500,0.333333343,20,-30.5,4,5,6");
  TCamera back{};
  host->events().Send(evGetCamera, &back);
  EXPECT_EQ(back.Position.x, 1.0f / 3.0f);
}

TEST_F(HostTest, CameraTrackWriterWritesTheHeaderAndNineDigitLines) {
  const QString file = dir.path() + "/track.csv";
  skylance::CameraTrackWriter writer;
  QString error;
  ASSERT_TRUE(writer.Open(file, &error));
  // A default pose stands at 0,2,-90 and looks at 0,2,0. Negative times are written like any
  // other.
  writer.Write(-5, skylance::CameraPose{});
  // Nine significant digits identify a float exactly. 123456789 is not representable, so the
  // nearest float, 123456792, appears in the file.
  writer.Write(2147483647, {{1e-10f, 123456789.0f, -1.5f}, {0, 0, 0}});
  ASSERT_TRUE(writer.Close(&error));
  EXPECT_EQ(QString::fromUtf8(ReadText(file)),
            "time_ms,px,py,pz,tx,ty,tz\n-5,0,2,-90,0,2,0\n2147483647,1.00000001e-10,123456792,-1.5,0,0,0\n");
  // Opening does not create missing folders; it fails.
  EXPECT_FALSE(writer.Open(dir.path() + "/no/such/track.csv", &error));
}

TEST_F(HostTest, MoveQueryIsRefusedWhilePlayingOnlyWhenTheSettingAsks) {
  // The host sets the sender's Boolean to refuse and never clears it.
  struct Case {
    bool setting;
    bool playing;
    bool before;
    // Equals before || (setting && playing). With the setting on, playing and a false Boolean the
    // answer turns true; with the setting off the Boolean stays as the sender passed it.
    bool after;
  } cases[] = {
      {true, false, false, false}, {true, false, true, true}, {true, true, false, true},  {true, true, true, true},
      {false, false, false, false}, {false, false, true, true}, {false, true, false, false}, {false, true, true, true},
  };
  for (const Case& c : cases) {
    host->SetRefuseMovesWhilePlaying(c.setting);
    host->editor().SetPlaying(c.playing);
    bool refuse = c.before;
    host->events().Send(evMoveQuery, &refuse);
    EXPECT_EQ(refuse, c.after) << c.setting << c.playing << c.before;
  }
  host->events().Send(evMoveQuery, nullptr);  // no Boolean: nothing to answer, no fault
}

TEST_F(HostTest, RefuseMovesSettingIsReadFromTheSettingsFileAndStoredThere) {
  const QString ini = Root() + "skylance.ini";
  // No file, no key: refused, as the host always did.
  EXPECT_TRUE(host->RefuseMovesWhilePlaying());
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {{"[Skylance]\nRefuseMovesWhilePlaying=0\n", false},
               {"[skylance]\nrefusemoveswhileplaying = 1 \n", true},
               {"[Skylance]\nRefuseMovesWhilePlaying=false\n", false},
               {"[Skylance]\nRefuseMovesWhilePlaying=maybe\n", true},
               {"[Skylance]\nRefuseMovesWhilePlaying=\n", true},
               {"[Other]\nRefuseMovesWhilePlaying=0\n", true}};
  // Section and key match in any case, and spaces around the value are dropped. 0 and false switch
  // the refusal off. An empty or unknown word, or the key in another section, leaves the default,
  // which is to refuse.
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteText(ini, c.text));
    // Read at the start and again whenever the settings dialog closes.
    skylance::Host fresh({0, 1049, dir.path(), QString()});
    EXPECT_EQ(fresh.RefuseMovesWhilePlaying(), c.expected) << c.text;
    // Sets the opposite first, so the check passes only if leaving the setup really reads the file
    // again.
    host->SetRefuseMovesWhilePlaying(!c.expected);
    host->LeaveSetup(false);
    EXPECT_EQ(host->RefuseMovesWhilePlaying(), c.expected) << c.text;
  }

  ASSERT_TRUE(WriteText(ini, "; mine\n[Skylance]\nStyle=dark.qss\n"));
  QString error;
  ASSERT_TRUE(host->StoreRefuseMovesWhilePlaying(false, &error)) << error.toStdString();
  EXPECT_FALSE(host->RefuseMovesWhilePlaying());
  // The key goes to the end of the existing section, and the comment and the other key stay
  // untouched.
  EXPECT_EQ(ReadText(ini), "; mine\n[Skylance]\nStyle=dark.qss\nRefuseMovesWhilePlaying=0\n");
  ASSERT_TRUE(host->StoreRefuseMovesWhilePlaying(true, &error));
  EXPECT_TRUE(skylance::ReadRefuseMovesWhilePlaying(ini));

  // A settings file that cannot be written keeps the value in force.
  skylance::Host blocked({0, 1049, dir.path(), dir.path() + "/no/such/folder/skylance.ini"});
  // The folder does not exist, so the write fails. The new value must not take effect in memory
  // either, or the host would differ from what it reads at its next start.
  EXPECT_FALSE(blocked.StoreRefuseMovesWhilePlaying(false, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(blocked.RefuseMovesWhilePlaying());
}

TEST(HostSettingsTest, InstalledSettingsFileRefusesMovesWhilePlaying) {
  EXPECT_TRUE(skylance::ReadRefuseMovesWhilePlaying(QStringLiteral(LUMIVEX_SOURCE_DIR "/host/app/skylance.ini")));
  // The second argument is the answer for text that decides nothing. Any non-zero number means on,
  // so " 2 " overrides the false given here, while the empty text below returns its fallback.
  EXPECT_TRUE(skylance::ParseSwitchValue(" 2 ", false));
  EXPECT_FALSE(skylance::ParseSwitchValue("0", true));
  EXPECT_FALSE(skylance::ParseSwitchValue("Off", true));
  EXPECT_TRUE(skylance::ParseSwitchValue("", true));
}

TEST_F(HostTest, SettingTheTimeRaisesTheTimeLineEventWithTheTime) {
  std::vector<int32_t> times;
  host->events().SubscribeHost(evEditorTimeLineChanged, [&](const TGUID&, void* data) {
    times.push_back(*static_cast<int32_t*>(data));
    // The editor must already hold the new time when the event goes out, because handlers ask it
    // as well as reading the data.
    EXPECT_EQ(host->editor().GetCurrentTime(), times.back());
    *static_cast<int32_t*>(data) = 0;  // a careless handler cannot move the time line
  });
  host->SetCurrentTime(4200);
  host->SetCurrentTime(-1);
  EXPECT_EQ(times, (std::vector<int32_t>{4200, -1}));
  EXPECT_EQ(host->editor().GetCurrentTime(), -1);
  // 6 is the highest format accepted here. A refused value leaves the current one in place.
  EXPECT_TRUE(host->editor().SetTimeFormat(6));
  EXPECT_FALSE(host->editor().SetTimeFormat(7));
  EXPECT_EQ(host->editor().GetTimeFormat(), 6);
}

TEST_F(HostTest, PluginMessageMovesTheTimeLineAsThePlayerDoes) {
  std::vector<int32_t> times;
  host->events().SubscribeHost(evEditorTimeLineChanged,
                               [&](const TGUID&, void* data) { times.push_back(*static_cast<int32_t*>(data)); });
  for (const int32_t ms : {7500, 0, -250, INT32_MAX}) {
    // The event data is a plain void pointer, so the constant loop value needs a copy whose
    // address can be passed.
    int32_t asked = ms;
    host->events().Send(evSetEditorTime, &asked);
    EXPECT_EQ(host->editor().GetCurrentTime(), ms);
  }
  // One time line event for each message, even for zero, negative and the largest times.
  EXPECT_EQ(times, (std::vector<int32_t>{7500, 0, -250, INT32_MAX}));
  host->events().Send(evSetEditorTime, nullptr);  // no time: nothing moves, no fault
  EXPECT_EQ(host->editor().GetCurrentTime(), INT32_MAX);
  EXPECT_EQ(times.size(), 4u);
}

TEST_F(HostTest, PlayRunsFromStartToEndInclusiveWithoutOverflow) {
  // Times are From, From + Step and so on, with To as the last one. In the fourth case 2147483642
  // + 4 = 2147483646, and another 4 would pass the 32-bit limit, so the sequence must go to To
  // without computing a wrapped sum.
  struct Case {
    skylance::PlaySpec play;
    std::vector<int32_t> times;
  } cases[] = {
      {{0, 1000, 250}, {0, 250, 500, 750, 1000}},
      // The end is reached even when the steps pass it by.
      {{0, 999, 250}, {0, 250, 500, 750, 999}},
      {{5, 5, 1}, {5}},
      {{2147483647 - 5, 2147483647, 4}, {2147483642, 2147483646, 2147483647}},
      {{-2147483647 - 1, -2147483647 - 1 + 10, 2147483647}, {-2147483647 - 1, -2147483647 - 1 + 10}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> times;
    std::vector<intptr_t> starts;
    bool playingDuring = false;
    auto t = host->events().SubscribeHost(evEditorTimeLineChanged, [&](const TGUID&, void* data) {
      times.push_back(*static_cast<int32_t*>(data));
      // Overwritten at each event, so what is checked after the run is the state during the last
      // one, when To is played.
      playingDuring = host->editor().GetCurrentTime() == times.back() && host->editor().IsPlaying();
    });
    auto s = host->events().SubscribeHost(evPlayerStart, [&](const TGUID&, void* data) {
      // This event carries the start time in the pointer value itself and not behind an address as
      // the time line event does. Dereferencing it would be wrong.
      starts.push_back(reinterpret_cast<intptr_t>(data));
    });
    QString error;
    ASSERT_TRUE(host->RunPlay(c.play, &error)) << error.toStdString();
    EXPECT_EQ(times, c.times);
    EXPECT_EQ(starts, std::vector<intptr_t>{c.play.From});
    EXPECT_TRUE(playingDuring);
    EXPECT_FALSE(host->editor().IsPlaying());
    // Both handlers capture variables of this pass by reference, so they have to be gone before
    // the pass ends and the next one plays.
    host->events().Unsubscribe(t);
    host->events().Unsubscribe(s);
  }
  QString error;
  // A zero or negative step would never reach the end, and a range running backwards has none.
  // Both are refused before playing starts.
  EXPECT_FALSE(host->RunPlay({0, 10, 0}, &error));
  EXPECT_FALSE(host->RunPlay({0, 10, -5}, &error));
  EXPECT_FALSE(host->RunPlay({10, 0, 1}, &error));
  EXPECT_FALSE(host->editor().IsPlaying());
}

TEST(PlaySpecTest, ParsesThreeNumbersAndRejectsTheRest) {
  // Expects three numbers with colons between them, spaces allowed. Rejected are a wrong number of
  // parts, a step of 0, an end before the start, and 2147483648, which is one more than an int32_t
  // holds.
  struct Case {
    const char* text;
    bool ok;
    skylance::PlaySpec play;
  } cases[] = {
      {"0:10000:40", true, {0, 10000, 40}},
      {"-500:500:1", true, {-500, 500, 1}},
      {" 1 : 2 : 3 ", true, {1, 2, 3}},
      {"0:10", false, {}},
      {"0:10:0", false, {}},
      {"10:0:1", false, {}},
      {"0:2147483648:1", false, {}},
      {"a:b:c", false, {}},
      {"0:1:2:3", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    // The sevens occur in no case, so they show whether a failed parse has written to its output.
    skylance::PlaySpec play{7, 7, 7};
    QString error;
    EXPECT_EQ(skylance::Host::ParsePlaySpec(c.text, play, &error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(play.From, c.play.From);
      EXPECT_EQ(play.To, c.play.To);
      EXPECT_EQ(play.Step, c.play.Step);
    } else {
      EXPECT_FALSE(error.isEmpty());
      EXPECT_EQ(play.From, 7) << "unchanged on error";
    }
  }
}

TEST_F(HostTest, SelectionIsALiveUniqueListThatForgetsShellsOfAClearedShow) {
  skylance::Project& project = host->project();
  skylance::Shell* s1 = project.AddShell(project.AddModel("M", clRed), 1, 1);
  skylance::Shell* s2 = project.AddShell(project.Models()[0].Get(), 2, 2);
  ComPtr<IEditor> editor = Adopt(host->system().GetEditor());
  IShellList* selection = nullptr;
  // Returns a counted reference through a raw pointer, so this test has to release it at the end.
  editor->GetSelection(&selection);
  selection->Add(s2);
  selection->Add(s1);
  selection->Add(s2);
  selection->Add(nullptr);
  // Of the four additions two count: s2, then s1. The repeated s2 and the null are dropped, which
  // puts s1 at index 1.
  EXPECT_EQ(host->editor().Selection()->Size(), 2);
  EXPECT_EQ(selection->IndexOf(s1), 1);
  selection->Remove(s2);
  // Removing a shell that is no longer in the list does nothing.
  selection->Remove(s2);
  EXPECT_EQ(selection->IndexOf(s2), -1);
  EXPECT_EQ(host->editor().Selection()->At(0), s1);
  // The new show drops its shells, so the selection must let go of s1. The list held here is still
  // the live one and reports 0, and the project object is reused too.
  host->NewProject();
  EXPECT_EQ(selection->Count(), 0);
  EXPECT_EQ(project.Shells()->Size(), 0);
  selection->Release();
}

TEST_F(HostTest, PictureHashChangesWithEveryChangeOfTheSite) {
  skylance::SitePicture* picture = host->project().Picture();
  const int32_t h0 = picture->GetHash();
  host->project().SetSite(skylance::SiteSettings{}, QImage(2, 2, QImage::Format_RGB32));
  const int32_t h1 = picture->GetHash();
  // Changes the size and not the image, yet the hash must differ, so anyone comparing hashes
  // notices this change as well.
  host->project().SetSiteSize(10);
  const int32_t h2 = picture->GetHash();
  EXPECT_NE(h1, h0);
  EXPECT_NE(h2, h1);
  EXPECT_NE(h1, 0);
  EXPECT_EQ(host->project().GetSitePlan()->Size, 10);
  // The picture object stays the same through the changes; its hash is what tells them apart.
  EXPECT_EQ(host->project().GetSitePlan()->Picture, picture);
}

}  // namespace

namespace {

TEST_F(HostTest, ModifiedFollowsTheHistoryFromTheSavedShow) {
  // A listener that writes its section when saving, like a plug-in does.
  int32_t pluginValue = 1;
  host->events().SubscribeHost(evProjectSaving, [&](const TGUID&, void* data) {
    auto* saving = static_cast<TevProjectSaving*>(data);
    // Stands for a plug-in's own data: the host does not know the value, but must notice its
    // change by asking for this section.
    saving->DataFile->WriteInteger(WideString("Plugin").Bstr(), WideString("Value").Bstr(), pluginValue);
  });
  host->events().SubscribeHost(evProjectLoading, [&](const TGUID&, void* data) {
    auto* loading = static_cast<TevProjectLoading*>(data);
    // The -1 would show that the section was missing from what was loaded.
    pluginValue = loading->DataFile->ReadInteger(WideString("Plugin").Bstr(), WideString("Value").Bstr(), -1);
  });
  EXPECT_FALSE(host->IsModified());  // not tracked yet
  // Takes the present content as the saved show and starts tracking. Until then edits make no
  // steps and the show counts as unmodified.
  host->MarkUnmodified();
  EXPECT_FALSE(host->IsModified());
  // Looking does not change the project's own data.
  EXPECT_FALSE(host->project().Data()->Contains("Plugin", "Value"));

  // An announced edit, then one back to the saved content: two steps away.
  pluginValue = 2;
  // Only announces an edit. CommitPending then compares the content and makes the history step if
  // something differs.
  host->ProjectChanged();
  ASSERT_TRUE(host->CommitPending());
  EXPECT_TRUE(host->IsModified());
  pluginValue = 1;
  host->ProjectChanged();
  ASSERT_TRUE(host->CommitPending());
  // The content equals the saved one again, but the history stands two steps further on, and the
  // position in the history decides.
  EXPECT_TRUE(host->IsModified());
  ASSERT_TRUE(host->Undo());
  ASSERT_TRUE(host->Undo());
  EXPECT_FALSE(host->IsModified()) << "back on the saved show";

  // The view is no change; the show's content is.
  host->SetCurrentTime(5000);
  host->editor().SetTimeFormat(4);
  host->ProjectChanged();
  // The current time and the time format are not part of the compared content, so the announcement
  // leads to no step.
  EXPECT_FALSE(host->CommitPending());
  EXPECT_FALSE(host->IsModified());
  skylance::ShellModel* model = host->project().AddModel("M", 255);
  skylance::Shell* shell = host->project().AddShell(model, 1, 2);
  host->ProjectChanged();
  ASSERT_TRUE(host->CommitPending());
  EXPECT_TRUE(host->IsModified());
  EXPECT_FALSE(host->History().CanRedo()) << "an edit after an undo drops the redo steps";

  QString error;
  ASSERT_TRUE(host->SaveProject(dir.path() + "/s.skyshow", &error)) << error.toStdString();
  // Saving makes the present step the saved one, and later undo and redo are measured from here.
  EXPECT_FALSE(host->IsModified());
  shell->SetX(1.5);  // a plug-in writes the record in place
  host->ProjectChanged();
  ASSERT_TRUE(host->CommitPending());
  EXPECT_TRUE(host->IsModified());
  ASSERT_TRUE(host->Undo());
  EXPECT_FALSE(host->IsModified());
  // Undo puts the value back into the same shell object, so the pointer taken before is still
  // good.
  EXPECT_EQ(shell->X(), 1);
  ASSERT_TRUE(host->Redo());
  EXPECT_TRUE(host->IsModified());

  // A load or a new show ends tracking until it is marked again.
  ASSERT_TRUE(host->LoadProject(dir.path() + "/s.skyshow", &error)) << error.toStdString();
  pluginValue = 3;
  host->ProjectChanged();
  // The plug-in's value did change, but loading stopped the tracking, so no step is made.
  EXPECT_FALSE(host->CommitPending());
  EXPECT_FALSE(host->IsModified());
  host->MarkUnmodified();
  EXPECT_FALSE(host->IsModified());
}

}  // namespace

namespace {

// What a plug-in learns of the show's length when it says where its content ends.
int32_t TellEnd(skylance::Host& host, int32_t end) {
  // The length starts at -7, a value the host never answers with here, so a record left unanswered
  // would fail the checks.
  TevShowLength record{end, -7};
  host.events().Send(evShowLength, &record);
  return record.Length;
}

}  // namespace

TEST_F(HostTest, ShowLengthIsTheUsersElseTheContentsElseOneMinute) {
  int told = 0;
  host->SetShowLengthCallback([&] { ++told; });
  EXPECT_EQ(host->ShowLength(), 60000);
  struct Case {
    int32_t userLength;  // 0: none
    int32_t contentEnd;
    int32_t length;
  };
  const Case cases[] = {
      {0, 0, 60000},        // nothing known: the default
      {0, 12500, 12500},    // a short scenario: the time line ends with it
      {0, 600000, 600000},  // a long one: past the minute
      {0, -40, 60000},      // nonsense from a plug-in counts as no content
      {90000, 600000, 90000}, {90000, 0, 90000},  // the user's length wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.userLength << " " << c.contentEnd);
    // Goes to the project directly and so sets the user's length without the host's announcement
    // of an edit.
    host->project().SetShowLength(c.userLength);
    // The order is the user's length, then a positive content end, then 60000. With 90000 set, a
    // content end of 600000 still gives 90000.
    EXPECT_EQ(TellEnd(*host, c.contentEnd), c.length);
    EXPECT_EQ(host->ShowLength(), c.length);
  }
  EXPECT_GT(told, 0);
  host->events().Send(evShowLength, nullptr);  // no record: no fault

  // Another show forgets what the last one's plug-ins told.
  host->project().SetShowLength(0);
  TellEnd(*host, 300000);
  // Reset after the setup, so that the count below covers the new show alone, which must notify
  // exactly once.
  told = 0;
  host->NewProject();
  EXPECT_EQ(host->ShowLength(), 60000);
  EXPECT_EQ(told, 1);
}

TEST_F(HostTest, UsersShowLengthIsAnEditThatIsSavedReadAndUndone) {
  int changed = 0;
  host->events().SubscribeHost(evProjectChanged, [&](const TGUID&, void*) { ++changed; });
  host->MarkUnmodified();
  // Set through the host this time, which raises evProjectChanged and so makes the change an edit
  // that can be undone.
  host->SetShowLength(95000);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(host->ShowLength(), 95000);
  // The edit is a step once it is through, as every announced edit.
  ASSERT_TRUE(host->CommitPending());
  EXPECT_TRUE(host->IsModified());
  QString error;
  const QString file = dir.path() + "/long.skyshow";
  ASSERT_TRUE(host->SaveProject(file, &error)) << error.toStdString();
  EXPECT_TRUE(ReadText(file).contains("\"length\": 95000")) << ReadText(file).toStdString();
  host->NewProject();
  EXPECT_EQ(host->ShowLength(), 60000);
  ASSERT_TRUE(host->LoadProject(file, &error)) << error.toStdString();
  EXPECT_EQ(host->ShowLength(), 95000);
  EXPECT_EQ(host->project().Site().ShowLength, 95000);

  // The load ended tracking, so without this mark the next change would give no step to undo.
  host->MarkUnmodified();
  host->SetShowLength(0);
  ASSERT_TRUE(host->CommitStep());
  EXPECT_EQ(host->ShowLength(), 60000);
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(host->ShowLength(), 95000);
}

TEST_F(HostTest, PlayRangeIsAnsweredOnlyWithAPlayer) {
  // The third field set to 1 asks whether playing is possible without starting it. Accepted stays
  // 0 when no handler is set.
  TevPlayRange ask{1000, 5000, 1, 0, {0, 0}};
  host->events().Send(evPlayRange, &ask);
  EXPECT_EQ(ask.Accepted, 0) << "no player: a plug-in leaves its command disabled";

  std::vector<std::pair<int32_t, int32_t>> played;
  host->SetPlayRangeHandler([&](int32_t from, int32_t to) { played.emplace_back(from, to); });
  host->events().Send(evPlayRange, &ask);
  EXPECT_EQ(ask.Accepted, 1);
  EXPECT_TRUE(played.empty()) << "asking plays nothing";
  TevPlayRange play{1000, 5000, 0, 0, {0, 0}};
  host->events().Send(evPlayRange, &play);
  // The end lies before the start, so the range must not reach the handler. Neither must the null
  // record, which leaves one entry in the list.
  TevPlayRange backwards{5000, 1000, 0, 0, {0, 0}};
  host->events().Send(evPlayRange, &backwards);
  host->events().Send(evPlayRange, nullptr);
  EXPECT_EQ(played, (std::vector<std::pair<int32_t, int32_t>>{{1000, 5000}}));
}
