#pragma once
// TCameraMove: one camera action on the plan. A camera mark at the action's
// end position with its view direction, its 60-degree view cone, a dashed
// path back to where the move starts and the numbered caption. Dragging the
// mark moves the end position over the ground, turning it with the selection
// frame turns the view about the position; both write straight into the
// action (heights never change) and tell the host that the project changed.

#include "canvas/ExtControlCanvas.h"
#include "model/CameraActions.h"
#include "canvas/PixelDrawing.h"
#include "siteviews/PlaceMath.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TCameraMoveLook;
enum class TMoveTone : uint8_t;
class TFlight;

// What one camera path item draws at a paint, in pixels of the frame.
struct TCameraMovePixels {
  bool Path = false;  // the path, direction, cone and caption
  bool Mark = false;
  TPoint P;           // the end position
  // The path back from P to where the move starts: P first. Two points for
  // a straight path, the curve the camera flies for a smooth one.
  std::vector<TPoint> PathPoints;
  // A short line across the path at each whole second of the action.
  std::vector<std::pair<TPoint, TPoint>> Ticks;
  bool HasDirection = false;
  TPoint Direction;
  TPoint Cone[2];
  TRect Box;          // the frame with its clipping margin
  QString Caption;
};

class TCameraMove : public TExtControlCanvasItem {
 public:
  // Level 4, selectable, always drawn, with the selection frame.
  explicit TCameraMove(TItemsCanvas* canvas);

  // The box of its path, ticks, direction, cone, caption, mark and ring,
  // within the frame's clipping margin.
  std::optional<TRect> DrawnPixelBounds() override;
  // The same as bands along its lines, the caption, and the mark with its ring.
  bool DrawnPixelParts(const TRect& frame, std::vector<TRect>& parts) override;
  // Stage 1 (unselected) or 2 (selected): path, direction, cone and caption;
  // stage 2: the mark.
  void Draw(QPainter& canvas, uint8_t stage) override;
  // Within 7 pixels of the end position.
  bool ContainsPoint(TPointF p) override;
  // The 15-pixel square around the end position touches the pixel region.
  bool IntersectsRegion(const TRectF& region, const TRect& pixelRegion) override;
  // Bounds: the point at Position; RotateAngle: the view direction.
  void UpdateBounds() override;
  // Writes the end position and the target of the drag step into the action.
  void DoMoving() override;
  // The move cursor and the hint "Позиция n: caption".
  void DoMouseOver() override;
  // Writes the turned target into the action; the position stays.
  void DoRotating() override;

  // Shows `action` as the `index`-th of the scenario: position, ground
  // distance and direction from its end pose. Reports a change when the
  // action, the index or anything of the action the item draws differs from
  // what the last call bound.
  void Bind(TCameraAction* action, int32_t index);
  // The flight the path is drawn from, with the action's index in it (null:
  // a straight path from the start, without ticks). Reports a change when
  // the action moves otherwise in it than in the flight set before: its
  // curve also follows its neighbours. Set at every refresh, drags included.
  void SetFlight(std::shared_ptr<const TFlight> flight, int32_t index);
  // The caption of the action still playing when this one starts, when one
  // does: the caption says so. Reports a change when it differs.
  void SetOverlap(const std::optional<QString>& otherCaption);
  const std::optional<QString>& Overlap() const { return FOverlap; }

  TCameraAction* Data() const { return FData; }
  TPointF Position() const { return FPosition; }
  float Length() const { return FLength; }
  float RotateValue() const { return FRotate; }
  int32_t Index() const { return FIndex; }

  // The colour of the whole drawing: the highlight colour when selected,
  // otherwise yellow moved 30 % towards the canvas colour.
  TColor DrawColor() const;
  // The caption drawn under the mark: "n. caption", and what it overlaps.
  QString CaptionText() const;

  // Where the item draws at this paint, its drag preview included; the
  // mark's alone without `withPath`.
  TCameraMovePixels PaintPixels(bool withPath = true);
  // Whether all the item draws at this paint lies within `keep` (pixels of
  // the frame): a path walked from where it enters the frame, a cut cone
  // and a caption kept inside the frame are placed by the frame's edges.
  bool DrawsWithin(const QRect& keep);
  // The path, direction, cone and caption, and the mark, of `pixels` in the
  // item's colour for this paint.
  void DrawPathPixels(QPainter& canvas, const TCameraMovePixels& pixels);
  void DrawMarkPixels(QPainter& canvas, const TCameraMovePixels& pixels);
  // The ring around the mark of an action that plays at the editor's time.
  void DrawPlayingRing(QPainter& canvas, const TCameraMovePixels& pixels);

  // The hint: "Позиция n: caption".
  QString HintText() const;

 protected:
  TCameraAction* FData = nullptr;
  TPointF FPosition;
  float FLength = 0;
  float FRotate = 0;
  int32_t FIndex = 0;
  // The pose a drag starts from: the one bound, or the one the last drop or
  // turn left. The target keeps its offset from it exactly.
  TCameraAnchor FAnchor;

 private:
  // The action's fields as the last Bind found them, all but its identity.
  struct TBoundAction {
    QString Caption;
    TCameraPos StartPos{};
    int32_t Time = 0;
    int32_t Duration = 0;
    TCameraMotion Motion = cmLinear;
    TCameraActionKind ActionKind = akSetPos;
    TCameraActionParam Params{};
  };
  static TBoundAction BoundFieldsOf(const TCameraAction& action);
  static bool SameBoundFields(const TBoundAction& a, const TBoundAction& b);
  TBoundAction FBound;
  std::shared_ptr<const TFlight> FFlight;
  int32_t FFlightIndex = -1;
  std::optional<QString> FOverlap;
  // The path from the flight into `pixels`: the curve of a smooth move, the
  // ticks of every move that plays; false when the flight has none for it.
  bool FlightPathPixels(TCameraMovePixels& pixels);
  // Writes `pose` into the action and tells the project, only when the
  // plan's part of the end pose really changed.
  // turned: the mark was turned rather than moved (the undo step's name).
  void WriteEndPose(const TCameraPos& pose, bool turned);
  // After a drop (no preview left) the written pose is where the next drag starts.
  void KeepAnchorAfterDrop();
  // Position including the drag preview, in world units.
  TPointF DrawPosition() const;
  // The colour resolved by the canvas for this paint.
  TColor PaintColor() const;
  void DrawCaption(QPainter& canvas, TPoint p, const QString& text, const QColor& color);
  // CaptionText, made again only when the index or the caption changed.
  const QString& PaintCaption();
  // The canvas's picture of the caption, kept by the item while the text,
  // the selection and the canvas's pictures of captions stay the same (a
  // look-up by text costs more than the copy of the picture).
  const TPixelSprite& CaptionSprite(const QString& text, TMoveTone tone);
  // Selected, plain, or lighter for a quiet mark among many.
  TMoveTone Tone() const;
  void SendProjectChanged();

  TCameraMoveLook* FMoveLook = nullptr;  // the owner's look, when it is a camera path canvas
  int32_t FCaptionIndex = -1;
  QString FCaptionSource;
  std::optional<QString> FCaptionOverlap;
  QString FCaptionText;
  struct TCaptionSprite {
    TPixelSprite Image;
    uint64_t Generation = 0;  // none: canvases give out generations from 1
    QString Text;
  };
  TCaptionSprite FCaptionSprite;
};

// The item as a camera path item, or null. Asked of every item at every
// paint: the item's own class and the products' are told by type alone, other
// classes go through the full cast.
TCameraMove* AsCameraMove(TItemsCanvasItem* item);
