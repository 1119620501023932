#pragma once
// The camera scenario module: the window, the camera actions and their
// storage and playback.

#include "scenario/CameraActions.h"
#include "scenario/CameraPlayback.h"
#include "scenario/PluginForm.h"
#include "scenario/ScenarioStorage.h"
