#pragma once
// The site plan: the bases that tie plan items to host shells and put item
// moves under the host's editing state, the products with their firing
// angles and grouped captions, the host's 3D camera, and the view that
// rebuilds the plan from the project.

#include "hostaccess/HostAccess.h"
#include "siteviews/CameraMark.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceCanvas.h"
#include "siteviews/PlaceCaptions.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "siteviews/PlaceView.h"
#include "siteviews/ShellIndex.h"
#include "siteviews/ShellsCanvas.h"
