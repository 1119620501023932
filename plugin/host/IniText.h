#pragma once
// The INI text rules are shared with the host; the reader lives with the
// plug-in's other platform helpers.

#include "utils/IniText.h"
