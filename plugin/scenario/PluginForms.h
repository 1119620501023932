#pragma once
// The camera scenario module: the window, the camera actions and their
// storage and playback, the camera path on the plan.

#include "scenario/AxisBox.h"
#include "scenario/CameraActions.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveCanvas.h"
#include "scenario/CameraMoveView.h"
#include "scenario/CameraPlayback.h"
#include "scenario/PaintBox.h"
#include "scenario/PluginForm.h"
#include "scenario/ScenarioStorage.h"
