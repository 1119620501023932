/*
 * Turns a camera scenario into lines for the host's 3D preview and sends them as one overlay
 * record. BuildPreviewPath walks the flight's spans, samples poses at the times
 * PreviewPathSampleTimes gives, and has a writer append a dashed track and a camera mark for each
 * span that belongs to an action. The result is flat: shapes refer to runs in a shared point
 * array, and a time array runs parallel to it. TPreviewPathPublisher remembers the last path sent
 * and compares bytes, so an unchanged path is not sent again.
 */
#include "scenario/PreviewPath.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "host/EventsConst.h"
#include "hostaccess/HostAccess.h"
#include "model/Flight.h"

namespace {

bool Contains(const std::vector<const TCameraAction*>& list, const TCameraAction* action) {
  return std::find(list.begin(), list.end(), action) != list.end();
}

struct TShapeLook {
  TColor Color;
  uint8_t Width;
};

// Appends shapes to a path it borrows, which must outlive it. Begin opens a shape at the current
// end of the points, Add extends it, and the caller sets PointCount last; shapes must not
// interleave, since each owns one contiguous run.
class TPathWriter {
 public:
  explicit TPathWriter(TPreviewPath& path) : FPath(path) {}

  void Polyline(const std::vector<std::pair<TD3DVectorCamera, int32_t>>& points, TShapeLook look, uint8_t style) {
    // A single pose between two gaps makes no line, so no shape is opened for it.
    if (points.size() < 2) return;
    TPreviewShape& shape = Begin(look, style);
    for (const auto& [at, time] : points) Add(at, time);
    shape.PointCount = uint32_t(points.size());
  }
  void Mark(const TCameraPos& pose, int32_t time, TShapeLook look, const QString& label) {
    const auto outline = CameraMarkOutline(pose);
    // The label goes on the outline's first shape, the wedge, whose index is noted before any
    // shape is added.
    const size_t labelled = FPath.Shapes.size();
    for (const auto& edges : outline) {
      TPreviewShape& shape = Begin(look, plsSolid);
      for (const TD3DVectorCamera& at : edges) Add(at, time);
      shape.PointCount = uint32_t(edges.size());
    }
    // Unit by unit: the record is packed, its members need not be aligned.
    TPreviewShape& first = FPath.Shapes[labelled];
    // A longer label is cut to the array, and one that fills it has no terminating zero. The rest
    // stays zero from Begin.
    const qsizetype units = std::min<qsizetype>(label.size(), qsizetype(std::size(first.Label)));
    for (qsizetype i = 0; i < units; ++i) first.Label[i] = label.utf16()[i];
    // Begin may reallocate the shapes, so `first` must not be used from here on.
    TPreviewShape& view = Begin({look.Color, 1}, plsDotted);
    Add(pose.pxyz, time);
    Add(pose.txyz, time);
    view.PointCount = 2;
  }

 private:
  TPreviewShape& Begin(TShapeLook look, uint8_t style) {
    TPreviewShape shape{};
    shape.FirstPoint = uint32_t(FPath.Points.size());
    shape.Color = look.Color;
    shape.Style = style;
    shape.Width = look.Width;
    FPath.Shapes.push_back(shape);
    return FPath.Shapes.back();
  }
  // Points and times grow together, so one index serves both. Shapes are untouched, which keeps a
  // reference from Begin valid while points are added.
  void Add(const TD3DVectorCamera& at, int32_t time) {
    FPath.Points.push_back(at);
    FPath.Times.push_back(time);
  }
  TPreviewPath& FPath;
};

}  // namespace

