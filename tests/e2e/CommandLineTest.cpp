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
  // Poses only while the move runs: 1000, 1250, 1500, 1750 (the end is not included).
  const QStringList expected = {
      "time_ms,px,py,pz,tx,ty,tz",      "1000,0,2,-90,0,2,0",       "1250,2.5,4.5,-87.5,2.5,2,0",
      "1500,5,7,-85,5,2,0",             "1750,7.5,9.5,-82.5,7.5,2,0",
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

}  // namespace
