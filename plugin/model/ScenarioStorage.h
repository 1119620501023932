#pragma once
// The scenario in section "CameraActions" of the host's project data file.

#include <cstdint>

#include "model/CameraActions.h"

class IDataFile;

// A stored "Count" above this reads as this many actions: a damaged or hostile
// project must neither hang the host nor exhaust its memory.
constexpr int32_t MaxStoredActions = 100000;

// Replaces the scenario by the stored one. The list is cleared first, also when
// there is no data file. Each action is appended before its keys are read, so
// an error of the data file leaves the actions read so far in the list. Float
// values that are not finite or do not fit a float read as their defaults.
// The start pose is read from its own six keys, "StartPosePX" .. "StartPoseTZ";
// without all six of them as finite floats there is none.
void LoadScenario(TCameraActionList& actions, IDataFile* dataFile);

// Writes the scenario in list order, and the start pose's six keys only when
// it is set; nothing without a data file. Keys of a
// former, longer scenario are left where they are: loading never reads them.
void SaveScenario(const TCameraActionList& actions, IDataFile* dataFile);
