#pragma once
// How the main window shares its width between the 3D preview and the
// plug-in windows docked on its right: a plug-in's plan needs room beside its
// lists, so the docks take most of the window, while the preview keeps enough
// to stay usable.

namespace skylance::app {

inline constexpr int PluginDockSharePercent = 60;  // of the window's width
inline constexpr int PluginDockWanted = 700;       // pixels, wanted even in narrower windows
inline constexpr int PreviewReserve = 420;         // pixels left to the preview and the frame

// The width for the plug-in docks in a window of the given width: the share
// or the wanted width, whichever is more, but never so much that the preview
// loses its reserve; never below the dock's own minimum.
int PluginDockWidth(int windowWidth, int dockMinimum);

// The width for a plug-in dock the user sized at an earlier start: that width
// kept, but narrowed where the window, smaller now, would leave the preview
// less than its reserve; never below the dock's own minimum.
int RestoredDockWidth(int dockWidth, int windowWidth, int dockMinimum);

}  // namespace skylance::app
