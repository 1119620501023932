#pragma once
// The site views on an in-process host stand-in. The views ask a plain
// function for the host's root, so the root is kept where that function finds
// it; and their display options are module-wide, so a snapshot puts them back.

#include "core/Host.h"
#include "siteviews/PlaceOptions.h"
#include "siteviews/SiteHost.h"

namespace test_support {

inline ISystem*& BoundSiteRoot() {
  static ISystem* root = nullptr;
  return root;
}

// The site views reach this host until UnbindSiteViews.
inline void BindSiteViews(skylance::Host& host) {
  BoundSiteRoot() = &host.system();
  TSiteViewsHost access;
  access.Root = [] { return BoundSiteRoot(); };
  SetSiteViewsHost(access);
}

inline void UnbindSiteViews() {
  BoundSiteRoot() = nullptr;
  SetSiteViewsHost({});
}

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
