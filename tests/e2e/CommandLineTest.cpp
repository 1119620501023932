// The host program as scripts use it: a windowless batch run that plays the
// show's scenario and writes the camera track, and a save that keeps it.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "HostHarness.h"

namespace {

struct RunResult {
  int exitCode = -1;
  QStringList stdoutLines;
  QString stderrText;
};

RunResult RunHost(const QStringList& arguments) {
  QProcess process;
  process.setProgram(QStringLiteral(LUMIVEX_STAGE_DIR "/" LUMIVEX_HOST_BIN_DIR "/skylance"));
  process.setArguments(arguments);
  process.start();
  process.waitForFinished(120000);
  RunResult r;
  r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  r.stdoutLines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  r.stderrText = QString::fromUtf8(process.readAllStandardError());
  return r;
}

// One linear move over 1 s from the host camera's default pose (0, 2, -90)
// looking at (0, 2, 0) to (10, 12, -80) looking at (10, 2, 0), starting at 1 s.
const char* const kOneMove = R"({"Count": 1,
  "ActionCaption0": "Подъём", "ActionTime0": 1000, "ActionDuration0": 1000, "ActionMotion0": 0, "ActionKind0": 0,
  "ActionPX0": 10, "ActionPY0": 12, "ActionPZ0": -80, "ActionTX0": 10, "ActionTY0": 2, "ActionTZ0": 0})";

TEST(HostCommandLine, WindowlessPlayPrintsTheScenarioPoses) {
  QTemporaryDir dir;
  const QString show = WriteShow(dir.path(), "show.skyshow", kOneMove);
  const RunResult r = RunHost({"--no-window", show, "--play", "0:3000:250", "--camera-track", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
  // Poses while the move runs (1000, 1250, 1500, 1750), then its end pose once
  // as the time line leaves it, and nothing while the time stays after it.
  const QStringList expected = {
      "time_ms,px,py,pz,tx,ty,tz",      "1000,0,2,-90,0,2,0",       "1250,2.5,4.5,-87.5,2.5,2,0",
      "1500,5,7,-85,5,2,0",             "1750,7.5,9.5,-82.5,7.5,2,0", "2000,10,12,-80,10,2,0",
  };
  EXPECT_EQ(r.stdoutLines, expected);
}

TEST(HostCommandLine, SaveKeepsTheScenario) {
  QTemporaryDir dir;
  const QString show = WriteShow(dir.path(), "show.skyshow", kOneMove);
  const QString saved = dir.path() + "/saved.skyshow";
  const RunResult r = RunHost({"--no-window", show, "--save", saved});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
  EXPECT_TRUE(r.stdoutLines.isEmpty());
  QFile f(saved);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QJsonObject actions =
      QJsonDocument::fromJson(f.readAll()).object().value("data").toObject().value("CameraActions").toObject();
  EXPECT_EQ(actions.value("Count").toInt(), 1);
  EXPECT_EQ(actions.value("ActionCaption0").toString(), QString::fromUtf8("Подъём"));
  EXPECT_EQ(actions.value("ActionPY0").toDouble(), 12.0);
}

// The demo saved by the program, loaded and saved again without a change, is
// the same byte for byte; a hand-written -9.04 stays -9.04 and the data keep
// the order the file had.
TEST(HostCommandLine, SavedShowLoadedAndSavedAgainIsTheSameByteForByte) {
  QTemporaryDir dir;
  const QString show = WriteShow(dir.path(), "show.skyshow", R"({"Count": 1,
    "ActionCaption0": "Подъём", "ActionTime0": 1000, "ActionDuration0": 1000, "ActionMotion0": 0, "ActionKind0": 0,
    "ActionTZ0": 0.1, "ActionPX0": -9.04, "ActionPY0": 12.345678, "ActionPZ0": -80, "ActionTX0": 10, "ActionTY0": 2})");
  const QString demo = QStringLiteral(LUMIVEX_STAGE_DIR "/examples/demo.skyshow");
  for (const QString& source : {show, demo}) {
    SCOPED_TRACE(source.toStdString());
    const QString first = dir.path() + "/first.skyshow";
    const QString second = dir.path() + "/second.skyshow";
    RunResult r = RunHost({"--no-window", source, "--save", first});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
    r = RunHost({"--no-window", first, "--save", second});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray firstText = a.readAll();
    EXPECT_EQ(firstText.toStdString(), b.readAll().toStdString());
    if (source == show) {
      EXPECT_TRUE(firstText.contains("\"ActionPX0\": -9.04,")) << firstText.toStdString();
      EXPECT_TRUE(firstText.contains("\"ActionPY0\": 12.345678,")) << firstText.toStdString();
      // The keys in the order of the file, the float keys rewritten in place.
      EXPECT_LT(firstText.indexOf("ActionTZ0"), firstText.indexOf("ActionPX0"));
    }
  }
}

// The demo show as it was before its scenario moved to the smooth motion:
// its older motions fly the recorded track of that time bit for bit, in both
// host modes. What is new are the end poses sent once where the time line
// leaves a move for a gap (4 s, 25 s) or the end of the show (32 s).
TEST(HostCommandLine, OlderMotionsOfTheDemoPlayTheirRecordedTrack) {
  QFile recorded(QStringLiteral(LUMIVEX_SOURCE_DIR "/tests/e2e/data/older_motions_demo_track.qz"));
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  const QStringList expected = QString::fromUtf8(qUncompress(recorded.readAll())).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(expected.size(), 3001);
  QTemporaryDir dir;
  const QString show = dir.path() + "/demo.skyshow";
  ASSERT_TRUE(QFile::copy(QStringLiteral(LUMIVEX_SOURCE_DIR "/tests/e2e/data/older_motions_demo.skyshow"), show));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LUMIVEX_SOURCE_DIR "/examples/site.png"), dir.path() + "/site.png"));
  const QStringList arrivals = {"4000,0,25,-110,0,5,0", "25000,-110,30,-20,0,12,5", "32000,0,140,-40,0,0,5"};
  for (const bool windowless : {true, false}) {
    SCOPED_TRACE(windowless ? "windowless" : "with windows");
    QStringList arguments = {show, "--play", "0:33000:10", "--camera-track", "-"};
    if (windowless) arguments.prepend("--no-window");
    const RunResult r = RunHost(arguments);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
    QStringList played = r.stdoutLines;
    for (const QString& arrival : arrivals) EXPECT_EQ(played.removeAll(arrival), 1) << arrival.toStdString();
    EXPECT_EQ(played, expected);
  }
}

}  // namespace
