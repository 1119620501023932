#pragma once
// What a mark of the flight profile says, as the action's row tooltip shows it:
// the figure with the user's decimal sign and the time in the editor's format.

#include <QString>
#include <cstdint>

#include "model/FlightProfile.h"

QString ProfileMarkText(const TProfileMark& mark, double speedLimit, uint8_t timeFormat);
