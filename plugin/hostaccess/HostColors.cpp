/*
 * Gives the plan's shared, changeable colours their single definition and starting values.
 */
#include "hostaccess/HostColors.h"

TColor GridColor = clSilver;
TColor AxisXColor = clLime;
TColor AxisYColor = clBlue;
