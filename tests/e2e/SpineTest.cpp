// The plug-in's life in the host: loading through its descriptor, the window
// and its command, the windowless mode, a refused window, languages, and the
// event rules of the window's visibility.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <iterator>

#include "HostHarness.h"
#include "host/EventsConst.h"

namespace {

// Runs the plug-in inside a real host object and judges it from outside, by what the host's
// registries and counters hold afterwards. Each test fixes its HarnessOptions first, builds its
// own HostHarness from them, then loads the plug-in and sends it through host calls or raw events.
// Order matters: Load() alone leaves the system-initialized event still to come, while Start()
// leaves the host past it. The camera request count stands in for refreshes, since a refresh of
// the form asks the host for its camera. Two parameterized suites repeat one scenario over a
// table, of languages and of event identifiers.
const QString kRussianCaption = QString::fromUtf8("Управление камерой");

// Writes a show of two actions into dir and returns what WriteShow gives, which the callers pass
// to LoadProject. The actions run from 0 to 1000 and from 2000 to 3000, so a gap of 1000 lies
// between them. Count has to agree with the numbered keys: 2 goes with the suffixes 0 and 1.
QString DemoLikeShow(const QString& dir) {
  return WriteShow(dir, "show.skyshow",
                   R"({"Count": 2,
                       "ActionCaption0": "A", "ActionTime0": 0, "ActionDuration0": 1000, "ActionMotion0": 0,
                       "ActionKind0": 0, "ActionPX0": 1, "ActionPY0": 2, "ActionPZ0": 3,
                       "ActionTX0": 4, "ActionTY0": 5, "ActionTZ0": 6,
                       "ActionCaption1": "B", "ActionTime1": 2000, "ActionDuration1": 1000, "ActionMotion1": 0,
                       "ActionKind1": 0, "ActionPX1": 7, "ActionPY1": 8, "ActionPZ1": 9,
                       "ActionTX1": 10, "ActionTY1": 11, "ActionTZ1": 12})");
}

TEST(PluginLoading, LoadsFromTheStagedLayoutWithWindowAndCommand) {
  HostHarness h;
  EXPECT_TRUE(h.Load().isEmpty());
  // Asserted, not expected, because the last check indexes Plugins()[0].
  ASSERT_EQ(h.host().plugins().Plugins().size(), 1u);
  skylance::PluginWindow* window = h.pluginWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), kRussianCaption);
  const auto commands = h.host().windows().Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0]->Caption(), kRussianCaption);
  // 29 events at start, the undo message of our own host, and the style
  // event once the window exists.
  EXPECT_EQ(h.host().events().SubscriptionCount(h.host().plugins().Plugins()[0].Owner), 31);
}

