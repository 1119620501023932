/*
 * Saves, loads and saves shows again through a real host, and checks that values come back
 * exactly, that project events come in a fixed order and that bad files are refused without
 * touching the open show. Shows are JSON files in a temporary folder, written either by the tests
 * or by the host, and checked through the project, its data file or the parsed text. Event
 * handlers play the part of plug-ins: they read their section when a show loads and write it when
 * one is saved. Some tests call the reader directly, without the host, to look at its messages and
 * the document it fills.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>
#include <sys/stat.h>
#include <limits>

#include "TestSupport.h"
#include "core/ProjectFile.h"
#include "host/EventsConst.h"

using hostcore_test::HostFixture;
using hostcore_test::ReadText;
using hostcore_test::WriteText;

namespace {

class ProjectFileTest : public ::testing::Test, protected HostFixture {
 protected:
  QString Path(const QString& name) const { return dir.path() + "/" + name; }

  // Counts the project events the host raises.
  int CountEvents() {
    // Saving is watched too but left out of this sum, so a load that succeeds counts 3. An event
    // not yet seen counts as 0, because looking it up creates a zero entry.
    int count = 0;
    for (const TGUID& id : {evProjectClear, evProjectLoading, evProjectLoaded}) count += counts[id.D1];
    return count;
  }
  // Counts from this call on, so call it after the steps that prepare a test. A second call would
  // add a second set of handlers and count everything twice.
  void Watch() {
    for (const TGUID& id : {evProjectClear, evProjectLoading, evProjectLoaded, evProjectSaving})
      host->events().SubscribeHost(id, [this](const TGUID& e, void*) { ++counts[e.D1]; });
  }
  // The key is the first field of the event's id, so the ids watched must differ in that field.
  std::map<uint32_t, int> counts;
};

TEST_F(ProjectFileTest, SaveAndLoadReproduceTheShowExactly) {
  skylance::Project& project = host->project();
  // Width and height differ, so that a swap of the two would show.
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(Path("site.png")));
  skylance::SiteSettings site;
  site.Size = 350;
  // Floats with no exact binary form, one of them small and negative: the text in the file must
  // lead back to the very same bits.
  site.PictureX = 0.1f;
  site.PictureY = -1e-7f;
  site.PictureRotation = 3.14159274f;
  site.PictureWidth = 120;
  site.PictureHeight = 90;
  site.PictureFile = Path("site.png");
  project.SetSite(site, picture);
  skylance::ShellModel* m0 = project.AddModel(QStringLiteral("Фонтан"), RGBColor(10, 20, 30));
  skylance::ShellModel* m1 = project.AddModel(QStringLiteral("Комета"), 0x00FFFFFF);
  // A value with no exact binary form, negative zero, the smallest double, and two with many
  // digits. The division brings the largest double down to about 1.8e8, because a coordinate as
  // large as 1e300 is refused on loading.
  const double xs[] = {0.1, -0.0, 5e-324, 1.7976931348623157e308 / 1e300, 123456789.123456789};
  for (double x : xs) project.AddShell(m1, x, 1.0 / 3.0, 2.0 / 7.0, -3.0 / 11.0);
  // The first model gets its shell last, so the order of shells has to survive apart from the
  // order of models.
  project.AddShell(m0, 0, 0);
  host->editor().SetTimeFormat(4);
  host->editor().StoreCurrentTime(-123456);

  // Data values have no coordinate limit, so here the largest double goes in undivided. The last
  // entry is a double that rounds to the largest float, as the assertion below confirms.
  const long double floats[] = {0.1L, 1.0L / 3.0L, 5e-324L, -0.0L, 1.7976931348623157e308L, 3.4028234663852886e38L};
  static_assert(float(3.4028234663852886e38) == std::numeric_limits<float>::max());
  WideString section("CameraActions");
  int i = 0;
  for (long double f : floats) {
    const double asDouble = double(f);
    project.Data()->WriteFloat(section.Bstr(), WideString(QString("F%1").arg(i++)).Bstr(), asDouble);
  }
  project.Data()->WriteInteger(section.Bstr(), WideString("Count").Bstr(), std::numeric_limits<int32_t>::min());
  // The firework sign lies outside the 16-bit range: two units in the wide string, four bytes in
  // the file.
  project.Data()->WriteString(section.Bstr(), WideString("ActionCaption0").Bstr(),
                              WideString(QString::fromUtf8("Облёт \xF0\x9F\x8E\x86")).Bstr());

  QString error;
  ASSERT_TRUE(host->SaveProject(Path("show.skyshow"), &error)) << error.toStdString();
  // Empties the project, so that what is checked after the load can only have come from the file.
  host->NewProject();
  EXPECT_EQ(project.Shells()->Size(), 0);

  // Begins after NewProject, whose own clear event would otherwise make the count 4.
  Watch();
  QStringList warnings;
  ASSERT_TRUE(host->LoadProject(Path("show.skyshow"), &error, &warnings)) << error.toStdString();
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
  EXPECT_EQ(CountEvents(), 3);

  ASSERT_EQ(project.Shells()->Size(), 6);
  for (int k = 0; k < 5; ++k) {
    skylance::Shell* s = project.ShellAt(k);
    EXPECT_EQ(s->X(), xs[k]);
    // -0.0 equals 0.0 in a comparison, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(s->X()), std::signbit(xs[k]));
    EXPECT_EQ(s->Y(), 1.0 / 3.0);
    EXPECT_EQ(s->Tilt(), 2.0 / 7.0);
    EXPECT_EQ(s->Rotation(), -3.0 / 11.0);
    EXPECT_EQ(s->Model()->Name(), QStringLiteral("Комета"));
  }
  EXPECT_EQ(project.ShellAt(5)->Model()->Color(), RGBColor(10, 20, 30));
  const skylance::SiteSettings& back = project.Site();
  EXPECT_EQ(back.Size, 350);
  EXPECT_EQ(back.PictureX, 0.1f);
  EXPECT_EQ(back.PictureY, -1e-7f);
  EXPECT_EQ(back.PictureRotation, 3.14159274f);
  EXPECT_EQ(back.PictureWidth, 120);
  EXPECT_EQ(back.PictureHeight, 90);
  EXPECT_EQ(project.Picture()->Image().size(), QSize(8, 6));
  EXPECT_NE(project.Picture()->GetHash(), 0);
  EXPECT_EQ(host->editor().GetTimeFormat(), 4);
  EXPECT_EQ(host->editor().GetCurrentTime(), -123456);

  i = 0;
  for (long double f : floats) {
    // The fallback 99 is none of the values written, so a missing key cannot pass for a good one.
    const long double got = project.Data()->ReadFloat(section.Bstr(), WideString(QString("F%1").arg(i++)).Bstr(), 99);
    // A double of its own comes back exactly; one that a float holds (the
    // largest float here) as the shortest text of that float.
    EXPECT_EQ(got, static_cast<long double>(skylance::FileNumber(double(f))));
    EXPECT_EQ(std::signbit(got), std::signbit(f));
  }
  // The text of this value may differ from the double that was written, but rounded to a float it
  // must still be the largest float and not infinity.
  EXPECT_EQ(float(project.Data()->ReadFloat(section.Bstr(), WideString("F5").Bstr(), 0)), std::numeric_limits<float>::max());
  EXPECT_EQ(project.Data()->ReadInteger(section.Bstr(), WideString("Count").Bstr(), 0),
            std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TakeBstr(project.Data()->ReadString(section.Bstr(), WideString("ActionCaption0").Bstr(), nullptr)),
            QString::fromUtf8("Облёт \xF0\x9F\x8E\x86"));

  // The picture is stored relative to the show.
  const auto json = nlohmann::json::parse(ReadText(Path("show.skyshow")).toStdString());
  EXPECT_EQ(json["site"]["picture"], "site.png");
}

// A show the program saved, loaded and saved again is the same byte for byte,
// with 32-bit values written as their shortest text. The saving event rewrites
// the floats as a plug-in does: read, rounded to 32 bits, widened, written.
TEST_F(ProjectFileTest, SavedLoadedAndSavedAgainIsTheSameByteForByte) {
  skylance::Project& project = host->project();
  skylance::SiteSettings site;
  site.Size = 200;
  site.PictureX = -9.04f;
  site.PictureY = 123456.7f;
  site.PictureRotation = 0.1f;
  project.SetSite(site, QImage());
  skylance::ShellModel* model = project.AddModel(QStringLiteral("Фонтан"), RGBColor(1, 2, 3));
  // These are doubles of their own: here -9.04 is the double nearest to that number, whereas the
  // site's -9.04f is a float, widened to about -9.03999996.
  project.AddShell(model, 1.0 / 3.0, -9.04, 0.1, 2.0);
  const WideString section("CameraActions");
  const char* const floatKeys[] = {"ActionPX0", "ActionPY0", "ActionTZ0"};
  const float floats[] = {-9.04f, 12.345678f, 1e-7f};
  project.Data()->WriteInteger(section.Bstr(), WideString("Count").Bstr(), 1);
  for (int k = 0; k < 3; ++k)
    project.Data()->WriteFloat(section.Bstr(), WideString(floatKeys[k]).Bstr(), double(floats[k]));
  // Runs at each of the three saves below. It reads -9.04, rounds it to a float and hands back
  // about -9.03999996; unless the writer finds the short text again, the file would change from
  // save to save.
  host->events().SubscribeHost(evProjectSaving, [&](const TGUID&, void* data) {
    IDataFile* file = static_cast<TevProjectSaving*>(data)->DataFile;
    for (const char* key : floatKeys) {
      const float value = float(file->ReadFloat(section.Bstr(), WideString(key).Bstr(), 0));
      file->WriteFloat(section.Bstr(), WideString(key).Bstr(), double(value));
    }
  });

  QString error;
  ASSERT_TRUE(host->SaveProject(Path("a.skyshow"), &error)) << error.toStdString();
  const QByteArray first = ReadText(Path("a.skyshow"));
  // The comma after a number pins its end, so that -9.04 cannot match the start of a longer one.
  // "ActionTZ0" has none because it is the last key of its section.
  for (const char* text : {"\"ActionPX0\": -9.04,", "\"ActionPY0\": 12.345678,", "\"ActionTZ0\": 1e-07", "\"pictureX\": -9.04,",
                           "\"pictureY\": 123456.7,", "\"pictureRotation\": 0.1,"})
    EXPECT_TRUE(first.contains(text)) << text << "\n" << first.toStdString();
  EXPECT_FALSE(first.contains("-9.0399999")) << first.toStdString();

  // Loaded and saved again, twice over.
  const char* const rounds[][2] = {{"a.skyshow", "b.skyshow"}, {"b.skyshow", "c.skyshow"}};
  // The second round starts from the output of the first, and both are compared with the very
  // first save, so a drift that builds up slowly shows as well.
  for (const auto& round : rounds) {
    ASSERT_TRUE(host->LoadProject(Path(round[0]), &error)) << error.toStdString();
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(float(project.Data()->ReadFloat(section.Bstr(), WideString(floatKeys[k]).Bstr(), 0)), floats[k]);
    EXPECT_EQ(project.Site().PictureX, -9.04f);
    ASSERT_TRUE(host->SaveProject(Path(round[1]), &error)) << error.toStdString();
    EXPECT_EQ(ReadText(Path(round[1])).toStdString(), first.toStdString()) << round[1];
  }
}

// A file's members and data keep the order in which they were read; the
// members the host writes come in the order of the format.
TEST_F(ProjectFileTest, DataKeepsTheOrderInWhichItWasRead) {
  // Neither the members nor the keys are in alphabetical or format order, so sorting them anywhere
  // on the way would be noticed.
  ASSERT_TRUE(WriteText(Path("a.skyshow"), R"({"data": {"Z": {"b": 1, "a": 2.5, "Count": 0}, "A": {"k": "v"}},
    "site": {"size": 10}, "format": "skylance-show"})"));
  QString error;
  ASSERT_TRUE(host->LoadProject(Path("a.skyshow"), &error)) << error.toStdString();
  ASSERT_TRUE(host->SaveProject(Path("b.skyshow"), &error)) << error.toStdString();
  // The ordered type is needed here: plain nlohmann::json sorts keys by name and would hide the
  // order in the file.
  const auto saved = nlohmann::ordered_json::parse(ReadText(Path("b.skyshow")).toStdString());
  auto keys = [](const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items()) names.push_back(name);
    return names;
  };
  // The file read had three members; the save writes all eight in the format's order, whatever
  // order they came in.
  EXPECT_EQ(keys(saved), (std::vector<std::string>{"format", "version", "site", "models", "shells", "editor", "show", "data"}));
  EXPECT_EQ(keys(saved["data"]), (std::vector<std::string>{"Z", "A"}));
  EXPECT_EQ(keys(saved["data"]["Z"]), (std::vector<std::string>{"b", "a", "Count"}));
}

// A show edited by hand may name a key twice in one object: the last value
// counts, as JSON readers commonly do, in every part of the file.
TEST_F(ProjectFileTest, AKeyNamedTwiceInAnObjectOpensWithItsLastValue) {
  // Section "Z" itself comes twice and each time names "a" twice, so the rule has to hold at both
  // levels: the later section counts, and in it the later "a", which is 6.
  ASSERT_TRUE(WriteText(Path("a.skyshow"), R"({"site": {"size": 10, "size": 50},
    "models": [{"name": "first", "color": 1, "name": "Фонтан"}],
    "shells": [{"model": 0, "x": 1, "y": 2, "x": 7.5, "rotation": 0.25, "rotation": -0.5}],
    "editor": {"currentTime": 100, "currentTime": 2500},
    "data": {"Z": {"a": 1, "b": 2, "a": 3}, "Z": {"a": 4, "b": 5, "a": 6}}})"));
  QString error;
  ASSERT_TRUE(host->LoadProject(Path("a.skyshow"), &error)) << error.toStdString();
  skylance::Project& project = host->project();
  EXPECT_EQ(project.Site().Size, 50);
  ASSERT_EQ(project.Models().size(), 1u);
  EXPECT_EQ(project.Models()[0]->Name(), QStringLiteral("Фонтан"));
  // The colour stands between the two names: the repeated name replaces the first one and leaves
  // the colour alone.
  EXPECT_EQ(project.Models()[0]->Color(), 1u);
  ASSERT_EQ(project.Shells()->Size(), 1);
  EXPECT_EQ(project.ShellAt(0)->X(), 7.5);
  EXPECT_EQ(project.ShellAt(0)->Y(), 2.0);
  EXPECT_EQ(project.ShellAt(0)->Rotation(), -0.5);
  EXPECT_EQ(host->editor().GetCurrentTime(), 2500);
  skylance::DataFile* data = project.Data();
  EXPECT_EQ(data->ReadInteger(WideString("Z").Bstr(), WideString("a").Bstr(), 0), 6);
  EXPECT_EQ(data->ReadInteger(WideString("Z").Bstr(), WideString("b").Bstr(), 0), 5);
  // Saved, each key is there once, in the place where it was first named.
  ASSERT_TRUE(host->SaveProject(Path("b.skyshow"), &error)) << error.toStdString();
  const std::string saved = ReadText(Path("b.skyshow")).toStdString();
  const auto json = nlohmann::ordered_json::parse(saved);
  // Pairs in a list rather than a map, so that order and repetition count: "a" comes first because
  // it was named first, though its value was read last.
  std::vector<std::pair<std::string, int>> section;
  for (const auto& [name, value] : json["data"]["Z"].items()) section.emplace_back(name, value.get<int>());
  EXPECT_EQ(section, (std::vector<std::pair<std::string, int>>{{"a", 6}, {"b", 5}}));
  EXPECT_EQ(json["data"].size(), 1u);
}

TEST_F(ProjectFileTest, LoadingRaisesClearThenLoadingWithTheDataFileThenLoaded) {
  ASSERT_TRUE(WriteText(Path("a.skyshow"), R"({"data": {"S": {"k": 5}}})"));
  std::vector<std::string> order;
  host->events().SubscribeHost(evProjectClear, [&](const TGUID&, void*) { order.push_back("clear"); });
  host->events().SubscribeHost(evProjectLoading, [&](const TGUID&, void* data) {
    auto* rec = static_cast<TevProjectLoading*>(data);
    EXPECT_EQ(rec->Project, &host->project());
    // A failed ASSERT here leaves the handler alone; the test itself goes on.
    ASSERT_NE(rec->DataFile, nullptr);
    // Reading 5 at this point shows that the data file is already filled when the loading event is
    // raised.
    order.push_back("loading " +
                    std::to_string(rec->DataFile->ReadInteger(WideString("S").Bstr(), WideString("k").Bstr(), 0)));
  });
  host->events().SubscribeHost(evProjectLoaded, [&](const TGUID&, void*) { order.push_back("loaded"); });
  host->events().SubscribeHost(evProjectSaving, [&](const TGUID&, void* data) {
    auto* rec = static_cast<TevProjectSaving*>(data);
    rec->DataFile->WriteInteger(WideString("S").Bstr(), WideString("k").Bstr(), 6);
    order.push_back("saving");
  });
  QString error;
  ASSERT_TRUE(host->LoadProject(Path("a.skyshow"), &error));
  ASSERT_TRUE(host->SaveProject(Path("b.skyshow"), &error));
  host->NewProject();
  // A save raises neither clear nor loaded, and NewProject raises clear alone.
  EXPECT_EQ(order, (std::vector<std::string>{"clear", "loading 5", "loaded", "saving", "clear"}));
  // What the saving handler wrote is in the file.
  EXPECT_EQ(nlohmann::json::parse(ReadText(Path("b.skyshow")).toStdString())["data"]["S"]["k"], 6);
}

// A saved section holds what its owner wrote in that save: the keys of
// actions deleted since the load are gone; the section of a plug-in that is
// not loaded here comes out as it went in, down to the byte.
TEST_F(ProjectFileTest, ASavedSectionHoldsWhatItsOwnerWroteAndAMissingPlugInsSectionStays) {
  // Values a plug-in's own calls might not reproduce: 18446744073709551615 is the largest unsigned
  // 64-bit number and would be rounded as a double, and true and null must not turn into numbers
  // or texts.
  const std::string missing =
      R"("Missing":{"big":18446744073709551615,"flag":true,"none":null,"x":-9.04,"t":"Салют \"q\""})";
  // "C2" is a key the saving handler below does not write, so it must vanish with the first save
  // even though no action of its own was removed.
  std::string show = R"({"data":{"Scenario":{"Count":3,"T0":0,"T1":1,"T2":2,"C2":"deleted"},)";
  show.append(missing).append("}}");
  ASSERT_TRUE(WriteText(Path("a.skyshow"), QByteArray::fromStdString(show)));
  // Stands for the state of the section's owner: loading sets it, and saving writes "Count" and
  // one "T" key for each action from it.
  int32_t count = 0;
  host->events().SubscribeHost(evProjectLoading, [&](const TGUID&, void* data) {
    auto* rec = static_cast<TevProjectLoading*>(data);
    count = rec->DataFile->ReadInteger(WideString("Scenario").Bstr(), WideString("Count").Bstr(), 0);
  });
  host->events().SubscribeHost(evProjectSaving, [&](const TGUID&, void* data) {
    auto* rec = static_cast<TevProjectSaving*>(data);
    const WideString section("Scenario");
    rec->DataFile->WriteInteger(section.Bstr(), WideString("Count").Bstr(), count);
    for (int32_t i = 0; i < count; ++i)
      rec->DataFile->WriteInteger(section.Bstr(), WideString(QStringLiteral("T%1").arg(i)).Bstr(), i);
  });
  QString error;
  ASSERT_TRUE(host->LoadProject(Path("a.skyshow"), &error)) << error.toStdString();
  ASSERT_EQ(count, 3);
  // Marked unmodified first, so that IsModified below can only be the result of this change.
  host->MarkUnmodified();
  count = 1;  // two actions deleted, and said so
  host->ProjectChanged();
  // Takes the announced change as a step that Undo can go back from; the count has to be lowered
  // before this.
  ASSERT_TRUE(host->CommitPending());
  EXPECT_TRUE(host->IsModified());
  ASSERT_TRUE(host->SaveProject(Path("b.skyshow"), &error)) << error.toStdString();
  const auto data = nlohmann::ordered_json::parse(ReadText(Path("b.skyshow")).toStdString())["data"];
  // "T1" and "T2" go with the deleted actions and "C2" because nobody wrote it; keys left over
  // from the load must not be merged back in.
  EXPECT_EQ(data["Scenario"].dump(), R"({"Count":1,"T0":0})");
  // The expected text goes through the same parse and dump as the saved one, so indentation does
  // not count, while the order of keys and the values do.
  const std::string missingSection = nlohmann::ordered_json::parse("{" + missing + "}")["Missing"].dump();
  EXPECT_EQ(data["Missing"].dump(), missingSection);

  // Undo puts the three actions back; the image it came from followed the same rule.
  ASSERT_TRUE(host->Undo());
  // Undo goes through the loading event again, which is how the handler's count returns from 1 to
  // 3.
  EXPECT_EQ(count, 3);
  ASSERT_TRUE(host->SaveProject(Path("c.skyshow"), &error)) << error.toStdString();
  const std::string again = ReadText(Path("c.skyshow")).toStdString();
  // "C2" stays away here too: the state Undo returns to was itself written by the saving handler,
  // not copied from the file.
  EXPECT_EQ(nlohmann::ordered_json::parse(again)["data"]["Scenario"].dump(), R"({"Count":3,"T0":0,"T1":1,"T2":2})");
  EXPECT_EQ(nlohmann::ordered_json::parse(again)["data"]["Missing"].dump(), missingSection);
}

TEST_F(ProjectFileTest, BadFilesGiveAnErrorAndChangeNothing) {
  ASSERT_TRUE(WriteText(Path("good.skyshow"),
                        R"({"models": [{"name": "M", "color": 255}], "shells": [{"model": 0, "x": 1, "y": 2}],
                            "data": {"S": {"k": 1}}})"));
  QString error;
  ASSERT_TRUE(host->LoadProject(Path("good.skyshow"), &error));
  // Deep enough to use up the stack of a parser that calls itself for each level; it must end in
  // an error, not a crash.
  const std::string huge = std::string(200000, '[') + std::string(200000, ']');
  const std::string manyShells = [] {
    std::string s = R"({"models": [{"name": "M"}], "shells": [)";
    // The loop includes the limit itself and so writes MaxShells + 1 shells, one more than
    // allowed.
    for (size_t i = 0; i <= skylance::ShowLimits::MaxShells; ++i) s += i ? ",{\"model\":0}" : "{\"model\":0}";
    return s + "]}";
  }();
  // Most cases have a single fault, so that the check meant for it has to catch it. Several sit
  // just past a limit: 4294967296 is 2^32, one more than a 32-bit colour holds, and 2147483648 is
  // one more than a signed 32-bit time holds. In the invalid UTF-8, byte C3 announces a second
  // byte that 28 cannot be.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not JSON", "this is not json"},
      {"truncated", R"({"shells": [)"},
      {"not an object", "[1, 2, 3]"},
      {"another format", R"({"format": "other"})"},
      {"newer version", R"({"version": 2})"},
      {"site size text", R"({"site": {"size": "200"}})"},
      {"site size negative", R"({"site": {"size": -1}})"},
      {"site size huge", R"({"site": {"size": 99999999999999999999999}})"},
      {"site size float", R"({"site": {"size": 1.5}})"},
      {"site rotation infinite", R"({"site": {"pictureRotation": 1e999}})"},
      {"picture not a text", R"({"site": {"picture": 5}})"},
      {"models not an array", R"({"models": {}})"},
      {"model colour beyond 32 bits", R"({"models": [{"color": 4294967296}]})"},
      {"model name number", R"({"models": [{"name": 1}]})"},
      {"shell without model", R"({"models": [{"name": "M"}], "shells": [{}]})"},
      {"shell model out of range", R"({"models": [{"name": "M"}], "shells": [{"model": 1}]})"},
      {"shell model unknown name", R"({"models": [{"name": "M"}], "shells": [{"model": "N"}]})"},
      {"shell x huge", R"({"models": [{"name": "M"}], "shells": [{"model": 0, "x": 1e300}]})"},
      {"shell x text", R"({"models": [{"name": "M"}], "shells": [{"model": 0, "x": "1"}]})"},
      {"time format 7", R"({"editor": {"timeFormat": 7}})"},
      {"current time beyond 32 bits", R"({"editor": {"currentTime": 2147483648}})"},
      {"data not object", R"({"data": []})"},
      {"data section array", R"({"data": {"S": []}})"},
      {"data value object", R"({"data": {"S": {"k": {}}}})"},
      {"invalid UTF-8", "{\"models\": [{\"name\": \"\xC3\x28\"}]}"},
      {"deep nesting", huge},
      {"too many shells", manyShells},
  };
  Watch();
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteText(Path("bad.skyshow"), QByteArray::fromStdString(c.text)));
    // Cleared each time, or the message of the case before would pass for this one.
    error.clear();
    EXPECT_FALSE(host->LoadProject(Path("bad.skyshow"), &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
    // The shell, its place and the data value are those of good.skyshow: a file that fails at its
    // last member must not have replaced anything already.
    EXPECT_EQ(host->project().Shells()->Size(), 1) << c.name;
    EXPECT_EQ(host->project().ShellAt(0)->X(), 1.0) << c.name;
    EXPECT_EQ(host->project().Data()->Integer("S", "k", 0), 1) << c.name;
  }
  // Not even a clear was raised, so plug-ins hear nothing of a load that fails; the file has to be
  // checked in full before the first event.
  EXPECT_EQ(CountEvents(), 0);
  error.clear();
  EXPECT_FALSE(host->LoadProject(Path("missing.skyshow"), &error));
  EXPECT_TRUE(error.contains("missing.skyshow")) << error.toStdString();
  // The failed loads have not changed the name of the open show either.
  EXPECT_EQ(host->ProjectFileName(), QDir(dir.path()).absoluteFilePath("good.skyshow"));
}

TEST_F(ProjectFileTest, MessagesNameTheFileWhatIsWrongAndWhere) {
  // The language number picks the language of the message: 1033 gives English, 1049 Russian.
  // Lines, columns, shells and models count from 1, so the shell at index 1 is "shell 2". In the
  // truncated case the third line has 15 characters, and column 16 is the place just after them.
  const struct {
    const char* name;
    QByteArray text;
    int32_t language;
    const char* expected;
  } cases[] = {
      {"empty", "", 1033, "the file is empty"},
      {"blank", " \n\t\n", 1049, "файл пуст"},
      {"truncated", "{\n  \"shells\": [\n    {\"model\": 0", 1033, "ends too early (line 3, column 16)"},
      {"bad character", "{\n  \"site\": {\"size\": 20},\n  \u00e9\n}", 1033, "not valid JSON (line 3, column 3)"},
      {"bad character ru", "{\n  \"site\": {\"size\": 20},\n  x\n}", 1049, "строка 3, столбец 3"},
      {"shell", R"({"models": [{"name": "M"}], "shells": [{"model": 0}, {"model": 0, "x": 1e30}]})", 1033, "shell 2, x: 1e+30 is outside"},
      {"shell ru", R"({"models": [{"name": "M"}], "shells": [{"model": 0, "tilt": "a"}]})", 1049, "изделие 1, tilt: ожидается число"},
      {"model", R"({"models": [{"name": "M", "color": -1}]})", 1033, "model 1, color: -1 is outside the allowed range"},
      {"format", R"({"format": "x"})", 1033, "not a Skylance show file"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteText(Path("m.skyshow"), c.text));
    skylance::ShowDocument doc;
    QString error;
    // Called directly instead of through the host, because here the language can be passed in.
    EXPECT_FALSE(skylance::ReadShowFile(Path("m.skyshow"), doc, &error, nullptr, c.language)) << c.name;
    // The message begins with the full path in the system's own notation, then a colon, so the
    // user sees which file is meant before what is wrong with it.
    EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(Path("m.skyshow")) + ": ")) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << c.name << ": " << error.toStdString();
    // Never the parser library's own words.
    EXPECT_FALSE(error.contains("parse_error")) << error.toStdString();
    EXPECT_FALSE(error.contains("syntax error")) << error.toStdString();
  }
  skylance::ShowDocument doc;
  QString error;
  // A folder exists but cannot be read as a file, so it gets wording of its own, apart from the
  // missing file below.
  EXPECT_FALSE(skylance::ReadShowFile(dir.path(), doc, &error));
  EXPECT_TRUE(error.contains("folder")) << error.toStdString();
  EXPECT_FALSE(skylance::ReadShowFile(Path("none.skyshow"), doc, &error, nullptr, 1049));
  EXPECT_TRUE(error.contains(QStringLiteral("файл не найден"))) << error.toStdString();
}

TEST_F(ProjectFileTest, HostileValuesAreRefusedOrKeptExactlyThroughASave) {
  // Refused whole, never half loaded.
  for (const char* text : {R"({"models": [{"name": "M"}], "shells": [{"model": 0, "x": NaN}]})",
                           R"({"models": [{"name": "M"}], "shells": [{"model": 0, "y": -1e400}]})",
                           R"({"models": [{"name": "M"}], "shells": [{"model": 0, "y": 1e30}]})"}) {
    skylance::ShowDocument doc;
    QString error;
    EXPECT_FALSE(skylance::ParseShow(text, dir.path(), doc, &error)) << text;
  }
  // Kept: a long model name, a huge count and a megabyte caption come back
  // from a save exactly as they were read.
  const std::string longName(255, 'N');
  // 1 << 20 is 1048576 characters.
  const std::string caption(1 << 20, 'c');
  // The count 2000000000 still fits a signed 32-bit integer, while only one caption stands behind
  // it: the host has to carry the number and not act on it.
  nlohmann::json show = {{"models", {{{"name", longName}, {"color", 1}}}},
                         {"shells", {{{"model", 0}, {"x", 1e9}, {"y", -1e9}, {"tilt", 0.5}}}},
                         {"data", {{"CameraActions", {{"Count", 2000000000}, {"ActionCaption0", caption}}}}}};
  ASSERT_TRUE(WriteText(Path("h.skyshow"), QByteArray::fromStdString(show.dump())));
  QString error;
  ASSERT_TRUE(host->LoadProject(Path("h.skyshow"), &error)) << error.toStdString();
  ASSERT_TRUE(host->SaveProject(Path("h2.skyshow"), &error)) << error.toStdString();
  // Documents are compared, not bytes, because dump() writes without line breaks and with sorted
  // keys, unlike the host.
  skylance::ShowDocument first, second;
  ASSERT_TRUE(skylance::ReadShowFile(Path("h.skyshow"), first, &error));
  ASSERT_TRUE(skylance::ReadShowFile(Path("h2.skyshow"), second, &error));
  EXPECT_EQ(second.Models[0].Name.toStdString(), longName);
  EXPECT_EQ(second.Shells[0].X, 1e9);
  EXPECT_EQ(second.Shells[0].Y, -1e9);
  EXPECT_EQ(second.Data, first.Data);

  // Values a plug-in wrote into a shell record that no file can hold are
  // saved as the nearest readable ones, so the saved show loads again.
  skylance::Shell* shell = host->project().ShellAt(0);
  // The setters take these values as they are, so it falls to the save to bring them into range:
  // NaN becomes 0, and infinity and 1e30 become the largest coordinate allowed. Written unchanged,
  // they would make a show that the reader refuses.
  shell->SetX(std::numeric_limits<double>::quiet_NaN());
  shell->SetY(std::numeric_limits<double>::infinity());
  shell->SetTilt(1e30);
  ASSERT_TRUE(host->SaveProject(Path("h3.skyshow"), &error)) << error.toStdString();
  skylance::ShowDocument third;
  ASSERT_TRUE(skylance::ReadShowFile(Path("h3.skyshow"), third, &error)) << error.toStdString();
  EXPECT_EQ(third.Shells[0].X, 0.0);
  EXPECT_EQ(third.Shells[0].Y, skylance::ShowLimits::MaxCoordinate);
  EXPECT_EQ(third.Shells[0].Tilt, skylance::ShowLimits::MaxCoordinate);
}

TEST_F(ProjectFileTest, AMissingPictureIsAWarningNotAnError) {
  ASSERT_TRUE(WriteText(Path("p.skyshow"), R"({"site": {"size": 50, "picture": "nowhere.png"}})"));
  QString error;
  QStringList warnings;
  ASSERT_TRUE(host->LoadProject(Path("p.skyshow"), &error, &warnings)) << error.toStdString();
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains("nowhere.png"));
  // The rest of the site is still taken over; the picture alone is left empty.
  EXPECT_EQ(host->project().GetSitePlan()->Size, 50);
  EXPECT_TRUE(host->project().Picture()->Image().isNull());
}

// A picture path naming a pipe or a folder is no picture: reading a pipe with
// no writer would never end.
TEST_F(ProjectFileTest, APictureThatIsNoPlainFileIsAWarning) {
  // Nobody opens the pipe for writing, so an attempt to read it would hang the test rather than
  // fail it. The zero compared with is mkfifo's result for success.
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.png")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
  for (const char* name : {"pipe.png", "folder.png"}) {
    ASSERT_TRUE(WriteText(Path("p.skyshow"), QStringLiteral(R"({"site": {"picture": "%1"}})").arg(name).toUtf8()));
    QString error;
    QStringList warnings;
    // The load has to return true: a picture that cannot be used must not keep the show from
    // opening.
    ASSERT_TRUE(host->LoadProject(Path("p.skyshow"), &error, &warnings)) << error.toStdString();
    ASSERT_EQ(warnings.size(), 1) << name;
    EXPECT_TRUE(warnings[0].contains(name));
    EXPECT_TRUE(host->project().Picture()->Image().isNull());
  }
}

TEST_F(ProjectFileTest, SavingIntoAnUnwritablePlaceFailsAndKeepsTheOldFile) {
  // This small file is the witness: the saves that fail below must leave its two bytes alone.
  ASSERT_TRUE(WriteText(Path("keep.skyshow"), "{}"));
  QString error;
  EXPECT_FALSE(host->SaveProject(Path("no/such/folder/x.skyshow"), &error));
  EXPECT_FALSE(error.isEmpty());
  // A folder in the file's place, and a file in the folder's: refused even
  // for a user that permissions do not stop.
  QDir().mkpath(Path("folder.skyshow"));
  EXPECT_FALSE(host->SaveProject(Path("folder.skyshow"), &error));
  EXPECT_TRUE(error.contains("folder.skyshow")) << error.toStdString();
  // Here the earlier file is named as if it were a folder, which no permission can make work, so
  // the refusal does not depend on who runs the test.
  EXPECT_FALSE(host->SaveProject(Path("keep.skyshow/x.skyshow"), &error));
  EXPECT_EQ(ReadText(Path("keep.skyshow")), "{}");
  // The file that was there before can still be replaced once the failures are over.
  ASSERT_TRUE(host->SaveProject(Path("keep.skyshow"), &error));
  // The pattern's last star also catches names with something added after ".skyshow", as a
  // temporary would have. QDir::Files leaves out folder.skyshow, so keep.skyshow is the one match
  // expected.
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.skyshow*"}, QDir::Files).size() == 1) << "no temporary left behind";
}

}  // namespace
