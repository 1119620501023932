/*
 * Turns a list of camera actions into a timetable that can be asked for the pose at a moment. The
 * constructor copies the actions, derives curves for the smooth ones, turns the playing ones into
 * spans and flattens the spans into pieces, in that order, since each stage reads what the earlier
 * ones stored. Queries by time find their piece by binary search and then evaluate the move it
 * names; queries by action go straight to the move. The query methods change nothing, so an edited
 * list needs a new flight, and Matches tells when.
 */
#include "model/Flight.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "model/CameraPlayback.h"
#include "model/SmoothMotion.h"
#include "numeric/Rounding.h"

namespace {

// The arrays in TCurve are declared with a literal 6, so the two sizes must change together.
constexpr int kCoordinates = 6;

// The six coordinates of a pose in a fixed order: position, then target.
void ToArray(const TCameraPos& pose, double out[kCoordinates]) {
  const float in[kCoordinates] = {pose.pxyz.x, pose.pxyz.y, pose.pxyz.z, pose.txyz.x, pose.txyz.y, pose.txyz.z};
  for (int k = 0; k < kCoordinates; ++k) out[k] = in[k];
}

TCameraPos FromArray(const double in[kCoordinates]) {
  return TCameraPos{{ToSingle(in[0]), ToSingle(in[1]), ToSingle(in[2])},
                    {ToSingle(in[3]), ToSingle(in[4]), ToSingle(in[5])}};
}

bool IsFinitePose(const TCameraPos& p) {
  return std::isfinite(p.pxyz.x) && std::isfinite(p.pxyz.y) && std::isfinite(p.pxyz.z) &&
         std::isfinite(p.txyz.x) && std::isfinite(p.txyz.y) && std::isfinite(p.txyz.z);
}

// Compares bits, not values: a NaN coordinate equals its own copy, where == would make Matches
// fail at every call, while 0.0 and -0.0 count as different.
bool SameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// The sum is 64-bit because a late start can push the end past INT32_MAX: 2147483000 + 1000 gives
// 2147484000.
int64_t EndOf(int32_t time, int32_t duration) { return int64_t(time) + duration; }

// Elapsed ms of a move at `time`, kept inside the move.
int32_t ElapsedIn(int32_t begin, int32_t duration, int32_t time) {
  // With begin 1000 and duration 500, time 1700 gives 500 and time 900 gives 0. std::clamp needs
  // duration >= 0, which holds because callers pass only moves that play.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t(time) - begin, 0, duration));
}

}  // namespace

// The upper bound on Motion relies on cmSmooth having the highest value of the supported motions.
// Duration > 0 is what lets the later code divide by the duration.
bool ActionPlays(const TCameraAction& action) {
  return action.ActionKind == akSetPos && action.Duration > 0 && action.Motion <= cmSmooth;
}

TFlight::TFlight(const TCameraActionList& actions) : startPose_(actions.StartPose) {
  moves_.reserve(size_t(actions.Count()));
  for (const TCameraAction& a : actions) {
    TMove m;
    m.Time = a.Time;
    m.Duration = a.Duration;
    m.Motion = a.Motion;
    m.Kind = a.ActionKind;
    m.Chained = a.StartPos;
    m.Params = a.Params;
    m.Plays = ActionPlays(a);
    moves_.push_back(m);
  }
  // In list order: a smooth move's start may be where the one before it is.
  for (int i = 0; i < int(moves_.size()); ++i)
    if (moves_[size_t(i)].Plays && moves_[size_t(i)].Motion == cmSmooth) {
      // The index is stored and the curve appended before DeriveSmooth runs, because it finds its
      // curve through Curve and keeps a reference into curves_; nothing may grow that vector
      // meanwhile.
      moves_[size_t(i)].Curve = int32_t(curves_.size());
      curves_.emplace_back();
      DeriveSmooth(i);
    }

  spanOf_.assign(moves_.size(), -1);
  int nextPlaying = -1;
  std::vector<TFlightSpan> reversed;
  // Walks backwards so that the next playing move is already known when a smooth move has to be
  // cut short; the spans are put back into list order afterwards.
  for (int i = int(moves_.size()) - 1; i >= 0; --i) {
    const TMove& m = moves_[size_t(i)];
    if (!m.Plays) continue;
    int64_t end = EndOf(m.Time, m.Duration);
    // A smooth move gives way to the next move that plays.
    if (m.Motion == cmSmooth && nextPlaying >= 0)
      end = std::max<int64_t>(m.Time, std::min<int64_t>(end, moves_[size_t(nextPlaying)].Time));
    // A smooth move at 1000 lasting 3000 with the next at 2500 gets the span 1000 to 2500. If the
    // next starts at 1000 or earlier, the span is empty and dropped, and spanOf_ stays -1, yet the
    // move still counts as the next one for the move before it.
    if (end > m.Time) reversed.push_back(TFlightSpan{i, m.Time, end});
    nextPlaying = i;
  }
  spans_.assign(reversed.rbegin(), reversed.rend());
  for (size_t k = 0; k < spans_.size(); ++k) spanOf_[size_t(spans_[k].Action)] = int(k);
  BuildPieces();
}

