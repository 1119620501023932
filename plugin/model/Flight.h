#pragma once
// The flight a scenario makes: for every moment of the time line, the pose
// playback holds there. The one pose function of the plug-in: playback, the
// plan's paths and anything else that shows the flight ask it.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/CameraActions.h"

// What the time line meets at a moment.
struct TFlightPlace {
  enum Kind : uint8_t {
    None,     // nothing is shown: before every action, no start pose
    Start,    // before every action, at the scenario's start pose
    Playing,  // inside the playing action `Action`
    Holding,  // in a gap, at the end pose of `Action`, the last that ended
  };
  Kind What = None;
  int Action = -1;       // index in the list; -1 for None and Start
  int64_t Begin = 0;     // the stretch of the time line with this place:
  int64_t End = 0;       // Begin <= time < End (INT64_MIN / INT64_MAX at the ends)
  friend bool operator==(const TFlightPlace&, const TFlightPlace&) = default;
};

// One action as the flight plays it.
struct TFlightSpan {
  int Action = -1;    // index in the list
  int64_t Begin = 0;  // it plays from Begin up to, not including, End
  int64_t End = 0;
};

class TFlight {  // derived once from the list; rebuild it when the list changes
 public:
  TFlight() = default;
  explicit TFlight(const TCameraActionList& actions);

  // The pose playback holds at `time` as it flies it: inside a playing action
  // that action's pose, in a gap the end pose of the last action that ended
  // before, before the first action the start pose when set; nullopt where
  // playback would send nothing. O(log n).
  std::optional<TCameraPos> PoseAt(int32_t time) const;

  // Where the time line stands at `time`, with the stretch it shares. O(log n).
  TFlightPlace PlaceAt(int32_t time) const;

  // The action playing at `time` (the last in list order among those whose
  // span holds it), or -1.
  int PlayingAt(int32_t time) const;

  // Every action whose span holds `time`, in list order.
  std::vector<int> PlayingActions(int32_t time) const;

  // The spans of the actions that play, in list order. A smooth action's span
  // ends where the next action that plays starts, when that comes first.
  const std::vector<TFlightSpan>& Spans() const { return spans_; }
  // The span of the action at list index `action`; nullopt when it never plays.
  std::optional<TFlightSpan> SpanOf(int action) const;

  // The stretch of list action `action` by its own time and duration, from
  // its start to its end, whether or not a later action cuts it short (what
  // the plan draws of it); nullopt when it never plays.
  std::optional<TFlightSpan> ActionStretch(int action) const;

  // The pose of list action `action` at `time` by its own motion, inside its
  // span or not (clamped to its start and end); nullopt when it never plays
  // or the pose is not finite. What the plan draws as the action's path.
  std::optional<TCameraPos> ActionPoseAt(int action, int32_t time) const;

  // The speed (per second, for each of the six coordinates) at `time` of list
  // action `action` by its own motion; zero when it does not play.
  TCameraPos ActionSpeedAt(int action, int32_t time) const;

  // True while the list still holds what this flight was derived from: the
  // same actions' times, durations, motions, kinds, start and end poses, and
  // the same scenario start pose.
  bool Matches(const TCameraActionList& actions) const;

  // Whether list action `action` moves here exactly as list action
  // `otherAction` moves in `other`: the same time, duration, motion, kind,
  // poses and, for a smooth move, the same curve, bit for bit; so its
  // ActionPoseAt and ActionSpeedAt give the same answers. What a drawing of
  // one action's path is told by. False for an index outside either list.
  bool SameActionMove(int action, const TFlight& other, int otherAction) const;

 private:
  // One action as derived: what of it the flight depends on, kept small, as
  // Matches reads them all at every playback step.
  struct TMove {
    int32_t Time = 0;
    int32_t Duration = 0;
    TCameraMotion Motion = cmLinear;
    TCameraActionKind Kind = akSetPos;
    bool Plays = false;
    int32_t Curve = -1;    // index in curves_ for a smooth move
    TCameraPos Chained{};  // StartPos as the list chained it
    TCameraActionParam Params{};
  };
  // A smooth move's cubic per coordinate: where it starts (the chained start
  // pose, or the pose it takes over from), where it ends, and its speeds there.
  struct TCurve {
    double S[6]{}, E[6]{}, M0[6]{}, M1[6]{};
  };
  // A stretch of the time line from Begin to the next piece's Begin.
  struct TPiece {
    int64_t Begin = 0;
    int Playing = -1;  // list index or -1
    int Held = -1;     // list index of the last ended action, or -1
  };

  void DeriveSmooth(int index);
  void BuildPieces();
  std::optional<TCameraPos> MovePose(int index, int32_t time) const;
  void MoveSpeed(int index, int32_t time, double speed[]) const;  // six of them
  const TPiece* PieceAt(int32_t time) const;

  std::vector<TMove> moves_;
  std::vector<TCurve> curves_;
  std::vector<int> spanOf_;  // list index -> index in spans_, or -1
  std::vector<TFlightSpan> spans_;
  std::vector<TPiece> pieces_;
  std::optional<TCameraPos> startPose_;
};

// Whether an action takes part in the flight: a set-position action of some
// duration with one of the five motions.
bool ActionPlays(const TCameraAction& action);
