#pragma once
// The style-file format is shared with the host; its reader lives with the
// plug-in's other platform helpers.

#include "utils/StyleFiles.h"