void TFlight::DeriveSmooth(int index) {
  const TMove& move = moves_[size_t(index)];
  TCurve& m = curves_[size_t(move.Curve)];
  const double T = move.Duration / 1000.0;
  double chained[kCoordinates];
  ToArray(move.Chained, chained);
  ToArray(move.Params.asSetPos, m.E);
  std::copy(chained, chained + kCoordinates, m.S);
  std::fill(m.M0, m.M0 + kCoordinates, 0.0);
  std::fill(m.M1, m.M1 + kCoordinates, 0.0);
  // Reads m.S at the time of the call, so S must have its final value before any slope is taken.
  // With E = 10 and T = 2, a start moved from 0 to 4 changes the slope from 5 to 3.
  auto slope = [&](int k) { return (m.E[k] - m.S[k]) / T; };

  // Entry: take over from the move before when it still plays, continue it
  // when it ends right here, otherwise start from rest.
  if (index > 0 && moves_[size_t(index) - 1].Plays) {
    const int p = index - 1;
    const TMove& before = moves_[size_t(p)];
    const int64_t beforeEnd = EndOf(before.Time, before.Duration);
    if (beforeEnd > move.Time) {
      // When the earlier move has no finite pose here, S keeps the chained start pose.
      if (const std::optional<TCameraPos> here = MovePose(p, move.Time)) ToArray(*here, m.S);
      double speed[kCoordinates];
      MoveSpeed(p, move.Time, speed);
      for (int k = 0; k < kCoordinates; ++k) m.M0[k] = InheritedSpeed(speed[k], slope(k));
    } else if (beforeEnd == move.Time) {
      if (before.Motion == cmSmooth) {
        const TCurve& b = curves_[size_t(before.Curve)];
        const double Tb = before.Duration / 1000.0;
        // S stays the chained start in this branch, which the earlier move's exit counts on when
        // it works out the same joint.
        for (int k = 0; k < kCoordinates; ++k)
          m.M0[k] = SharedSpeed((b.E[k] - b.S[k]) / Tb, slope(k), before.Duration, move.Duration);
      } else {
        double s[kCoordinates], e[kCoordinates];
        ToArray(before.Chained, s);
        ToArray(before.Params.asSetPos, e);
        for (int k = 0; k < kCoordinates; ++k)
          m.M0[k] = InheritedSpeed(
              OlderMotionSpeed(before.Motion, float(s[k]), float(e[k]), before.Duration, before.Duration), slope(k));
      }
    }
  }

  // Exit: carry on into the move after when it starts right at the end,
  // otherwise come to rest.
  if (size_t(index) + 1 < moves_.size()) {
    // The next move's curve is not derived yet, so its chained start and its end pose are read
    // instead.
    const TMove& after = moves_[size_t(index) + 1];
    if (after.Plays && int64_t(after.Time) == EndOf(move.Time, move.Duration)) {
      double s[kCoordinates], e[kCoordinates];
      ToArray(after.Chained, s);
      ToArray(after.Params.asSetPos, e);
      const double Ta = after.Duration / 1000.0;
      for (int k = 0; k < kCoordinates; ++k) {
        // For two smooth moves, SharedSpeed gets the same arguments here as in the next move's
        // entry, so this M1 and that M0 are equal and the speed does not jump at the joint.
        m.M1[k] = after.Motion == cmSmooth
                      ? SharedSpeed(slope(k), (e[k] - s[k]) / Ta, move.Duration, after.Duration)
                      : InheritedSpeed(OlderMotionSpeed(after.Motion, float(s[k]), float(e[k]), 0, after.Duration),
                                       slope(k));
      }
    }
  }
}

