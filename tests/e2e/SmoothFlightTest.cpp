// The demo show's smooth flight as the host program plays it: the camera
// track of a windowless batch run follows the reference of the smooth motion,
// and between two 10 ms steps the speed changes by well under 1 m/s.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <cmath>
#include <vector>

#include "SmoothReference.h"

namespace {

struct TTrackLine {
  int64_t Time;
  double Value[6];
};

std::vector<TTrackLine> PlayDemo(bool windowless) {
  QProcess process;
  process.setProgram(QStringLiteral(LUMIVEX_STAGE_DIR "/" LUMIVEX_HOST_BIN_DIR "/skylance"));
  QStringList arguments = {QStringLiteral(LUMIVEX_STAGE_DIR "/examples/demo.skyshow"), "--play", "0:33000:10",
                           "--camera-track", "-"};
  if (windowless) arguments.prepend("--no-window");
  process.setArguments(arguments);
  process.start();
  process.waitForFinished(120000);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  std::vector<TTrackLine> track;
  const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList cells = lines[i].split(',');
    if (cells.size() != 7) continue;
    TTrackLine line{cells[0].toLongLong(), {}};
    for (int k = 0; k < 6; ++k) line.Value[k] = cells[k + 1].toDouble();
    track.push_back(line);
  }
  return track;
}

// The demo's scenario from the show file, one coordinate of it for the reference.
smoothref::Scenario DemoScenario(int k) {
  QFile file(QStringLiteral(LUMIVEX_SOURCE_DIR "/examples/demo.skyshow"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject actions =
      QJsonDocument::fromJson(file.readAll()).object().value("data").toObject().value("CameraActions").toObject();
  const char* const keys[6] = {"ActionPX", "ActionPY", "ActionPZ", "ActionTX", "ActionTY", "ActionTZ"};
  const double hostCamera[6] = {0, 2, -90, 0, 2, 0};  // the host's camera when the show opens
  smoothref::Scenario sc;
  sc.chainedFirst = hostCamera[k];
  for (int i = 0; i < actions.value("Count").toInt(); ++i) {
    const QString n = QString::number(i);
    sc.moves.push_back({actions.value("ActionTime" + n).toInt(), actions.value("ActionDuration" + n).toInt(),
                        actions.value("ActionMotion" + n).toInt(), actions.value(keys[k] + n).toDouble(), true});
  }
  return sc;
}

TEST(SmoothFlight, TheDemoFollowsTheReferenceInBothHostModes) {
  std::vector<smoothref::Scenario> reference;
  for (int k = 0; k < 6; ++k) reference.push_back(DemoScenario(k));
  for (const smoothref::Move& m : reference[0].moves) ASSERT_EQ(m.law, smoothref::Smooth);
  for (const bool windowless : {true, false}) {
    SCOPED_TRACE(windowless ? "windowless" : "with windows");
    const std::vector<TTrackLine> track = PlayDemo(windowless);
    ASSERT_GT(track.size(), 3000u);
    for (const TTrackLine& line : track)
      for (int k = 0; k < 6; ++k) {
        const std::optional<double> expected = smoothref::ValueAt(reference[size_t(k)], line.Time);
        ASSERT_TRUE(expected) << line.Time;
        // The track has 9 significant digits.
        ASSERT_NEAR(line.Value[k], *expected, 1e-4 + std::fabs(*expected) * 1e-8)
            << "at " << line.Time << " coordinate " << k;
      }
  }
}

TEST(SmoothFlight, TheDemosSpeedChangesByWellUnderOneMetrePerSecondAStep) {
  const std::vector<TTrackLine> track = PlayDemo(true);
  double largest = 0;
  for (size_t i = 2; i < track.size(); ++i) {
    if (track[i].Time - track[i - 1].Time != 10 || track[i - 1].Time - track[i - 2].Time != 10) continue;
    // The change of the velocity of the camera's position from one step to the next.
    double change = 0;
    for (int k = 0; k < 3; ++k) {
      const double before = (track[i - 1].Value[k] - track[i - 2].Value[k]) / 0.01;
      const double after = (track[i].Value[k] - track[i - 1].Value[k]) / 0.01;
      change += (after - before) * (after - before);
    }
    largest = std::max(largest, std::sqrt(change));
  }
  EXPECT_LT(largest, 0.5) << "m/s between two 10 ms steps";
  RecordProperty("LargestSpeedChangePerStep", std::to_string(largest));
}

}  // namespace
