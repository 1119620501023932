#pragma once
// TPlaceCamera: the camera of the host's 3D view on the site plan: a mark at
// its ground position, the view direction, a 60-degree view cone and its
// description. Dragging it moves the host's camera over the ground, turning
// it with the selection frame turns the camera about its position; both send
// the pose to the host at each step and keep both heights.

#include "canvas/ExtControlCanvas.h"
#include "host/Scene3DInterfaces.h"
#include "siteviews/PlaceMath.h"

#include <QSize>

#include <cstdint>
#include <optional>

class TPlaceCamera : public TExtControlCanvasItem {
 public:
  // Level 4, selectable, always drawn, with the selection frame.
  explicit TPlaceCamera(TItemsCanvas* canvas);

  // Stage 1 (unselected) or 2 (selected): the cone and the description;
  // stage 2: the mark.
  void Draw(QPainter& canvas, uint8_t stage) override;
  // The cone's ends, the mark and the description (as big as it was last drawn).
  std::optional<TRect> DrawnPixelBounds() override;
  // The same as bands along the cone's lines, the mark and the description.
  bool DrawnPixelParts(const TRect& frame, std::vector<TRect>& parts) override;
  // Within 7 pixels of the camera's ground position.
  bool ContainsPoint(TPointF p) override;
  // The 15-pixel square around the camera touches the pixel region.
  bool IntersectsRegion(const TRectF& region, const TRect& pixelRegion) override;
  // Bounds: the point at Position; RotateAngle: the view direction.
  void UpdateBounds() override;
  // Moves position and target together over the ground and sends the pose.
  void DoMoving() override;
  // The move cursor and the camera's hint.
  void DoMouseOver() override;
  // Turns the target about the position and sends the pose.
  void DoRotating() override;

  // Fills the item from a camera pose as the host gave it: ground position,
  // distance and direction to the target.
  void SetPose(const TCamera& pose);

  const TCamera& Data() const { return FData; }
  TPointF Position() const { return FPosition; }
  void SetPosition(TPointF value) { Assign(FPosition, value); }
  float Length() const { return FLength; }
  void SetLength(float value) { Assign(FLength, value); }
  float Rotate() const { return FRotate; }
  void SetRotate(float value) { Assign(FRotate, value); }
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t value) { Assign(FIndex, value); }
  bool Current() const { return FCurrent; }
  void SetCurrent(bool value) { Assign(FCurrent, value); }

  // The colour of the whole drawing: the highlight colour when selected,
  // otherwise red moved 30 % towards the canvas colour.
  TColor DrawColor() const;

 protected:
  TCamera FData{};
  TPointF FPosition;
  float FLength = 0;
  float FRotate = 0;
  int32_t FIndex = 0;
  bool FCurrent = false;
  // The pose a drag starts from: the one the host gave, or the one the last
  // drop or turn left. The target keeps its offset from it exactly.
  TCameraAnchor FAnchor;

 private:
  // The pixels of the view's lines: from the camera to the end of the view
  // direction and of the cone's two sides; none when they are not drawn.
  struct TViewPixels {
    TPoint Camera;
    bool Lines = false;
    TPoint Ahead, Left, Right;
  };
  std::optional<TViewPixels> ViewPixels();
  // The size of the description as last drawn, in the painter's font.
  QSize FTextSize;
  void DrawView(QPainter& canvas);
  void DrawMark(QPainter& canvas);
  // Puts position (with the drag preview) and target into FData; sends the
  // pose to the host only when the plan's part of it changed.
  void SendPose(bool movePosition);
};