// The name is appended to root as it stands, so root must end with a slash, and the locales folder
// must exist because QFile creates no folders. Truncate replaces a staged file of the same name.
// The function returns void because ASSERT_TRUE needs that; a failure leaves only this function,
// and the calling test goes on.
void WriteLocaleFile(const QString& root, const QString& name, const QByteArray& content) {
  QFile file(root + "locales/" + name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

// The caption of the window and of its command in each language situation.
struct LanguageCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  int32_t language;
  void (*prepareRoot)(const QString& root);  // changes a private copy of the layout; null: the stage itself
  // UTF-8 bytes, decoded with fromUtf8 before the comparison.
  const char* caption;
};

class PluginLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(PluginLanguage, CaptionOfWindowAndCommand) {
  const LanguageCase& c = GetParam();
  HarnessOptions o;
  o.language = c.language;
  // Cases that edit locale files get their own copy, so the shared stage stays unchanged for the
  // other tests.
  o.privateRoot = c.prepareRoot != nullptr;
  HostHarness h(o);
  // Must come before Load(), so that the plug-in meets the changed files when it starts.
  if (c.prepareRoot) c.prepareRoot(h.root());
  EXPECT_TRUE(h.Load().isEmpty());
  ASSERT_NE(h.pluginWindow(), nullptr);
  EXPECT_EQ(h.pluginWindow()->Caption(), QString::fromUtf8(c.caption));
  ASSERT_EQ(h.host().windows().Commands().size(), 1u);
  EXPECT_EQ(h.host().windows().Commands().at(0)->Caption(), QString::fromUtf8(c.caption));
}

const LanguageCase kLanguageCases[] = {
    {"Russian", 1049, nullptr, "Управление камерой"},
    {"English", 1033, nullptr, "Camera control"},
    {"UnknownLanguageKeepsTheBuiltInTexts", 1031, nullptr, "Управление камерой"},
    // Another plug-in's English file must not be taken for this one's.
    {"OnlyFilesNamedAfterTheLibrary", 1033,
     [](const QString& root) {
       // With its own English file gone, the only file for 1033 that this case provides is the
       // foreign one. Its caption differs from both real ones, so picking it up would show at
       // once.
       QDir(root + "locales").remove("lumivex.en.lng");
       WriteLocaleFile(root, "other.en.lng", "[Info]\nLangID=1033\n[Constants]\nWINDOW_CAPTION=Wrong plug-in\n");
     },
     "Управление камерой"},
    {"MalformedFileKeepsTheBuiltInCaption", 1033,
     [](const QString& root) {
       // Overwrites the plug-in's own English file: the name matches, but no section header is
       // closed and LangID is not a number. Loading must still succeed without a reported problem.
       WriteLocaleFile(root, "lumivex.en.lng", "\xff\xfe garbage [[[ no sections = at all\n[Info\nLangID=abc\n");
     },
     "Управление камерой"},
};

INSTANTIATE_TEST_SUITE_P(Languages, PluginLanguage, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PluginLoading, WindowlessModeHasNoWindowNoCommandButStillTheStyleEvent) {
  HarnessOptions o;
  o.mode = HostModeNoWindow;
  HostHarness h(o);
  EXPECT_TRUE(h.Load().isEmpty());
  EXPECT_EQ(h.host().plugins().Plugins().size(), 1u);
  EXPECT_TRUE(h.host().windows().Windows().empty());
  EXPECT_TRUE(h.host().windows().Commands().empty());
  EXPECT_EQ(h.host().events().SubscriptionCount(h.host().plugins().Plugins()[0].Owner), 31);
  h.host().SystemInitialized();
  // topLevelWidgets() also lists hidden widgets, and the plug-in's form may exist unseen, so the
  // check is for visibility and not for an empty list.
  const QWidgetList topLevels = QApplication::topLevelWidgets();
  EXPECT_TRUE(std::none_of(topLevels.begin(), topLevels.end(), [](QWidget* w) { return w->isVisible(); }));
}

// In the windowless host every one of the 30 events is accepted, and none of
// them registers or reads a colour, asks for a window or refills the hidden
// form's list. The scenario still loads: the hidden form holds it.
struct WindowlessEventCase {
  const char* name;
  TGUID id;
};

class WindowlessEvent : public ::testing::TestWithParam<WindowlessEventCase> {};

// The show is loaded before the event is sent, so the form has two actions it could list. A refill
// would give 2 rows where 0 are expected. The colour and window checks look at the host's whole
// life up to then, so a read during loading or start-up fails them too.
TEST_P(WindowlessEvent, TouchesNoWindowAndReadsNoColour) {
  HarnessOptions o;
  o.mode = HostModeNoWindow;
  HostHarness h(o);
  ASSERT_TRUE(h.Load().isEmpty());
  h.host().SystemInitialized();
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(h.host().LoadProject(DemoLikeShow(dir.path()), &error)) << error.toStdString();

  // Zeroed data serves every event: null record fields, time 0.
  alignas(8) unsigned char data[64] = {};
  // Goes straight to the event bus, without the host action that normally raises it. The
  // SystemInitialized case therefore delivers that event a second time.
  h.host().events().Send(GetParam().id, data);

  EXPECT_EQ(h.host().styles().ColorReads(), 0);
  // Only colours of this one section are ruled out; registrations under other sections do not fail
  // the test.
  for (const skylance::RegisteredColor& c : h.host().styles().RegisteredColors())
    EXPECT_NE(c.Section, QString::fromUtf8("План размещения")) << "registered " << c.Ident.toStdString();
  EXPECT_TRUE(h.host().windows().Windows().empty());
  EXPECT_TRUE(h.host().windows().Commands().empty());
  const QWidgetList topLevels = QApplication::topLevelWidgets();
  for (QWidget* w : topLevels) {
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>())
      EXPECT_EQ(view->model()->rowCount(), 0) << "the hidden list was refilled";
  }
}

