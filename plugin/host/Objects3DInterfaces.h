#pragma once
// 3D vectors of the host's scene: metres, y is the height.

struct TD3DVectorCamera {
  float x;
  float y;
  float z;
};
static_assert(sizeof(TD3DVectorCamera) == 12);
