// The staged skylance program run as a process, with the real plug-in loaded
// from the staged layout.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Editor.h"
#include "core/EventManager.h"
#include "core/ProjectFile.h"

using namespace skylance;

namespace {

const QString Program = QStringLiteral(LUMIVEX_STAGE_DIR "/" LUMIVEX_HOST_BIN_DIR "/skylance");
const QString Demo = QStringLiteral(LUMIVEX_STAGE_DIR "/examples/demo.skyshow");

struct ProcessRun {
  int status = -1;
  bool crashed = false;
  QByteArray out, err;
};

ProcessRun Start(const QStringList& args, const QProcessEnvironment& extra = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the program chooses its platform itself
  for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
  process.setProcessEnvironment(env);
  process.start(Program, args);
  ProcessRun run;
  if (!process.waitForStarted(20000)) return run;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    run.crashed = true;
  }
  run.crashed = run.crashed || process.exitStatus() != QProcess::NormalExit;
  run.status = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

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
  broken.write("{ \"site\": { \"size\": \"big\" ");
  broken.close();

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
    EXPECT_TRUE(run.err.contains("skylance: ")) << what << ": " << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << what;
  }
  EXPECT_FALSE(QFile::exists(Temp("missing-show.skyshow")));
}

TEST_F(ProgramTest, SaveWritesAShowTheCoreReadsBackWithTheScenario) {
  const QString out = Temp("saved.skyshow");
  const ProcessRun run = Start({QStringLiteral("--no-window"), QStringLiteral("--time-format"), QStringLiteral("5"),
                         QStringLiteral("--save"), out, Demo});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());

  ShowDocument saved, original;
  QString error;
  ASSERT_TRUE(ReadShowFile(out, saved, &error)) << error.toStdString();
  ASSERT_TRUE(ReadShowFile(Demo, original, &error)) << error.toStdString();
  EXPECT_EQ(saved.TimeFormat, 5);
  EXPECT_EQ(saved.Shells.size(), original.Shells.size());
  EXPECT_EQ(saved.Models.size(), original.Models.size());
  EXPECT_EQ(saved.Site.Size, 200);
  // The plug-in wrote its scenario back through the saving event.
  ASSERT_TRUE(saved.Data.contains("CameraActions"));
  const auto& actions = saved.Data["CameraActions"];
  EXPECT_EQ(actions.value("Count", -1), 4);
  EXPECT_EQ(actions.value("ActionTime3", -1), 16000);
  EXPECT_EQ(actions.value("ActionCaption0", std::string()), original.Data["CameraActions"]["ActionCaption0"]);
  EXPECT_DOUBLE_EQ(actions.value("ActionPY3", 0.0), 60.0);
}

TEST_F(ProgramTest, CameraTrackOnStandardOutputHasTheHeaderAndOneLinePerMessage) {
  const ProcessRun run = Start({QStringLiteral("--no-window"), QStringLiteral("--play"), QStringLiteral("0:21000:500"),
                         QStringLiteral("--camera-track"), QStringLiteral("-"), Demo});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QList<QByteArray> lines = run.out.split('\n');
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines[0], "time_ms,px,py,pz,tx,ty,tz");
  EXPECT_TRUE(run.out.endsWith('\n'));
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
    EXPECT_TRUE(t % 500 == 0 && t <= 21000) << t;
    previous = t;
    times.insert(t);
    for (int f = 1; f < 7; ++f) {
      fields[f].toDouble(&ok);
      EXPECT_TRUE(ok) << lines[i].toStdString();
    }
    ++messages;
  }
  // The demo's actions cover 0..21 s with gaps: the camera moves at most steps.
  EXPECT_GT(messages, 10);
  EXPECT_TRUE(times.contains(0));
  EXPECT_TRUE(times.contains(18000));

  // The same track into a file.
  const QString file = Temp("track.csv");
  const ProcessRun toFile = Start({QStringLiteral("--no-window"), QStringLiteral("--play"), QStringLiteral("0:21000:500"),
                            QStringLiteral("--camera-track"), file, Demo});
  ASSERT_EQ(toFile.status, 0) << toFile.err.toStdString();
  EXPECT_TRUE(toFile.out.isEmpty());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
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
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 500);
    image = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50) << lang;
  }
}

TEST_F(ProgramTest, HelpGoesToStandardOutput) {
  const ProcessRun run = Start({QStringLiteral("--help")});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.contains("--camera-track"));
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

}  // namespace
