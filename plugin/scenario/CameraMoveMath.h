#pragma once
// The arithmetic of the camera path on the plan as plain functions over
// values: the ground pose of an action, the end pose written by a drag or a
// turn, the texts of a mark, and the clipping that keeps the drawing of far
// or absurd poses cheap.

#include "model/CameraActions.h"
#include "utils/Colors.h"
#include "siteviews/PlaceMath.h"
#include "utils/Geometry.h"

#include <QString>

#include <cstdint>
#include <optional>

// Radius in pixels within which a click hits a mark; also the half side of
// its selection square.
constexpr int32_t CameraMoveHitRadius = 7;
// Radius in pixels of the ring around the mark of a playing action.
constexpr int32_t CameraMovePlayingRingRadius = 12;
// Length of the view direction in pixels.
constexpr double CameraMoveDirectionPixels = 300;
// Half the view cone: the 32-bit value of pi / 6.
constexpr double CameraMoveConeHalfAngle = 0.5235988;
// Characters of a caption drawn on the plan at most; the rest is never visible.
constexpr qsizetype CameraMoveCaptionMaxChars = 200;
// Characters of the other action's caption that a mark's overlap note names at most.
constexpr qsizetype CameraMoveOverlapMaxChars = 24;
// Characters of a caption shown in the hint at most.
constexpr qsizetype CameraMoveHintMaxChars = 1000;

// The raw end pose of an action (Params read as asSetPos, whatever the kind).
TCameraPos ActionEndPose(const TCameraAction& action);

// An action as its mark shows it: ground position (x, z) of the end pose,
// ground distance to the target and the direction to it. A target straight
// above or below the position (or anything not finite) gives length 0 and
// direction 0, so the mark can still be drawn, dragged and turned.
struct TCameraMoveGround {
  TPointF Position;
  float Length = 0;
  float Rotate = 0;
};
TCameraMoveGround CameraMoveGround(const TCameraPos& end);

// The end pose after a drag step from `anchor` (the pose the mark was bound
// to): the position goes to `position` + `offset`, the target by
// DraggedCameraTarget (keeping its offset exactly unless `angle` turned it).
// Heights stay. Only finite values are written: a position that would not be
// finite leaves the pose as it was, a target that would not be finite goes
// onto the position.
TCameraPos MovedEndPose(const TCameraPos& pose, const TCameraAnchor& anchor, TPointF position, TPointF offset,
                        float length, double angle);

// The end pose after a turn step: only the target moves, as above.
TCameraPos TurnedEndPose(const TCameraPos& pose, const TCameraAnchor& anchor, TPointF position, TPointF offset,
                         float length, double angle);

// The ground part of an end pose, bit for bit: only the plan's values count.
bool SameGroundPose(const TCameraPos& a, const TCameraPos& b);

// At most `maxChars` characters of `text` (never splitting a surrogate pair),
// with "…" when something was cut.
QString LimitedText(const QString& text, qsizetype maxChars);

// "n. caption" with n = index + 1: the mark's caption.
QString CameraMoveCaption(int32_t index, const QString& caption);
// What the caption of a mark adds when its action starts while the action
// of `otherCaption` still plays: "(перекрывает «other»)" in the
// current language.
QString CameraMoveOverlapNote(const QString& otherCaption);
// "Позиция n: caption": the mark's hint, its first word in the current language.
QString CameraMoveHint(int32_t index, const QString& caption);
// The hint's second line: the heights above the ground of the camera and of
// the point it looks at, metres with one decimal in the user's separator:
// "Высота: камера 12,5 м, цель 0,0 м". Values that are no number read "?".
QString CameraMoveHeightsHint(double cameraHeight, double targetHeight);
// Metres (or metres a second) with one decimal in the user's separator, as
// the hint and the list show heights: "12,5", "0,0"; no number reads "?".
QString MetresText(double metres);

// How far a camera mark reaches around its point, in pixels.
constexpr int32_t CameraMarkReachPixels = 8;

// Where a caption `length` pixels long starts along one axis of a view `view`
// pixels long, placed at `wanted` for its mark at `mark`. While any of the mark
// shows the caption is moved into the view, so that a mark by an edge keeps its
// caption whole (one longer than the view starts at the view's start); a mark
// off the view takes its caption with it.
int64_t CaptionStartWithin(int64_t wanted, int64_t mark, int64_t length, int64_t view);

// The part of segment A-B inside `box` (normalized, in pixels), computed in
// doubles and rounded; nothing when the segment misses the box.
struct TPixelSegment {
  TPoint A;
  TPoint B;
};
std::optional<TPixelSegment> ClipSegment(TPoint a, TPoint b, const TRect& box);

// The colour of a mark and its drawing: the highlight colour (as RGB) when
// selected, otherwise yellow moved 30 % towards the canvas colour (as RGB).
TColor CameraMoveColor(bool selected, TColor canvasColor);
// The lighter colour of a quiet mark among many: yellow moved 65 % towards
// the canvas colour.
TColor CameraMoveFadedColor(TColor canvasColor);
// A quiet mark's caption: the plain caption colour moved half way to its halo.
TColor CameraMoveFadedCaptionColor(TColor captionColor, TColor haloColor);
