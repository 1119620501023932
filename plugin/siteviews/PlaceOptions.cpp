/*
 * Start-up values of the plan options: products shown, arrows and captions on all of them.
 */
#include "siteviews/PlaceOptions.h"

bool PlaceShowShells = true;
bool PlaceAnglesAlways = true;
bool PlaceAnglesSelected = false;
bool PlaceCaptionsAlways = true;
bool PlaceCaptionsSelected = false;