const WindowlessEventCase kWindowlessEvents[] = {
    {"SystemInitialized", evSystemInitialized},
    {"SystemFinalizing", evSystemFinalizing},
    {"Hook3", evSystemEvent3},
    {"SystemSetupLeave", evSystemSetupLeave},
    {"Hook5", evSystemEvent5},
    {"Hook6", evSystemEvent6},
    {"SystemIdle", evSystemIdle},
    {"WindowsChanged", evWindowsChanged},
    {"ProjectClear", evProjectClear},
    {"ProjectChanged", evProjectChanged},
    {"ProjectLoaded", evProjectLoaded},
    {"Hook12", evProjectEvent12},
    {"ProjectLoading", evProjectLoading},
    {"ProjectSaving", evProjectSaving},
    {"Hook15", evProjectEvent15},
    {"Hook16", evEditorEvent16},
    {"Hook17", evEditorEvent17},
    {"Hook18", evEditorEvent18},
    {"Hook19", evEditorEvent19},
    {"EditorTimeLineChanged", evEditorTimeLineChanged},
    {"Hook21", evEditorEvent21},
    {"EditorSelectionChanged", evEditorSelectionChanged},
    {"Hook23", evEditorEvent23},
    {"PlayerStart", evPlayerStart},
    {"Hook25", evEvent25},
    {"Hook26", evEvent26},
    {"Hook27", evEvent27},
    {"Hook28", evEvent28},
    {"Hook29", evEvent29},
    {"StyleChanged", evStyleChanged},
};
// The 31 subscriptions counted in the loading tests, less the undo message, leave 30. Adding or
// dropping a row stops the build until this number is changed as well.
static_assert(std::size(kWindowlessEvents) == 30);

INSTANTIATE_TEST_SUITE_P(AllEvents, WindowlessEvent, ::testing::ValuesIn(kWindowlessEvents),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal must be reported as exactly one problem and leave neither a plug-in nor a command
// registered.
TEST(PluginLoading, RefusedWindowFailsInitializationAndNothingIsDeliveredLater) {
  HarnessOptions o;
  o.refuseWindows = true;
  HostHarness h(o);
  const QStringList problems = h.Load();
  EXPECT_EQ(problems.size(), 1);
  EXPECT_TRUE(h.host().plugins().Plugins().empty());
  EXPECT_TRUE(h.host().windows().Commands().empty());
  // Events after the failure reach nobody; shutting down finalizes nothing twice.
  h.host().SystemInitialized();
  h.host().NewProject();
  h.host().SetCurrentTime(1000);
  // Called here and not left to the harness, so that a camera request made while shutting down is
  // still counted below.
  h.host().Shutdown();
  EXPECT_EQ(h.getCameraCount(), 0);
}

TEST(PluginLoading, InitializeSetupOffersNoPage) {
  HostHarness h;
  h.Start();
  EXPECT_FALSE(h.host().EnterSetup());
  // Leaving setup must also work when no page was offered on entering.
  h.host().LeaveSetup(true);
}

TEST(PluginEvents, FormIsEmbeddedOnlyAfterTheSystemInitializedEvent) {
  HostHarness h;
  h.Load();
  skylance::PluginWindow* window = h.pluginWindow();
  ASSERT_NE(window, nullptr);
  // Sized before embedding, so the form has to take 400 by 300 from the container when it is
  // finally embedded.
  window->Container()->resize(400, 300);
  window->NotifyHandler();
  EXPECT_EQ(h.pluginForm(), nullptr);  // too early: not embedded
  // No second NotifyHandler() follows: the event by itself has to embed the form.
  h.host().SystemInitialized();
  QWidget* form = h.pluginForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->size(), QSize(400, 300));
}

