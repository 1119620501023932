// The staged skylance program run as a process, with the real plug-in loaded
// from the staged layout.

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "MainWindow.h"
#include "TestSupport.h"
#include "core/Editor.h"
#include "core/EventManager.h"
#include "core/ProjectFile.h"

using namespace skylance;

namespace {

// Both paths are put together at compile time from build macros by joining string literals, so the
// program, its plug-in and the example show must be staged before the tests run. SetUp checks for
// both files.
const QString Program = QStringLiteral(LUMIVEX_STAGE_DIR "/" LUMIVEX_HOST_BIN_DIR "/skylance");
const QString Demo = QStringLiteral(LUMIVEX_STAGE_DIR "/examples/demo.skyshow");

// The initial values are also the answer for a program that could not be started: status -1 and
// not crashed. A test that looks at crashed alone would miss that case, so the status or the
// output has to be checked as well.
struct ProcessRun {
  int status = -1;
  bool crashed = false;
  QByteArray out, err;
};

// Settings of the runs go to a folder of the tests' own, not the user's.
const QString& ConfigHome() {
  // Made at the first call and kept until the test process ends, when QTemporaryDir removes the
  // folder. Runs that do not bring a configuration folder of their own share this one, so settings
  // written by one run can be read by a later one.
  static QTemporaryDir dir;
  static const QString path = dir.path();
  return path;
}

// Runs the program to its end and returns its exit status and both output streams. It blocks, so
// it does not suit a run that keeps its window open; such a test drives QProcess itself.
ProcessRun Start(const QStringList& args, const QProcessEnvironment& extra = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the program chooses its platform itself
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome());
  // Applied last, so that a caller's value replaces the ones set above: the two tests that prepare
  // a skylance.ini put their own XDG_CONFIG_HOME here.
  for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
  process.setProcessEnvironment(env);
  process.start(Program, args);
  ProcessRun run;
  if (!process.waitForStarted(20000)) return run;
  // A run still going after two minutes counts as hung. It is killed, waited for so that its
  // output can be collected, and reported as crashed.
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    run.crashed = true;
  }
  // Keeps the mark of a killed run and adds an end by a signal. The exit code below has a meaning
  // only after a normal exit, which is why tests look at crashed too.
  run.crashed = run.crashed || process.exitStatus() != QProcess::NormalExit;
  run.status = process.exitCode();
  // The streams are kept apart because the tests check which one a text went to: results such as
  // the camera track on standard output, messages on standard error.
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

