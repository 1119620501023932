#include "DockLayout.h"

#include <algorithm>

namespace skylance::app {

int PluginDockWidth(int windowWidth, int dockMinimum) {
  const long long share = static_cast<long long>(windowWidth) * PluginDockSharePercent / 100;
  const long long wanted = std::max<long long>(share, PluginDockWanted);
  const long long room = static_cast<long long>(windowWidth) - PreviewReserve;
  return int(std::max<long long>(dockMinimum, std::min(wanted, room)));
}

int RestoredDockWidth(int dockWidth, int windowWidth, int dockMinimum) {
  const long long room = static_cast<long long>(windowWidth) - PreviewReserve;
  return int(std::max<long long>(dockMinimum, std::min<long long>(dockWidth, room)));
}

}  // namespace skylance::app
