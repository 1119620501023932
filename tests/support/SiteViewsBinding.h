#pragma once
// The site views on an in-process host stand-in: they reach the host through
// the plug-in's root interface, so the host's system becomes that root. The
// views' display options are module-wide, so a snapshot puts them back.

#include "core/Host.h"
#include "hostaccess/HostAccess.h"
#include "siteviews/PlaceOptions.h"

namespace test_support {

// The site views reach this host until UnbindSiteViews.
inline void BindSiteViews(skylance::Host& host) { SetRootSystem(&host.system()); }

inline void UnbindSiteViews() { SetRootSystem(nullptr); }

// The display options as they stood when taken.
struct PlaceOptionsSnapshot {
  bool show = PlaceShowShells, anglesAlways = PlaceAnglesAlways, anglesSelected = PlaceAnglesSelected,
       captionsAlways = PlaceCaptionsAlways, captionsSelected = PlaceCaptionsSelected;
  void Restore() const {
    PlaceShowShells = show;
    PlaceAnglesAlways = anglesAlways;
    PlaceAnglesSelected = anglesSelected;
    PlaceCaptionsAlways = captionsAlways;
    PlaceCaptionsSelected = captionsSelected;
  }
};

}  // namespace test_support
