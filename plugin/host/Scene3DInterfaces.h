#pragma once
// The host's 3D view camera record, exchanged by pointer with the camera
// messages.

#include <cstddef>
#include <cstdint>

#include "host/Objects3DInterfaces.h"

struct TCamera {
  uint8_t Description[256];  // short string: a length byte, then 8-bit characters
  TD3DVectorCamera Position;
  TD3DVectorCamera Target;
};
static_assert(sizeof(TCamera) == 280);
static_assert(offsetof(TCamera, Position) == 256);
static_assert(offsetof(TCamera, Target) == 268);
