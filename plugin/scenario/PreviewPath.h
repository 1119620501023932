#pragma once
// The scenario's camera path drawn in the host's 3D preview: the flight as
// playback flies it, each action's end pose as a small numbered camera with
// a dotted line to its target, handed to the host as a set of shapes of our
// own key.

#include <cstdint>
#include <optional>
#include <vector>

#include "host/ComBase.h"
#include "host/Scene3DInterfaces.h"
#include "model/CameraActions.h"
#include "utils/Colors.h"

class TFlight;

// The key the plug-in's shapes go under.
constexpr TGUID PreviewPathKey = MakeGuid("{6F2A3C2C-825E-4C37-BDDD-1F248ADEF86B}");

struct TPreviewPathLook {
  TColor Path = 0;      // an action neither selected nor playing
  TColor Selected = 0;  // the selection's colour
  TColor Playing = 0;   // the action playing now
};

// The shapes, points and point times of one set, as the message carries them.
struct TPreviewPath {
  std::vector<TPreviewShape> Shapes;
  std::vector<TD3DVectorCamera> Points;
  std::vector<int32_t> Times;
  bool HideBeforeNow = false;

  bool operator==(const TPreviewPath& other) const;
};

// The times at which an action's flight is sampled over the stretch
// [begin, end] it plays: both ends and, for a motion that bends (smooth) or
// eases along its line, the steps between. A linear move is one segment:
// the host, hiding what lies before the editor's time, cuts a segment in
// proportion to time, which for an eased move would not be where the
// camera is.
std::vector<int32_t> PreviewPathSampleTimes(TCameraMotion motion, int64_t begin, int64_t end);

// Steps of the samples of a move: a curve needs more than an eased line.
inline constexpr int PreviewEasedSteps = 8;
inline constexpr int PreviewCurveSteps = 16;

// A small camera at a pose, in metres of the world: its body, a box behind
// the position, and the wedge of its view, opening from the position towards
// the target 30 degrees to either side. Drawn by the host in its own
// projection, it turns with the preview's view.
struct TCameraMarkSize {
  float BodyLength = 1.8f, BodyHalfWidth = 0.45f, BodyHalfHeight = 0.6f;
  float WedgeLength = 1.6f, WedgeHalfWidth = 0.92f, WedgeHalfHeight = 0.6f;
};
inline constexpr TCameraMarkSize CameraMarkSize;
// The mark's edges as polylines; the first ends at the position, where the
// host puts a label. A target on the position (or not finite) looks along +x,
// as the plan turns such a mark; one straight up or down keeps x to its right.
std::vector<std::vector<TD3DVectorCamera>> CameraMarkOutline(const TCameraPos& pose);

// The path of every action that plays: the flight's poses (TFlight::PoseAt)
// at the sample times of its span, dashed; its end pose as a camera mark
// (CameraMarkOutline) numbered as the plan numbers it, with a dotted line to
// its target; the start pose the scenario sets, when it sets one, as a mark
// numbered 0 with its line.
// Selected actions in the selection's colour, playing ones in the playing
// colour and wider. With `playing` not empty, the set hides what lies
// before the editor's time: the part of the path behind the camera.
TPreviewPath BuildPreviewPath(const TCameraActionList& actions, const TFlight& flight,
                              const std::vector<const TCameraAction*>& selected,
                              const std::vector<const TCameraAction*>& playing, const TPreviewPathLook& look);

// Sends sets under PreviewPathKey, each only when it differs from the last
// one sent: a refresh that changes nothing of the path costs the host nothing.
class TPreviewPathPublisher {
 public:
  void Publish(const TPreviewPath& path);
  // An empty set: the host forgets the path.
  void Clear();

 private:
  std::optional<TPreviewPath> FSent;
};