// Sweeps over the starts and ends of the spans and records a piece wherever the playing or held
// action changes. Spans 0 to 2000 (action 0) and 1000 to 3000 (action 1) give pieces at 0 playing
// 0, at 1000 playing 1 and at 3000 holding 1; the event at 2000 changes nothing and adds none.
void TFlight::BuildPieces() {
  struct TEvent {
    int64_t Time;
    bool Starts;
    int Action;
  };
  std::vector<TEvent> events;
  events.reserve(spans_.size() * 2);
  for (const TFlightSpan& s : spans_) {
    events.push_back({s.Begin, true, s.Action});
    events.push_back({s.End, false, s.Action});
  }
  // The order of events at equal times does not matter: they are handled as one group, and no span
  // is empty, so an action never starts and ends in the same group.
  std::sort(events.begin(), events.end(),
            [](const TEvent& a, const TEvent& b) { return a.Time < b.Time; });
  std::set<int> playing;
  int held = -1;
  for (size_t i = 0; i < events.size();) {
    const int64_t at = events[i].Time;
    int endedHere = -1;
    for (; i < events.size() && events[i].Time == at; ++i) {
      if (events[i].Starts) {
        playing.insert(events[i].Action);
      } else {
        playing.erase(events[i].Action);
        // Of several actions ending at the same moment, the last in list order is held.
        endedHere = std::max(endedHere, events[i].Action);
      }
    }
    if (endedHere >= 0) held = endedHere;
    // The set is ordered, so its last element is the highest list index, which wins where spans
    // overlap.
    TPiece piece{at, playing.empty() ? -1 : *playing.rbegin(), -1};
    // When nothing plays, some action has just ended, so Held is a valid index here. PoseAt relies
    // on this, as it indexes moves_ with it unchecked.
    if (piece.Playing < 0) piece.Held = held;
    if (!pieces_.empty() && pieces_.back().Playing == piece.Playing && pieces_.back().Held == piece.Held) continue;
    pieces_.push_back(piece);
  }
}

const TFlight::TPiece* TFlight::PieceAt(int32_t time) const {
  // Finds the first piece that begins after `time` and steps back one, so a time equal to a Begin
  // belongs to the piece that starts there. Null means before the first piece, or that there are
  // none.
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), int64_t(time),
                             [](int64_t t, const TPiece& p) { return t < p.Begin; });
  if (it == pieces_.begin()) return nullptr;
  return &*(it - 1);
}

TFlightPlace TFlight::PlaceAt(int32_t time) const {
  constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
  constexpr int64_t highest = std::numeric_limits<int64_t>::max();
  const TPiece* piece = PieceAt(time);
  if (!piece) {
    const int64_t end = pieces_.empty() ? highest : pieces_.front().Begin;
    return TFlightPlace{startPose_ ? TFlightPlace::Start : TFlightPlace::None, -1, lowest, end};
  }
  const size_t next = size_t(piece - pieces_.data()) + 1;
  // The last piece has no successor, so its hold runs on without end.
  const int64_t end = next < pieces_.size() ? pieces_[next].Begin : highest;
  if (piece->Playing >= 0) return TFlightPlace{TFlightPlace::Playing, piece->Playing, piece->Begin, end};
  return TFlightPlace{TFlightPlace::Holding, piece->Held, piece->Begin, end};
}

std::optional<TCameraPos> TFlight::PoseAt(int32_t time) const {
  const TFlightPlace place = PlaceAt(time);
  switch (place.What) {
    case TFlightPlace::Playing:
      return MovePose(place.Action, time);
    case TFlightPlace::Holding:
      return moves_[size_t(place.Action)].Params.asSetPos;
    case TFlightPlace::Start:
      return startPose_;
    case TFlightPlace::None:
      break;
  }
  return std::nullopt;
}

int TFlight::PlayingAt(int32_t time) const {
  const TPiece* piece = PieceAt(time);
  return piece ? piece->Playing : -1;
}

std::vector<int> TFlight::PlayingActions(int32_t time) const {
  std::vector<int> playing;
  // Scans the spans instead of the pieces, because a piece names just the winning action while
  // this lists the overlapped ones too.
  for (const TFlightSpan& s : spans_)
    if (s.Begin <= time && time < s.End) playing.push_back(s.Action);
  return playing;
}

std::optional<TFlightSpan> TFlight::SpanOf(int action) const {
  // Also empty for an action that could play but whose span was cut to nothing; ActionStretch
  // still answers for that one.
  if (action < 0 || size_t(action) >= spanOf_.size() || spanOf_[size_t(action)] < 0) return std::nullopt;
  return spans_[size_t(spanOf_[size_t(action)])];
}

std::optional<TFlightSpan> TFlight::ActionStretch(int action) const {
  if (action < 0 || size_t(action) >= moves_.size() || !moves_[size_t(action)].Plays) return std::nullopt;
  const TMove& m = moves_[size_t(action)];
  return TFlightSpan{action, m.Time, EndOf(m.Time, m.Duration)};
}

std::optional<TCameraPos> TFlight::ActionPoseAt(int action, int32_t time) const {
  if (action < 0 || size_t(action) >= moves_.size() || !moves_[size_t(action)].Plays) return std::nullopt;
  return MovePose(action, time);
}