TEST(PluginEvents, NoReEmbeddingAfterTheShuttingDownEvent) {
  HostHarness h;
  h.Start();
  skylance::PluginWindow* window = h.pluginWindow();
  window->Container()->resize(400, 300);
  window->NotifyHandler();
  QWidget* form = h.pluginForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->size(), QSize(400, 300));
  // Sent alone, without Shutdown(), because the window and the form are still used afterwards. The
  // form must then ignore the container's change to 500 by 350.
  h.host().events().Send(evSystemFinalizing, nullptr);
  window->Container()->resize(500, 350);
  window->NotifyHandler();
  EXPECT_EQ(form->size(), QSize(400, 300));
}

TEST(PluginEvents, ShowCommandShowsTheWindowAndKeepsItsCaption) {
  HostHarness h;
  h.Start();
  skylance::PluginWindow* window = h.pluginWindow();
  ASSERT_FALSE(window->IsVisible());
  ASSERT_TRUE(h.host().windows().ExecuteCommand(0));
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(window->Caption(), kRussianCaption);
}

TEST(PluginEvents, UnknownEventIdentifierHasNoEffect) {
  HostHarness h;
  h.Start();
  // The count is compared with this start value, since it need not be zero here.
  const int asked = h.getCameraCount();  // the plan shows the host camera from the start
  const TGUID unknown = MakeGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  int dummy = 0;
  h.host().events().Send(unknown, &dummy);
  // Sent with and without data, so an unknown identifier must be dropped whatever the pointer is.
  h.host().events().Send(unknown, nullptr);
  EXPECT_EQ(h.getCameraCount(), asked);
  EXPECT_EQ(h.setCameraCount(), 0);
}

TEST(PluginEvents, HiddenWindowIsRefreshedOnlyWhenItBecomesVisible) {
  HostHarness h;
  h.Start();
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(h.host().LoadProject(DemoLikeShow(dir.path()), &error)) << error.toStdString();
  skylance::PluginWindow* window = h.pluginWindow();
  ASSERT_FALSE(window->IsVisible());
  // Baseline taken after loading, because the load itself asks for the camera even with the window
  // hidden.
  const int afterLoad = h.getCameraCount();  // the load refreshes and chains from the camera

  h.host().ProjectChanged();
  h.host().SelectionChanged();
  EXPECT_EQ(h.getCameraCount(), afterLoad) << "a hidden window must not refresh";

  window->Show();  // the host reports the change with the windows-changed event
  h.host().events().Send(evWindowsChanged, nullptr);
  // A refresh asks for the camera to chain the scenario and to show it on the plan.
  const int perRefresh = h.getCameraCount() - afterLoad;
  EXPECT_GT(perRefresh, 0);

  h.host().ProjectChanged();
  // The cost of one refresh is measured, not fixed. If the load left the count at 3 and a refresh
  // costs 2, showing the window gives 5, this change gives 7, and the repeated windows-changed
  // event must leave it at 7.
  EXPECT_EQ(h.getCameraCount(), afterLoad + 2 * perRefresh);
  h.host().events().Send(evWindowsChanged, nullptr);  // still visible: no second refresh
  EXPECT_EQ(h.getCameraCount(), afterLoad + 2 * perRefresh);
}

TEST(PluginEvents, SuspendedHostSkipsTheVisibilityCheck) {
  HostHarness h;
  h.Start();
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(h.host().LoadProject(DemoLikeShow(dir.path()), &error));
  const int afterLoad = h.getCameraCount();
  h.host().SetSuspended(true);
  h.pluginWindow()->Show();
  h.host().events().Send(evWindowsChanged, nullptr);
  EXPECT_EQ(h.getCameraCount(), afterLoad);
  h.host().SetSuspended(false);
  // The check skipped while suspended must not use up the change: after resuming, the window still
  // has to count as newly visible, or no refresh would follow.
  h.host().events().Send(evWindowsChanged, nullptr);
  EXPECT_GT(h.getCameraCount(), afterLoad);
}

}  // namespace
