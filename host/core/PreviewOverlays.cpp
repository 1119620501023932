#include "core/PreviewOverlays.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace skylance {

namespace {

// One count for every set of overlays: a revision names one state of one
// set, so that a drawing keyed by it cannot take another's for its own.
uint64_t NextRevision() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

bool IsFinite(const TD3DVectorCamera& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Read unit by unit: the record is packed, its members need not be aligned.
QString LabelText(const TPreviewShape& shape) {
  QString text;
  for (size_t i = 0; i < std::size(shape.Label) && shape.Label[i] != 0; ++i) text += QChar(char16_t(shape.Label[i]));
  return text;
}

// The shape's points as polylines of finite points only; the label goes with
// the last piece, which ends where the shape ends.
void AddShape(const TevPreviewOverlay& record, const TPreviewShape& shape, std::vector<OverlayShape>& out) {
  OverlayShape look;
  look.Color = shape.Color & 0xFFFFFFu;
  look.Style = shape.Style <= plsDotted ? TPreviewLineStyle(shape.Style) : plsSolid;
  look.Width = std::max<int>(1, shape.Width);
  OverlayShape piece = look;
  auto flush = [&] {
    if (!piece.Points.empty()) out.push_back(std::move(piece));
    piece = look;
  };
  for (uint32_t i = shape.FirstPoint; i < shape.FirstPoint + shape.PointCount; ++i) {
    if (!IsFinite(record.Points[i])) {
      flush();
      continue;
    }
    piece.Points.push_back(record.Points[i]);
    if (record.PointTimes) piece.Times.push_back(record.PointTimes[i]);
  }
  flush();
  if (!out.empty() && shape.PointCount > 0 && IsFinite(record.Points[shape.FirstPoint + shape.PointCount - 1]))
    out.back().Label = LabelText(shape);
}

}  // namespace

bool PreviewOverlays::Take(const TevPreviewOverlay& record) {
  if (record.ShapeCount > MaxShapes || record.PointCount > MaxPoints) return false;
  if ((record.ShapeCount > 0 && !record.Shapes) || (record.PointCount > 0 && !record.Points)) return false;
  OverlaySet set;
  set.Key = record.Key;
  set.HideBeforeNow = (record.Flags & pofHideBeforeNow) != 0;
  for (uint32_t s = 0; s < record.ShapeCount; ++s) {
    const TPreviewShape& shape = record.Shapes[s];
    if (uint64_t(shape.FirstPoint) + shape.PointCount > record.PointCount) continue;
    AddShape(record, shape, set.Shapes);
  }
  auto same = std::find_if(sets_.begin(), sets_.end(), [&](const OverlaySet& s) { return s.Key == record.Key; });
  if (set.Shapes.empty()) {
    if (same == sets_.end()) return true;
    sets_.erase(same);
  } else if (same == sets_.end()) {
    sets_.push_back(std::move(set));
  } else {
    *same = std::move(set);
  }
  revision_ = NextRevision();
  return true;
}

void PreviewOverlays::Clear() {
  if (sets_.empty()) return;
  sets_.clear();
  revision_ = NextRevision();
}

bool PreviewOverlays::HidesBeforeNow() const {
  return std::any_of(sets_.begin(), sets_.end(), [](const OverlaySet& s) { return s.HideBeforeNow; });
}

}  // namespace skylance