// GoogleTest builds a new fixture for each test, so dir_ starts empty and is deleted afterwards;
// two tests may both use track.csv. A failed ASSERT in SetUp keeps the test's body from running,
// so a missing stage is reported as such and not as a string of odd failures.
class ProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hostapp_test::App(); }
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(Program)) << Program.toStdString();
    ASSERT_TRUE(QFile::exists(Demo)) << Demo.toStdString();
    ASSERT_TRUE(dir_.isValid());
  }
  QString Temp(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(ProgramTest, NoWindowRunOfTheDemoIsQuietAndSucceeds) {
  const ProcessRun run = Start({QStringLiteral("--no-window"), Demo});
  EXPECT_FALSE(run.crashed);
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  // The plug-in loaded: nothing to complain about.
  EXPECT_FALSE(run.err.contains("plugin")) << run.err.toStdString();
}

TEST_F(ProgramTest, FailuresEndWithAMessageAndANonZeroStatus) {
  QFile broken(Temp("broken.skyshow"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The text stops before its braces are closed, so it is not valid JSON, apart from the size
  // being a string.
  broken.write("{ \"site\": { \"size\": \"big\" ");
  broken.close();

  // Each list is a whole command line: an unknown option, values out of range, a play range that
  // starts at 5000 and ends at 0, shows that are missing or broken, and outputs in a folder that
  // does not exist. The last one asks to save a show that cannot be loaded.
  const std::vector<QStringList> cases = {
      {QStringLiteral("--bogus")},
      {QStringLiteral("--time-format"), QStringLiteral("7"), QStringLiteral("--no-window")},
      {QStringLiteral("--play"), QStringLiteral("5000:0:10"), Demo},
      {QStringLiteral("--no-window"), Temp("missing.skyshow")},
      {QStringLiteral("--no-window"), Temp("broken.skyshow")},
      {QStringLiteral("--no-window"), QStringLiteral("--save"), Temp("no/such/folder/out.skyshow"), Demo},
      {QStringLiteral("--no-window"), QStringLiteral("--camera-track"), Temp("no/such/folder/t.csv"), Demo},
      {QStringLiteral("--screenshot"), Temp("no/such/folder/x.png"), Demo},
      {QStringLiteral("--save"), Temp("missing-show.skyshow"), Temp("missing.skyshow")},
  };
  for (const QStringList& args : cases) {
    const ProcessRun run = Start(args);
    const std::string what = args.join(' ').toStdString();
    EXPECT_FALSE(run.crashed) << what;
    EXPECT_NE(run.status, 0) << what;
    // The prefix shows that the program reported the failure itself. It also catches a program
    // that never started, whose status of -1 would pass the check above.
    EXPECT_TRUE(run.err.contains("skylance: ")) << what << ": " << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << what;
  }
  // Loading has to fail before the output is opened, or a failed run would leave an empty or
  // partial show behind.
  EXPECT_FALSE(QFile::exists(Temp("missing-show.skyshow")));
}

TEST_F(ProgramTest, SaveWritesAShowTheCoreReadsBackWithTheScenario) {
  const QString out = Temp("saved.skyshow");
  // The demo is loaded, given time format 5 from the command line and saved at once, with no
  // playing in between, so apart from that format the saved show should match the demo.
  const ProcessRun run = Start({QStringLiteral("--no-window"), QStringLiteral("--time-format"), QStringLiteral("5"),
                         QStringLiteral("--save"), out, Demo});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());

  ShowDocument saved, original;
  QString error;
  ASSERT_TRUE(ReadShowFile(out, saved, &error)) << error.toStdString();
  ASSERT_TRUE(ReadShowFile(Demo, original, &error)) << error.toStdString();
  EXPECT_EQ(saved.TimeFormat, 5);
  // Shells and models are counted against the demo as read by the same reader, so these checks
  // follow a change of the demo. The site size of 200 and the action count of 6 are fixed numbers
  // and must be changed along with it.
  EXPECT_EQ(saved.Shells.size(), original.Shells.size());
  EXPECT_EQ(saved.Models.size(), original.Models.size());
  EXPECT_EQ(saved.Site.Size, 200);
  // The plug-in wrote its scenario back through the saving event.
  ASSERT_TRUE(saved.Data.contains("CameraActions"));
  const auto& actions = saved.Data["CameraActions"];
  EXPECT_EQ(actions, original.Data["CameraActions"]);
  // The -1 is what value returns when the key is absent, so a lost count fails here as a plain
  // mismatch.
  EXPECT_EQ(actions.value("Count", -1), 6);
}

TEST_F(ProgramTest, CameraTrackOnStandardOutputHasTheHeaderAndOneLinePerMessage) {
  const ProcessRun run = Start({QStringLiteral("--no-window"), QStringLiteral("--play"), QStringLiteral("0:33000:500"),
                         QStringLiteral("--camera-track"), QStringLiteral("-"), Demo});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // The output ends with a line break, so the split leaves an empty last element; the loop skips
  // it.
  const QList<QByteArray> lines = run.out.split('\n');
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines[0], "time_ms,px,py,pz,tx,ty,tz");
  EXPECT_TRUE(run.out.endsWith('\n'));
  // Starting at -1 lets the first message at time 0 pass the order check, which allows equal times
  // because one step may send several messages.
  int messages = 0, previous = -1;
  QSet<int> times;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i].isEmpty()) continue;
    const QList<QByteArray> fields = lines[i].split(',');
    ASSERT_EQ(fields.size(), 7) << lines[i].toStdString();
    bool ok = false;
    const int t = fields[0].toInt(&ok);
    ASSERT_TRUE(ok);
    EXPECT_GE(t, previous);  // the time line only moves forward while playing
    // Playing 0:33000:500 visits 67 times, from 0 to 33000 in steps of 500. A time between two
    // steps would mean that the track follows something other than the requested steps.
    EXPECT_TRUE(t % 500 == 0 && t <= 33000) << t;
    previous = t;
    times.insert(t);
    for (int f = 1; f < 7; ++f) {
      fields[f].toDouble(&ok);
      EXPECT_TRUE(ok) << lines[i].toStdString();
    }
    ++messages;
  }
  // The demo's actions cover 0..32 s with gaps: the camera moves at most steps.
  EXPECT_GT(messages, 10);
  EXPECT_TRUE(times.contains(0));
  EXPECT_TRUE(times.contains(18000));

  // The same track into a file.
  const QString file = Temp("track.csv");
  const ProcessRun toFile = Start({QStringLiteral("--no-window"), QStringLiteral("--play"), QStringLiteral("0:33000:500"),
                            QStringLiteral("--camera-track"), file, Demo});
  ASSERT_EQ(toFile.status, 0) << toFile.err.toStdString();
  EXPECT_TRUE(toFile.out.isEmpty());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Two separate processes must give the same bytes, so the track may not depend on the real time
  // a run takes, nor on where it is written.
  EXPECT_EQ(f.readAll(), run.out);
}

