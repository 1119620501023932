/*
 * Copies small test plug-ins into a temporary host root, lets a real host load, drive and shut
 * them down, and compares what the host reports with the logs the plug-ins write. Folders must be
 * installed before LoadPlugins runs, since that call is what finds them. A log beside each
 * descriptor shows what one plug-in was told, and a common log shows the order between plug-ins.
 * The last test also checks the look at a library file that comes before the system loader gets
 * it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "host/EventsConst.h"

using hostcore_test::HostFixture;
using hostcore_test::ReadText;
using hostcore_test::WriteText;
using skylance::LibraryFileProblem;

namespace {

// HostFixture supplies the host and its temporary root; googletest builds the fixture anew for
// each test, so no plug-in or log carries over.
class PluginLoaderTest : public ::testing::Test, protected HostFixture {
 protected:
  // Installs library as <root>/plugins/<folder>/<folder>.so with its descriptor.
  QString Install(const QString& folder, const char* library, const QByteArray& descriptor = {}) {
    const QString path = Root() + "plugins/" + folder;
    EXPECT_TRUE(QDir().mkpath(path));
    // A null library leaves the folder with its descriptor alone, for tests that want the library
    // missing or write its bytes themselves.
    if (library) {
      EXPECT_TRUE(QFile::copy(library, path + "/" + folder + ".so"));
    }
    const QString ini = path + "/" + folder + ".ini";
    // The test is isNull, not isEmpty: the default argument is null and gets the standard
    // descriptor, while an empty but non-null text would be written as it is.
    EXPECT_TRUE(WriteText(ini, descriptor.isNull() ? "[plugin]\nlibrary=" + folder.toUtf8() + ".so\n" : descriptor));
    return ini;
  }
  QStringList Log(const QString& descriptor) {
    // The text ends in a line break; dropping empty parts makes the size of the list the number of
    // lines logged.
    return QString::fromUtf8(ReadText(descriptor + ".log")).split('\n', Qt::SkipEmptyParts);
  }
};

TEST_F(PluginLoaderTest, EveryProblemIsReportedAndTheRestLoads) {
  const QString good = Install("a_good", HOSTCORE_RECORDER_PLUGIN);
  Install("b_nokey", HOSTCORE_RECORDER_PLUGIN, "[plugin]\nname=x\n");
  Install("c_nolib", nullptr);
  // The library named here does exist, so the refusal must come from the path leaving the
  // plug-in's own folder. The absolute path in h_absolute makes the same point.
  Install("d_escape", HOSTCORE_RECORDER_PLUGIN, "[plugin]\nlibrary=../a_good/a_good.so\n");
  Install("e_noexport", HOSTCORE_NOSETUP_PLUGIN);
  const QString failing = Install("f_fails", HOSTCORE_FAIL_PLUGIN);
  Install("g_notalib", nullptr);
  ASSERT_TRUE(WriteText(Root() + "plugins/g_notalib/g_notalib.so", "not a library"));
  Install("h_absolute", HOSTCORE_RECORDER_PLUGIN, "[plugin]\nlibrary=" + QByteArray(HOSTCORE_RECORDER_PLUGIN) + "\n");

  // Taken before loading, so that the difference afterwards is what the plug-ins added.
  const int hostSubscriptions = host->events().SubscriptionCount();
  const QStringList messages = host->LoadPlugins();
  const QString all = messages.join('\n');
  // Eight folders with one good plug-in among them: one message for each of the other seven.
  EXPECT_EQ(messages.size(), 7) << all.toStdString();
  for (const char* expected : {"b_nokey.ini: no key \"library\"", "c_nolib.so not found", "d_escape.ini: library",
                               "FinalizeSetup", "f_fails.ini: InitializePlugin failed", "g_notalib.so cannot be loaded",
                               "h_absolute.ini: library"})
    EXPECT_TRUE(all.contains(expected)) << expected << "\n" << all.toStdString();

  ASSERT_EQ(host->plugins().Plugins().size(), 1u);
  EXPECT_EQ(host->plugins().Plugins()[0].Descriptor, good);
  // The failed plug-in subscribed before it gave up: none of that is left.
  EXPECT_EQ(Log(failing).value(0), "init mode 0");
  // Ten subscriptions belong to the one recorder that loaded; a larger number would mean that
  // f_fails left some behind.
  EXPECT_EQ(host->events().SubscriptionCount(), hostSubscriptions + 10);
  host->Idle();
  EXPECT_EQ(Log(failing).size(), 1) << "a failed plug-in is never called";
  EXPECT_EQ(Log(good).last(), "event idle");

  QString message;
  EXPECT_FALSE(host->plugins().Load(Root() + "plugins/none/none.ini", &message));
  EXPECT_TRUE(message.contains("not found"));
}

TEST_F(PluginLoaderTest, PluginReceivesTheRootAndTheDescriptorAndIsFinalizedInReverse) {
  const QString first = Install("first", HOSTCORE_RECORDER_PLUGIN);
  const QString second = Install("second", HOSTCORE_RECORDER_PLUGIN);
  ASSERT_TRUE(host->LoadPlugins().isEmpty());
  ASSERT_EQ(host->plugins().Plugins().size(), 2u);
  // Both are copies of one library, yet each gets an Owner of its own.
  EXPECT_NE(host->plugins().Plugins()[0].Owner, host->plugins().Plugins()[1].Owner);

  // Each made a window and a command that the host runs.
  ASSERT_EQ(host->windows().Windows().size(), 2u);
  ASSERT_EQ(host->windows().Commands().size(), 2u);
  EXPECT_EQ(host->windows().Commands()[0]->Caption(), QStringLiteral("Записывать"));
  // Commands count from 0 in load order, so this runs the second plug-in's command, and "command"
  // stands in the second log alone.
  host->windows().ExecuteCommand(1);

  host->SystemInitialized();
  host->SetCurrentTime(250);
  host->StartPlayer(0);
  host->StopPlayer();
  // The false result does not mean that the plug-ins were passed over: both logs hold "setup",
  // then "setup done 1" for the true passed next.
  EXPECT_FALSE(host->EnterSetup());
  host->LeaveSetup(true);
  QString error;
  // Saving logs "event saving"; loading the same file logs clear, loading and loaded, in that
  // order.
  ASSERT_TRUE(host->SaveProject(dir.path() + "/s.skyshow", &error));
  ASSERT_TRUE(host->LoadProject(dir.path() + "/s.skyshow", &error));
  host->Shutdown();
  host->Idle();  // after shutdown nobody is left to hear it

  EXPECT_EQ(Log(first), (QStringList{"init mode 0", "window created", "event initialized", "event time 250",
                                     "event start", "setup", "setup done 1", "event saving", "event clear",
                                     "event loading 1", "event loaded", "event finalizing", "finalize"}));
  EXPECT_EQ(Log(second), (QStringList{"init mode 0", "window created", "command", "event initialized",
                                      "event time 250", "event start", "setup", "setup done 1", "event saving",
                                      "event clear", "event loading 1", "event loaded", "event finalizing",
                                      "finalize"}));
  EXPECT_TRUE(host->plugins().Plugins().empty());
  EXPECT_TRUE(host->windows().Commands().empty());
}

TEST_F(PluginLoaderTest, ShutdownRaisesFinalizingThenFinalizesInReverseOrder) {
  Install("first", HOSTCORE_RECORDER_PLUGIN);
  Install("second", HOSTCORE_RECORDER_PLUGIN);
  ASSERT_TRUE(host->LoadPlugins().isEmpty());
  host->Shutdown();
  // A second shutdown must add nothing: the log below holds one finalizing event and one finalize
  // for each plug-in.
  host->Shutdown();
  // The common log shows the order between plug-ins: the finalizing event reaches them in load
  // order, and only after both have heard it are they finalized, last loaded first.
  EXPECT_EQ(QString::fromUtf8(ReadText(Root() + "plugins/all.log")).split('\n', Qt::SkipEmptyParts),
            (QStringList{"first init mode 0", "first window created", "second init mode 0", "second window created",
                         "first event finalizing", "second event finalizing", "second finalize", "first finalize"}));
}

// A plain TEST, because the mode has to be handed to the fixture's constructor. The log shows mode
// 6 instead of 0 and has no "window created" line.
TEST(PluginLoaderWindowless, WindowlessHostLoadsPluginsWithoutWindows) {
  HostFixture f(HostModeNoWindow);
  const QString path = f.Root() + "plugins/rec";
  ASSERT_TRUE(QDir().mkpath(path));
  ASSERT_TRUE(QFile::copy(HOSTCORE_RECORDER_PLUGIN, path + "/rec.so"));
  ASSERT_TRUE(WriteText(path + "/rec.ini", "[plugin]\nlibrary=rec.so\n"));
  ASSERT_TRUE(f.host->LoadPlugins().isEmpty());
  f.host.reset();  // the destructor shuts down
  EXPECT_EQ(QString::fromUtf8(ReadText(path + "/rec.ini.log")), "init mode 6\nevent finalizing\nfinalize\n");
}

}  // namespace

// A library cut short (a copy that broke off) is refused before the system
// loader maps it: mapped, it kills the host with a bus error.
TEST_F(PluginLoaderTest, ALibraryCutShortIsRefusedBeforeItIsMapped) {
  QFile whole(HOSTCORE_RECORDER_PLUGIN);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  struct Case {
    const char* what;
    QByteArray content;
    bool cut;
  };
  // The length can be checked once the 64-byte ELF header is there to read. With 20 bytes or plain
  // text there is nothing to check it against, so no problem is reported and the loader is left to
  // refuse the file.
  const Case cases[] = {
      {"whole", bytes, false},
      {"a byte short", bytes.left(bytes.size() - 1), true},
      {"a third", bytes.left(bytes.size() / 3), true},
      {"the header alone", bytes.left(64), true},
      {"half the header", bytes.left(20), false},  // not ELF as far as can be read: the loader says why
      {"empty", QByteArray(), false},
      {"text", QByteArray("not a library at all"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Root() + "lib.so";
    ASSERT_TRUE(WriteText(path, c.content));
    const QString problem = LibraryFileProblem(path);
    EXPECT_EQ(!problem.isEmpty(), c.cut) << problem.toStdString();
    if (c.cut) {
      EXPECT_TRUE(problem.contains("cut short")) << problem.toStdString();
    }
  }

  Install("cut", nullptr);
  // The same check reached through LoadPlugins: half a library gives one message with the reason,
  // and no plug-in is listed.
  ASSERT_TRUE(WriteText(Root() + "plugins/cut/cut.so", bytes.left(bytes.size() / 2)));
  const QStringList messages = host->LoadPlugins();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("cut.so cannot be loaded: the file is cut short")) << messages[0].toStdString();
  EXPECT_TRUE(host->plugins().Plugins().empty());
}
