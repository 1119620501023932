#pragma once
// TCameraStartMark: the scenario's start pose on the plan, when it has one: a
// camera mark numbered "0" with its view direction, where the first action's
// path begins. It only shows the pose: it is not selected, dragged or turned
// (the start pose is taken from the preview's camera).

#include "canvas/ExtControlCanvas.h"
#include "model/CameraActions.h"

#include <optional>

class TCameraMoveLook;

class TCameraStartMark : public TExtControlCanvasItem {
 public:
  // Level 4, drawn always, not selectable.
  explicit TCameraStartMark(TItemsCanvas* canvas);

  // Stage 1: the view direction and the caption "0"; stage 2: the mark.
  void Draw(QPainter& canvas, uint8_t stage) override;
  // Bounds: the point of the pose on the ground.
  void UpdateBounds() override;

  // Whether all the mark draws at this paint lies within `keep` (pixels of
  // the frame): its view direction is walked from where it enters the frame.
  bool DrawsWithin(const QRect& keep);

  // The start pose shown; nothing draws nothing. Reports a change when it differs.
  void SetPose(const std::optional<TCameraPos>& pose);
  const std::optional<TCameraPos>& Pose() const { return FPose; }

 private:
  std::optional<TCameraPos> FPose;
  TCameraMoveLook* FMoveLook = nullptr;  // the owner's look, when it is a camera path canvas
};