TEST_F(ProgramTest, ScreenshotIsAWindowSizedPictureWithContent) {
  for (const char* lang : {"1049", "1033"}) {
    const QString png = Temp(lang) + QStringLiteral(".png");
    const ProcessRun run = Start({QStringLiteral("--lang"), QString::fromLatin1(lang), QStringLiteral("--play"),
                           QStringLiteral("0:6000:1000"), QStringLiteral("--screenshot"), png, Demo});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    // No size is requested here, so the test sets lower bounds only; an exact size is checked
    // where --size is given.
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 500);
    // Without an alpha channel, pixels that differ in transparency alone are not counted as
    // different colours.
    image = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    // Every seventh pixel in both directions is enough to tell a drawn window from a blank one:
    // more than 50 different colours must turn up among the samples.
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50) << lang;
  }
}

// A dark style saved by the user is in place before the plug-ins start, so the
// plug-in's plan takes the dark style's grid colour, not the light default.
TEST_F(ProgramTest, SavedDarkStyleReachesThePluginPlanAtStart) {
  // A configuration folder of its own keeps the dark style away from the other tests, which share
  // ConfigHome.
  QTemporaryDir config;
  ASSERT_TRUE(QDir().mkpath(config.path() + QStringLiteral("/skylance")));
  QFile settings(config.path() + QStringLiteral("/skylance/skylance.ini"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[Skylance]\nStyle=dark.qss\n");
  // Closing writes the buffered text out; the program started below would otherwise find an empty
  // file.
  settings.close();
  QProcessEnvironment env;
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

  const QString png = Temp("dark.png");
  const ProcessRun run =
      Start({QStringLiteral("--size"), QStringLiteral("1280x800"), QStringLiteral("--screenshot"), png}, env);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  // With no show the plan is the canvas colour and the grid: the right part of
  // the plug-in's dock, away from its frame, the axis box and the scroll bars.
  int light = 0, all = 0;
  // In a 1280x800 picture this samples rows 320 to 638 and columns 960 to 1149 in steps of 3, 107
  // by 64 or 6848 pixels. A change of the default dock layout may move the plan out of this area.
  for (int y = image.height() * 2 / 5; y < image.height() * 4 / 5; y += 3)
    for (int x = image.width() * 3 / 4; x < image.width() * 9 / 10; x += 3) {
      ++all;
      if (qGray(image.pixel(x, y)) > 160) ++light;
    }
  // Less than a tenth may be light, which leaves room for grid lines and marks. Multiplying avoids
  // a division, and with no samples at all the check fails, as 0 is not below 0.
  EXPECT_LT(light * 10, all) << light << " of " << all << " plan pixels are light";
}

// The dock layout the user left comes back when the program starts again: the
// plug-in's window, put on the left, is there in the next start's first picture.
TEST_F(ProgramTest, SavedDockLayoutIsInPlaceAtTheNextStart) {
  QTemporaryDir config;
  ASSERT_TRUE(QDir().mkpath(config.path() + QStringLiteral("/skylance")));
  const QString settings = config.path() + QStringLiteral("/skylance/skylance.ini");
  ASSERT_TRUE(QFile::copy(QStringLiteral(LUMIVEX_STAGE_DIR "/skylance.ini"), settings));
  // QFile::copy takes over the permissions of the staged file, which may be read-only, while
  // saving the layout has to write to the copy.
  QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
  QProcessEnvironment env;
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  // Light where the list of the plug-in's window is, dark where the 3D preview is.
  const auto lightLeftPart = [&](const char* name) {
    const QString png = Temp(name);
    const ProcessRun run =
        Start({QStringLiteral("--size"), QStringLiteral("1280x800"), QStringLiteral("--screenshot"), png, Demo}, env);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
    int light = 0, all = 0;
    // At 1280x800 this is rows 400 to 598 and columns 20 to 239, 67 by 74 or 4958 samples, of
    // which more than nine tenths must be light. A picture that could not be read has no samples
    // and gives false.
    for (int y = image.height() / 2; y < image.height() * 3 / 4; y += 3)
      for (int x = 20; x < 240; x += 3) {
        ++all;
        if (qGray(image.pixel(x, y)) > 220) ++light;
      }
    return all > 0 && light * 10 > all * 9;
  };
  // The check must fail with the default layout, or passing after the restart would prove nothing.
  EXPECT_FALSE(lightLeftPart("default.png"));

  {
    // The user's last session, in-process on the same settings file.
    HostOptions options;
    // Same staged folder and same settings file as the started program, which finds that file
    // through XDG_CONFIG_HOME. The enclosing block destroys the window and then the host before
    // the next start.
    options.RootFolder = QStringLiteral(LUMIVEX_STAGE_DIR "/");
    options.SettingsFile = settings;
    Host host(options);
    app::MainWindow window(host, 1049);
    ASSERT_TRUE(host.LoadPlugins().isEmpty());
    host.SystemInitialized();
    window.resize(1280, 800);
    // The docks are asked for after the plug-ins are loaded and the host is initialized. Stopping
    // on an empty list matters because front() on one is undefined.
    ASSERT_FALSE(window.PluginDocks().empty());
    QDockWidget* dock = window.PluginDocks().front();
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    // A width of 700 reaches well past column 240, where the sampled area ends.
    window.resizeDocks({dock}, {700}, Qt::Horizontal);
    // The window is never shown or closed here, so the layout is saved by an explicit call.
    window.SaveDockLayout();
  }
  EXPECT_TRUE(lightLeftPart("restored.png"));
}

TEST_F(ProgramTest, UnknownLanguageAndMissingShowAreRefusedWithAMessage) {
  const ProcessRun lang = Start({QStringLiteral("--lang"), QStringLiteral("1031"), QStringLiteral("--no-window")});
  // Status 2 stands for a command line that is refused, as with the bad size further down; a show
  // that cannot be loaded gives 1. The message must name the refused value and a language that is
  // accepted.
  EXPECT_EQ(lang.status, 2);
  EXPECT_TRUE(lang.err.contains("1031")) << lang.err.toStdString();
  EXPECT_TRUE(lang.err.contains("1049")) << lang.err.toStdString();

  // Nothing is written to the camera track when the show cannot be loaded.
  const QString track = Temp("track.csv");
  const ProcessRun missing = Start({QStringLiteral("--no-window"), QStringLiteral("--play"), QStringLiteral("0:1000:100"),
                                    QStringLiteral("--camera-track"), track, Temp("missing.skyshow")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.contains("missing.skyshow")) << missing.err.toStdString();
  // The track file may be created only after the show has loaded, so that an existing track is not
  // replaced by an empty one.
  EXPECT_FALSE(QFile::exists(track));

  // A folder given as the show.
  const ProcessRun folder = Start({QStringLiteral("--no-window"), dir_.path()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_FALSE(folder.crashed);
}

TEST_F(ProgramTest, InteractiveStartWithAMissingShowKeepsTheWindowOpen) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The window has to open without a display. Start is not used here because it removes this
  // variable and waits for the program to end.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome());
  process.setProcessEnvironment(env);
  process.start(Program, {Temp("missing.skyshow")});
  ASSERT_TRUE(process.waitForStarted(20000));
  QByteArray err;
  // The message may arrive in pieces, so they are gathered until the file name is complete. With
  // at most 100 ms a pass, the loop gives up after about 20 seconds.
  for (int i = 0; i < 200 && !err.contains("missing.skyshow"); ++i) {
    process.waitForReadyRead(100);
    err += process.readAllStandardError();
  }
  EXPECT_TRUE(err.contains("missing.skyshow")) << err.toStdString();
  // Still running: the window is open with an empty show and the error dialog.
  EXPECT_FALSE(process.waitForFinished(1500));
  EXPECT_EQ(process.state(), QProcess::Running);
  process.terminate();  // ends the session the regular way
  ASSERT_TRUE(process.waitForFinished(20000));
  // On Unix terminate sends SIGTERM, whose default action would count as a crash. A normal exit
  // with code 0 therefore means that the program handles the signal and shuts down in order.
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(ProgramTest, PlayReachesItsEndAndSumsUpOnStandardError) {
  // The range is no whole number of steps: 0, 300, 600 and 900 are followed by a shorter step to
  // 1000, and the track must still end at exactly 1000.
  const ProcessRun run = Start({QStringLiteral("--no-window"), QStringLiteral("--play"), QStringLiteral("0:1000:300"),
                                QStringLiteral("--camera-track"), QStringLiteral("-"), Demo});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // Trimming removes the final line break, so that last() is the last message and not an empty
  // string.
  QList<QByteArray> lines = run.out.trimmed().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines.last().startsWith("1000,")) << lines.last().toStdString();
  // One line of summary, no progress on a pipe.
  EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("played")) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains('\r'));
}

TEST_F(ProgramTest, ScreenshotFollowsTheFileNameAndTheSize) {
  const QString jpeg = Temp("shot.jpg");
  // Without a runtime folder, as under many CI runners: the platform's notice stays out.
  QProcessEnvironment noRuntime;
  // Set to an empty value rather than left out, because the environment of the test run is copied
  // first and may have a real folder here.
  noRuntime.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
  const ProcessRun run =
      Start({QStringLiteral("--screenshot"), jpeg, QStringLiteral("--size"), QStringLiteral("800x600"), Demo}, noRuntime);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  QFile f(jpeg);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(3).startsWith("\xFF\xD8\xFF"));  // JPEG, whatever the platform's default
  const QImage image(jpeg);
  EXPECT_EQ(image.size(), QSize(800, 600));

  // A picture format that is not offered ends with status 1 and a message naming PNG, while the
  // unreadable size below is a command line error with status 2.
  const ProcessRun gif = Start({QStringLiteral("--screenshot"), Temp("shot.gif"), Demo});
  EXPECT_EQ(gif.status, 1);
  EXPECT_TRUE(gif.err.contains("PNG")) << gif.err.toStdString();
  const ProcessRun size = Start({QStringLiteral("--screenshot"), Temp("s.png"), QStringLiteral("--size"), QStringLiteral("big"), Demo});
  EXPECT_EQ(size.status, 2);
}

TEST_F(ProgramTest, HostileShowsNeitherCrashNorHangInAnyMode) {
  const QByteArray megabyte(1 << 20, 'c');
  struct Show {
    const char* name;
    QByteArray text;
    bool loads;
    bool full;  // also in a window, and saved and loaded again
  };
  // The refused shows are malformed JSON, a number too large for a double (1e999), or a finite
  // position that is too far out (1e30). A position of 1e9 is still accepted, as the long name
  // case shows.
  const Show shows[] = {
      {"empty", "", false, true},
      {"truncated", R"({"models": [{"name": "M"}], "shells": [{"model": 0, "x": 1)", false, true},
      {"not a number", R"({"models": [{"name": "M"}], "shells": [{"model": 0, "x": NaN}]})", false, true},
      {"infinite", R"({"models": [{"name": "M"}], "shells": [{"model": 0, "x": 1e999}]})", false, true},
      {"far away", R"({"models": [{"name": "M"}], "shells": [{"model": 0, "x": 1e30}]})", false, true},
      {"long name", "{\"models\": [{\"name\": \"" + QByteArray(255, 'N') + "\"}], \"shells\": [{\"model\": 0, \"x\": 1e9}]}",
       true, true},
      // The plug-in reads at most its limit of actions; playing them stays quick.
      {"huge count", R"({"data": {"CameraActions": {"Count": 2000000000}}})", true, false},
      {"megabyte captions",
       "{\"data\": {\"CameraActions\": {\"Count\": 2, \"ActionCaption0\": \"" + megabyte +
           "\", \"ActionCaption1\": \"" + megabyte + "\", \"ActionTime1\": 100, \"ActionDuration1\": 500}}}",
       true, true},
  };
  for (const Show& show : shows) {
    const QString file = Temp("hostile.skyshow");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(show.text);
    f.close();
    const QString saved = Temp("hostile-saved.skyshow");
    // All shows use the same file names, so the result of the round before is removed; otherwise a
    // run that saved nothing could be checked against an old file.
    QFile::remove(saved);
    std::vector<QStringList> runs{{QStringLiteral("--no-window"), QStringLiteral("--play"), QStringLiteral("0:2000:100"), file}};
    if (show.full) {
      // Replaces the plain run instead of adding one: playing and saving are then tested in a
      // single process, followed by a second run with a window.
      runs[0] = QStringList{QStringLiteral("--no-window"), QStringLiteral("--play"), QStringLiteral("0:2000:100"),
                            QStringLiteral("--save"), saved, file};
      runs.push_back({QStringLiteral("--play"), QStringLiteral("0:2000:500"), QStringLiteral("--screenshot"),
                      Temp("hostile.png"), file});
    }
    for (const QStringList& args : runs) {
      const ProcessRun run = Start(args);
      EXPECT_FALSE(run.crashed) << show.name;
      EXPECT_EQ(run.status, show.loads ? 0 : 1) << show.name << ": " << run.err.toStdString();
      if (!show.loads) {
        // A refusal has to name the file, so that the user can tell which show was at fault.
        EXPECT_TRUE(run.err.contains("hostile.skyshow")) << show.name << ": " << run.err.toStdString();
      }
    }
    if (!show.loads || !show.full) continue;
    // What was saved reads back as the same show.
    ShowDocument first, second;
    QString error;
    ASSERT_TRUE(ReadShowFile(saved, first, &error)) << show.name << ": " << error.toStdString();
    const ProcessRun again = Start({QStringLiteral("--no-window"), QStringLiteral("--save"), Temp("again.skyshow"), saved});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    ASSERT_TRUE(ReadShowFile(Temp("again.skyshow"), second, &error)) << error.toStdString();
    // Compares the first saved file with one made by loading and saving it again: after one save,
    // another must change nothing. The original text is not compared, as loading may fill in or
    // normalize values.
    EXPECT_EQ(ShowToJson(first, dir_.path()), ShowToJson(second, dir_.path())) << show.name;
  }
  // A folder given as the show, in a window: refused with a message, no crash.
  const ProcessRun folder = Start({QStringLiteral("--screenshot"), Temp("folder.png"), dir_.path()});
  EXPECT_FALSE(folder.crashed);
  EXPECT_EQ(folder.status, 1);
}

TEST_F(ProgramTest, HelpGoesToStandardOutput) {
  const ProcessRun run = Start({QStringLiteral("--help")});
  EXPECT_EQ(run.status, 0);
  // Requested help is a result, so it goes to standard output with status 0, unlike the messages
  // for a wrong command line.
  EXPECT_TRUE(run.out.contains("--camera-track"));
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

}  // namespace
