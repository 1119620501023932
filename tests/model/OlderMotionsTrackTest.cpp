// The four older motions fly exactly as they always have: the flight of
// scenarios recorded with the playback these motions have always had gives
// the recorded poses bit for bit.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "model/Flight.h"

namespace {

struct TRecordedPose {
  int32_t Time;
  TCameraPos Pose;
};

// The actions hold end poses only; their starts are chained from Start when the flight is built.
struct TRecordedScenario {
  int Number = 0;
  TCameraPos Start{};
  std::vector<TCameraAction> Actions;
  std::vector<TRecordedPose> Track;
};

TCameraPos ReadPose(std::istream& in) {
  TCameraPos p{};
  in >> p.pxyz.x >> p.pxyz.y >> p.pxyz.z >> p.txyz.x >> p.txyz.y >> p.txyz.z;
  return p;
}

// Reads line by line: "scenario" opens a new entry, and the lines after it add to the last one, so
// it must come before them. A line starting with anything else is a pose led by its time. A file
// that can't be opened gives an empty list, which the count in the test turns into a failure.
std::vector<TRecordedScenario> ReadRecording(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // qUncompress expects the data as qCompress writes it, with the length ahead of the zlib stream.
  std::istringstream in(qUncompress(file.readAll()).toStdString());
  std::vector<TRecordedScenario> scenarios;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "scenario") {
      scenarios.emplace_back();
      words >> scenarios.back().Number;
    } else if (first == "start") {
      scenarios.back().Start = ReadPose(words);
    } else if (first == "action") {
      TCameraAction a;
      int motion = 0;
      words >> a.Time >> a.Duration >> motion;
      a.Motion = TCameraMotion(motion);
      a.Params.asSetPos = ReadPose(words);
      scenarios.back().Actions.push_back(a);
    } else if (!first.empty()) {
      // Braces evaluate from left to right; the time is already taken from the line, so the six
      // numbers left are the pose.
      TRecordedPose r{std::stoi(first), ReadPose(words)};
      scenarios.back().Track.push_back(r);
    }
  }
  return scenarios;
}

// Stricter than ==, which takes 0.0 and -0.0 for equal.
bool SameBits(const TCameraPos& a, const TCameraPos& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Text(const TCameraPos& p) {
  std::ostringstream s;
  // Nine significant digits tell any two floats apart, so a mismatch in the last bit still shows
  // in the message.
  s.precision(9);
  s << p.pxyz.x << ' ' << p.pxyz.y << ' ' << p.pxyz.z << ' ' << p.txyz.x << ' ' << p.txyz.y << ' ' << p.txyz.z;
  return s.str();
}

TEST(OlderMotionsTrack, FlightGivesTheRecordedPosesBitForBit) {
  const std::vector<TRecordedScenario> recording =
      ReadRecording(QStringLiteral(LUMIVEX_SOURCE_DIR "/tests/model/data/older_motions_tracks.qz"));
  ASSERT_EQ(recording.size(), 40u);
  size_t compared = 0;
  for (const TRecordedScenario& r : recording) {
    SCOPED_TRACE("scenario " + std::to_string(r.Number));
    TCameraActionList list;
    // The list owns its actions, so it gets copies and the recording stays whole.
    for (const TCameraAction& a : r.Actions) list.Add(std::make_unique<TCameraAction>(a));
    list.ChainStartPoses(r.Start);
    const TFlight flight(list);
    for (const TRecordedPose& expected : r.Track) {
      const std::optional<TCameraPos> pose = flight.PoseAt(expected.Time);
      ASSERT_TRUE(pose) << "at " << expected.Time;
      ASSERT_TRUE(SameBits(*pose, expected.Pose))
          << "at " << expected.Time << ": " << Text(*pose) << " instead of " << Text(expected.Pose);
      ++compared;
    }
  }
  // Keeps the test from passing on scenarios that hold few or no poses.
  EXPECT_GT(compared, 5000u);
}

}  // namespace
