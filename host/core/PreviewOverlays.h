#pragma once
// The shapes plug-ins hand the 3D preview (evSetPreviewOverlay), copied out
// of their messages: one set per sender's key, in the order the keys came.

#include <QString>
#include <cstdint>
#include <vector>

#include "host/ComBase.h"
#include "host/Scene3DInterfaces.h"

namespace skylance {

struct OverlayShape {
  std::vector<TD3DVectorCamera> Points;  // all finite; one point is a dot
  std::vector<int32_t> Times;            // one per point, or empty
  TColor Color = 0;                      // red in the low byte, top byte cleared
  TPreviewLineStyle Style = plsSolid;
  int Width = 1;                         // pixels
  QString Label;
};

struct OverlaySet {
  TGUID Key;
  bool HideBeforeNow = false;
  std::vector<OverlayShape> Shapes;
};

class PreviewOverlays {
 public:
  // More than these in one message and the message is refused as a whole.
  static constexpr uint32_t MaxShapes = 1u << 20;
  static constexpr uint32_t MaxPoints = 1u << 22;

  // The set of the record's key replaced by the record's shapes, or
  // forgotten when it has none. A shape that reaches past the points is left
  // out; a point that is not finite breaks its polyline in two. False, and
  // nothing changes, for a record that cannot be read (counts beyond the
  // limits, a null array for a non-zero count).
  bool Take(const TevPreviewOverlay& record);
  void Clear();

  const std::vector<OverlaySet>& Sets() const { return sets_; }
  // New at every change, and never the same for two sets of overlays:
  // what the preview keys its still picture and its path by.
  uint64_t Revision() const { return revision_; }
  // Whether any set hides what lies before the editor's time.
  bool HidesBeforeNow() const;

 private:
  std::vector<OverlaySet> sets_;
  uint64_t revision_ = 0;
};

}  // namespace skylance