TCameraPos TFlight::ActionSpeedAt(int action, int32_t time) const {
  if (action < 0 || size_t(action) >= moves_.size() || !moves_[size_t(action)].Plays) return TCameraPos{};
  double speed[kCoordinates];
  MoveSpeed(action, time, speed);
  return FromArray(speed);
}

// The index must belong to a move that plays: otherwise the duration may be zero, or a smooth move
// may have no curve. DeriveSmooth calls this for the previous move, so that move's curve must be
// ready.
std::optional<TCameraPos> TFlight::MovePose(int index, int32_t time) const {
  const TMove& m = moves_[size_t(index)];
  const int32_t elapsed = ElapsedIn(m.Time, m.Duration, time);
  if (m.Motion != cmSmooth) {
    // The older laws reach their end pose only as the next step comes.
    if (elapsed >= m.Duration) return m.Params.asSetPos;
    return OlderMotionPose(m.Motion, m.Chained, m.Params.asSetPos, elapsed, m.Duration);
  }
  const TCurve& c = curves_[size_t(m.Curve)];
  const double T = m.Duration / 1000.0;
  const double u = double(elapsed) / m.Duration;
  double value[kCoordinates];
  for (int k = 0; k < kCoordinates; ++k) value[k] = SmoothValue(c.S[k], c.E[k], T, c.M0[k], c.M1[k], u);
  const TCameraPos pose = FromArray(value);
  // Checked after narrowing to float, since those are the values handed out.
  if (!IsFinitePose(pose)) return std::nullopt;
  return pose;
}

// Fills six speeds per second in ToArray's order. Times outside the move are clamped, so they give
// the speed at its nearer end rather than zero.
void TFlight::MoveSpeed(int index, int32_t time, double speed[]) const {
  const TMove& m = moves_[size_t(index)];
  const int32_t elapsed = ElapsedIn(m.Time, m.Duration, time);
  if (m.Motion == cmSmooth) {
    const TCurve& c = curves_[size_t(m.Curve)];
    const double T = m.Duration / 1000.0;
    const double u = double(elapsed) / m.Duration;
    for (int k = 0; k < kCoordinates; ++k) speed[k] = SmoothSpeed(c.S[k], c.E[k], T, c.M0[k], c.M1[k], u);
  } else {
    double s[kCoordinates], e[kCoordinates];
    ToArray(m.Chained, s);
    ToArray(m.Params.asSetPos, e);
    for (int k = 0; k < kCoordinates; ++k)
      speed[k] = OlderMotionSpeed(m.Motion, float(s[k]), float(e[k]), elapsed, m.Duration);
  }
}

// The counts are compared first, which keeps i within moves_ below. Plays is not compared because
// it follows from kind, duration and motion, which are.
bool TFlight::Matches(const TCameraActionList& actions) const {
  if (size_t(actions.Count()) != moves_.size()) return false;
  if (actions.StartPose.has_value() != startPose_.has_value()) return false;
  if (startPose_ && !SameBytes(&*startPose_, &*actions.StartPose, sizeof(TCameraPos))) return false;
  size_t i = 0;
  for (const TCameraAction& a : actions) {
    const TMove& m = moves_[i++];
    if (a.Time != m.Time || a.Duration != m.Duration || a.Motion != m.Motion || a.ActionKind != m.Kind ||
        !SameBytes(&a.StartPos, &m.Chained, sizeof(TCameraPos)) || !SameBytes(&a.Params, &m.Params, sizeof(TCameraActionParam)))
      return false;
  }
  return true;
}

bool TFlight::SameActionMove(int action, const TFlight& other, int otherAction) const {
  if (action < 0 || size_t(action) >= moves_.size() || otherAction < 0 || size_t(otherAction) >= other.moves_.size())
    return false;
  const TMove& a = moves_[size_t(action)];
  const TMove& b = other.moves_[size_t(otherAction)];
  if (a.Time != b.Time || a.Duration != b.Duration || a.Motion != b.Motion || a.Kind != b.Kind || a.Plays != b.Plays ||
      (a.Curve < 0) != (b.Curve < 0) || !SameBytes(&a.Chained, &b.Chained, sizeof(TCameraPos)) ||
      !SameBytes(&a.Params, &b.Params, sizeof(TCameraActionParam)))
    return false;
  // Equal actions can still have different curves, since a smooth curve depends on its neighbours
  // in the list. The contents are compared and not the Curve indices, which shift with the number
  // of smooth moves earlier in each list.
  return a.Curve < 0 || SameBytes(&curves_[size_t(a.Curve)], &other.curves_[size_t(b.Curve)], sizeof(TCurve));
}
