#pragma once
// The host's 3D view camera record, exchanged by pointer with the camera
// messages, and the drawings a plug-in hands the host's 3D preview.

#include <cstddef>
#include <cstdint>

#include "host/ComBase.h"
#include "host/Objects3DInterfaces.h"
#include "utils/Colors.h"

struct TCamera {
  uint8_t Description[256];  // short string: a length byte, then 8-bit characters
  TD3DVectorCamera Position;
  TD3DVectorCamera Target;
};
static_assert(sizeof(TCamera) == 280);
static_assert(offsetof(TCamera, Position) == 256);
static_assert(offsetof(TCamera, Target) == 268);

// Drawings over the 3D preview (evSetPreviewOverlay). A sender hands a set of
// shapes under a key of its own; the host copies it before the send returns,
// replaces the sender's previous set with it whole, and forgets the key when
// the set is empty. Points are metres in the host's frame (y up).
enum TPreviewLineStyle : uint8_t { plsSolid = 0, plsDashed = 1, plsDotted = 2 };

#pragma pack(push, 1)

// One shape: PointCount points from FirstPoint of the set's points; one point
// is a dot, more are a polyline through them. The label is drawn beside the
// shape's last point.
struct TPreviewShape {
  uint32_t FirstPoint;
  uint32_t PointCount;
  TColor Color;          // red in the low byte; the top byte is not read
  uint8_t Style;         // TPreviewLineStyle; others draw solid
  uint8_t Width;         // pixels; 0 counts as 1
  uint16_t Reserved;     // zero
  uint16_t Label[16];    // UTF-16, up to the first zero or all 16 units
};
#pragma pack(pop)
static_assert(sizeof(TPreviewShape) == 48);
static_assert(offsetof(TPreviewShape, FirstPoint) == 0);
static_assert(offsetof(TPreviewShape, PointCount) == 4);
static_assert(offsetof(TPreviewShape, Color) == 8);
static_assert(offsetof(TPreviewShape, Style) == 12);
static_assert(offsetof(TPreviewShape, Width) == 13);
static_assert(offsetof(TPreviewShape, Reserved) == 14);
static_assert(offsetof(TPreviewShape, Label) == 16);

// Flags of TevPreviewOverlay.
// The parts of timed polylines before the editor's current time are not
// drawn: the sender sets it while its scenario flies the preview's camera.
constexpr uint32_t pofHideBeforeNow = 1;

// The data of evSetPreviewOverlay. PointTimes, when not null, holds a time
// (ms of the editor's time line) for each point, not decreasing along a shape.
#pragma pack(push, 1)
struct TevPreviewOverlay {
  TGUID Key;
  uint32_t ShapeCount;
  uint32_t PointCount;
  uint32_t Flags;                  // pofHideBeforeNow
  uint32_t Reserved;               // zero
  const TPreviewShape* Shapes;     // ShapeCount of them
  const TD3DVectorCamera* Points;  // PointCount of them
  const int32_t* PointTimes;       // PointCount of them, or null
};
#pragma pack(pop)
static_assert(offsetof(TevPreviewOverlay, Key) == 0);
static_assert(offsetof(TevPreviewOverlay, ShapeCount) == 16);
static_assert(offsetof(TevPreviewOverlay, PointCount) == 20);
static_assert(offsetof(TevPreviewOverlay, Flags) == 24);
static_assert(offsetof(TevPreviewOverlay, Reserved) == 28);
static_assert(offsetof(TevPreviewOverlay, Shapes) == 32);
static_assert(offsetof(TevPreviewOverlay, Points) == 32 + sizeof(void*));
static_assert(offsetof(TevPreviewOverlay, PointTimes) == 32 + 2 * sizeof(void*));
static_assert(sizeof(TevPreviewOverlay) == 32 + 3 * sizeof(void*));
