#include "DockLayout.h"

#include <algorithm>

namespace skylance::app {

namespace {

// `wanted`, narrowed so that the preview keeps its reserve, never below the
// dock's minimum.
int WithinRoom(long long wanted, int windowWidth, int dockMinimum) {
  const long long room = static_cast<long long>(windowWidth) - PreviewReserve;
  return int(std::max<long long>(dockMinimum, std::min(wanted, room)));
}

}  // namespace

int PluginDockWidth(int windowWidth, int dockMinimum) {
  const long long share = static_cast<long long>(windowWidth) * PluginDockSharePercent / 100;
  return WithinRoom(std::max<long long>(share, PluginDockWanted), windowWidth, dockMinimum);
}

int RestoredDockWidth(int dockWidth, int windowWidth, int dockMinimum) {
  return WithinRoom(dockWidth, windowWidth, dockMinimum);
}

}  // namespace skylance::app
