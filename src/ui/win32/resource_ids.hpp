// SPDX-License-Identifier: MIT
#pragma once

// Resource ids shared by the program's .rc file and the code; plain macros,
// since the resource compiler reads this file too.

#define CSRC_ICON_APPLICATION 1
