#pragma once
// The camera scenario module: the window, the camera actions and their
// storage and playback, the camera path on the plan.

#include "scenario/AxisBox.h"
#include "model/CameraActions.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveCanvas.h"
#include "scenario/CameraMoveView.h"
#include "model/CameraPlayback.h"
#include "scenario/PaintBox.h"
#include "scenario/PluginForm.h"
#include "model/ScenarioStorage.h"
