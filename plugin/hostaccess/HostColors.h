#pragma once
// The host's colour settings the plan draws with. The frame reads them from
// the host's style manager at start and after the settings dialog; until
// then they hold the platform's defaults.

#include "utils/Colors.h"

extern TColor GridColor;   // grid lines and grid numbers
extern TColor AxisXColor;  // the line Y = 0
extern TColor AxisYColor;  // the line X = 0