std::vector<std::vector<TD3DVectorCamera>> CameraMarkOutline(const TCameraPos& pose) {
  struct V {
    double x, y, z;
    V operator+(const V& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V operator*(double k) const { return {x * k, y * k, z * k}; }
    double Length() const { return std::sqrt(x * x + y * y + z * z); }
  };
  auto cross = [](const V& a, const V& b) { return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
  const V at{pose.pxyz.x, pose.pxyz.y, pose.pxyz.z};
  V forward = V{pose.txyz.x, pose.txyz.y, pose.txyz.z} + at * -1;
  const double distance = forward.Length();
  // A target on top of the position, or a distance that is not finite, gives no direction; the
  // mark then looks along x.
  forward = distance > 1e-6 && std::isfinite(distance) ? forward * (1 / distance) : V{1, 0, 0};
  // Right and up as the preview's own camera has them: y is up.
  V right = cross({0, 1, 0}, forward);
  // Looking straight up or down makes the cross product vanish, so x serves as right. Looking
  // down, forward (0,-1,0) and right (1,0,0) give up (0,0,1).
  right = right.Length() > 1e-9 ? right * (1 / right.Length()) : V{1, 0, 0};
  const V up = cross(forward, right);
  const TCameraMarkSize& m = CameraMarkSize;
  auto point = [&](double along, double across, double high) {
    const V p = at + forward * along + right * across + up * high;
    return TD3DVectorCamera{float(p.x), float(p.y), float(p.z)};
  };
  // The corners of a rectangle across the view, counted round.
  auto corners = [&](double along, double halfWidth, double halfHeight) {
    return std::array<TD3DVectorCamera, 4>{point(along, -halfWidth, halfHeight), point(along, halfWidth, halfHeight),
                                           point(along, halfWidth, -halfHeight), point(along, -halfWidth, -halfHeight)};
  };
  const auto front = corners(0, m.BodyHalfWidth, m.BodyHalfHeight);
  const auto back = corners(-m.BodyLength, m.BodyHalfWidth, m.BodyHalfHeight);
  const auto rim = corners(m.WedgeLength, m.WedgeHalfWidth, m.WedgeHalfHeight);
  const TD3DVectorCamera eye = pose.pxyz;
  return {
      // The wedge: its top and bottom faces, from the position round to it.
      {eye, rim[0], rim[1], eye, rim[2], rim[3], eye},
      {rim[1], rim[2]},
      {rim[3], rim[0]},
      // The body: its front and back faces in one line, then the edges between them.
      {front[0], front[1], front[2], front[3], front[0], back[0], back[1], back[2], back[3], back[0]},
      {front[1], back[1]},
      {front[2], back[2]},
      {front[3], back[3]},
  };
}

// Compares bit patterns, not values: 0.0 and -0.0 differ, identical NaNs match. Begin zeroes each
// shape first, so unused label units compare equal.
bool TPreviewPath::operator==(const TPreviewPath& other) const {
  auto sameBytes = [](const auto& a, const auto& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
  };
  return HideBeforeNow == other.HideBeforeNow && sameBytes(Shapes, other.Shapes) && sameBytes(Points, other.Points) &&
         sameBytes(Times, other.Times);
}

// Times from begin to end, both included, strictly rising; empty when the clamped span has no
// length. Division rounds the offset down, so short spans repeat times and the repeats are
// dropped: four steps over 0 to 2 give 0, 0, 1, 1, 2 and leave 0, 1, 2.
std::vector<int32_t> PreviewPathSampleTimes(TCameraMotion motion, int64_t begin, int64_t end) {
  begin = std::clamp<int64_t>(begin, INT32_MIN, INT32_MAX);
  end = std::clamp<int64_t>(end, INT32_MIN, INT32_MAX);
  if (end <= begin) return {};
  const int steps = motion == cmLinear ? 1 : motion == cmSmooth ? PreviewCurveSteps : PreviewEasedSteps;
  std::vector<int32_t> times;
  for (int k = 0; k <= steps; ++k) {
    const auto t = int32_t(begin + (end - begin) * k / steps);
    if (times.empty() || times.back() != t) times.push_back(t);
  }
  return times;
}

TPreviewPath BuildPreviewPath(const TCameraActionList& actions, const TFlight& flight,
                              const std::vector<const TCameraAction*>& selected,
                              const std::vector<const TCameraAction*>& playing, const TPreviewPathLook& look) {
  TPreviewPath path;
  path.HideBeforeNow = !playing.empty();
  TPathWriter writer(path);
  // The start pose numbered 0, as the plan numbers it.
  if (actions.StartPose && !actions.IsEmpty())
    writer.Mark(*actions.StartPose, actions.Items(0)->Time, {look.Path, 1}, QStringLiteral("0"));
  std::vector<std::pair<TD3DVectorCamera, int32_t>> flown;
  for (const TFlightSpan& span : flight.Spans()) {
    // Spans without a valid action index draw nothing.
    if (span.Action < 0 || span.Action >= actions.Count()) continue;
    const TCameraAction* action = actions.Items(span.Action);
    const bool plays = Contains(playing, action);
    // Playing wins over selected when an action is both, and only playing doubles the width.
    const TShapeLook shapeLook{plays ? look.Playing : Contains(selected, action) ? look.Selected : look.Path,
                               uint8_t(plays ? 2 : 1)};
    // The flight as playback flies it; where it has no pose the line breaks.
    flown.clear();
    for (const int32_t t : PreviewPathSampleTimes(action->Motion, span.Begin, span.End)) {
      if (const std::optional<TCameraPos> pose = flight.PoseAt(t)) {
        flown.emplace_back(pose->pxyz, t);
      } else {
        writer.Polyline(flown, shapeLook, plsDashed);
        flown.clear();
      }
    }
    writer.Polyline(flown, shapeLook, plsDashed);
    // The mark shows the action's own stored pose, not the flight's pose at the span's end, so it
    // appears even where the flight has none. Its label counts from 1: index 0 reads "1".
    TCameraPos end;
    std::memcpy(&end, &action->Params, sizeof end);
    writer.Mark(end, int32_t(std::clamp<int64_t>(span.End, INT32_MIN, INT32_MAX)), shapeLook,
                QString::number(span.Action + 1));
  }
  return path;
}

void TPreviewPathPublisher::Publish(const TPreviewPath& path) {
  if (FSent && *FSent == path) return;
  ComPtr<IEventManager> events = HostEventManager();
  // FSent stays as it was without an event manager, so a later call with the same path tries
  // again.
  if (!events) return;
  // The record only points into `path`, which must stay unchanged during Send.
  TevPreviewOverlay record{PreviewPathKey,
                           uint32_t(path.Shapes.size()),
                           uint32_t(path.Points.size()),
                           path.HideBeforeNow ? pofHideBeforeNow : 0u,
                           0,
                           path.Shapes.data(),
                           path.Points.data(),
                           path.Times.data()};
  events->Send(evSetPreviewOverlay, &record);
  FSent = path;
}

// Goes through the same comparison: a second Clear sends nothing, but a first one sends an empty
// path even if none was sent before.
void TPreviewPathPublisher::Clear() { Publish(TPreviewPath{}); }
