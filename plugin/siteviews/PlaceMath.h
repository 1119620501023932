#pragma once
// The arithmetic of the site plan as plain functions over values: colour
// mixing, the firing-angle arrow, the hit radii of products and cameras, the
// host's gates on moving and turning items, and the camera's ground direction.

#include "utils/Colors.h"
#include "utils/Geometry.h"

#include <cstdint>
#include <optional>

// Size of a product mark in pixels; its integer half is the mark's radius, the
// half side of its selection square and the vertical offset of captions.
constexpr int32_t PlaceShellSize = 11;
constexpr int32_t PlaceShellHalf = PlaceShellSize / 2;
// Arrow length for a tilt of 0 degrees (the length grows linearly up to 45).
constexpr int32_t PlaceAngleMinLength = 32;
// Arrow length for a tilt of 45 degrees or more.
constexpr int32_t PlaceAngleMaxLength = 64;
// Radius in pixels within which a click hits the camera mark.
constexpr int32_t PlaceCameraHitRadius = 7;

// Channel by channel: a + round((b - a) / 100 * percent), halves to even,
// limited to 0..255. A and B are plain RGB colours (red in the low byte); the
// top byte of the result is 0.
TColor MixColors(TColor a, TColor b, float percent);

// The contrast of two plain RGB colours as the ratio of their relative
// luminances (sRGB), each plus 0.05: 1 for equal colours, 21 for black on white.
double ContrastRatio(TColor a, TColor b);

// Contrast that small text on the plan needs against what lies behind it.
constexpr double PlaceTextContrast = 4.5;

// A colour for text in `ink` on `background` (plain RGB colours) that reaches
// PlaceTextContrast: `ink` itself when it does, otherwise `ink` mixed in steps
// of 5 % towards black or white (whichever stands out more from the
// background) until it does. The plan's captions and grid numbers keep their
// hue where they can and stay readable in a light and a dark style alike.
TColor ReadableTextColor(TColor ink, TColor background);

// A 64-bit host value as the plan keeps it: beyond the 32-bit range it
// becomes an infinity explicitly rather than by an out-of-range conversion.
float PlanFloat(double value);

// A tilt in whole degrees, rounded halves to even; NaN gives 0.
int32_t TiltDegrees(double tilt);

// Arrow length in pixels for a tilt of `degrees` (sign ignored).
double ArrowLengthPixels(int32_t degrees);

// The firing-angle arrow in world units: from the product at W to Tip, with
// two barbs 10 pixels long that open back towards the product.
struct TPlaceArrow {
  bool Visible = false;
  TPointF Tip;
  TPointF Barb1;
  TPointF Barb2;
};

// The arrow of a product at W (world) with the given tilt and item angle (its
// rotation plus the preview offset) at `zoomX` pixels per unit. Invisible
// for a tilt that rounds to 0 degrees and for anything that is not finite.
TPlaceArrow PlaceArrow(TPointF w, double tilt, double angle, double zoomX);

// The arrow apart from where it stands: the steps from the product to the tip
// and from the tip to each barb, in world units. It depends on the tilt, the
// angle and the zoom only, so a plan of thousands of products can keep it
// between paints. Not drawn for a tilt that rounds to 0 or a zoom of 0 or
// not finite.
struct TPlaceArrowShape {
  bool Drawn = false;
  TPointF ToTip;
  TPointF ToBarb1;
  TPointF ToBarb2;
};
TPlaceArrowShape PlaceArrowShape(double tilt, double angle, double zoomX);

// The arrow of that shape at W; PlaceArrow(w, t, a, z) is
// PlaceArrowAt(w, PlaceArrowShape(t, a, z)).
TPlaceArrow PlaceArrowAt(TPointF w, const TPlaceArrowShape& shape);

// P lies within `pixels` pixels of C at `zoomX` pixels per unit: |P - C| <=
// pixels / zoomX. Nothing that is not finite is hit.
bool WithinPixelRadius(TPointF c, TPointF p, double pixels, double zoomX);

// The square from -half to +half pixels around `center` touches `region`
// (both normalized; touching counts).
bool PixelSquareTouches(TPoint center, int32_t half, const TRect& region);

// Whether a drag step of the shells canvas is carried out. While the editor
// plays, a move needs the edit mode and no refusal from the host; otherwise a
// move is always allowed.
bool MoveGateOpen(bool playing, bool editModeActive, bool refused);

// Why the move gate is shut, for the user: mrNone while it is open.
enum TMoveRefusal { mrNone, mrNeedsEditMode, mrRefusedByHost };
TMoveRefusal MoveRefusal(bool playing, bool editModeActive, bool refused);

// Whether a rotate or scale step of the shells canvas is carried out: never
// while the editor plays, and only when the edit mode is not active.
bool TransformGateOpen(bool playing, bool editModeActive);

// The camera on the plan: ground distance and direction from its position to
// its target. A target straight above or below the position (or anything not
// finite) gives length 0 and direction 0, so the camera can still be drawn,
// dragged and turned.
struct TCameraGround {
  float Length = 0;
  float Rotate = 0;
};
TCameraGround CameraGround(TPointF position, TPointF target);

// A camera on the plan as a gesture found it: ground position and target and
// the direction between them (as CameraGround gives it).
struct TCameraAnchor {
  TPointF Position;
  TPointF Target;
  float Rotate = 0;
};
TCameraAnchor CameraAnchor(TPointF position, TPointF target);

// The target of a camera dragged to `position` and looking along `angle`
// (radians), given the pose it started from. While the direction is still
// the anchor's, the target keeps its offset from the position exactly (the
// drag's offset is added to it), so a drag of nothing leaves it bit for bit;
// after a turn it lies `length` along `angle` from the position. Nothing when
// the result is not a finite float.
std::optional<TPointF> DraggedCameraTarget(const TCameraAnchor& anchor, TPointF position, float length, double angle);

// Whether a product at pixel `product` may draw over the camera's mark at
// pixel `camera`: its mark or its longest arrow reaches the mark's square
// (PlaceCameraHitRadius around the camera) or the camera is within them.
bool MayDrawOverCameraMark(TPoint product, TPoint camera);

// How far in pixels from a product everything it draws may lie, at the zoom
// factors of the view: its longest arrow with the barbs (drawn in world units,
// so stretched where the vertical zoom exceeds the horizontal one), each end
// rounded to a pixel, and its mark. Anything not finite reaches everywhere.
int64_t PlaceItemDrawReach(double zoomX, double zoomY);

// Whether a product at pixel `product` may draw into `pixels` (edges included).
bool PlaceItemMayDrawInto(TPoint product, int64_t reach, const TRect& pixels);
// The box of that reach around the product (edges included), kept within
// the integer range.
TRect PlaceItemPixelBox(TPoint product, int64_t reach);
