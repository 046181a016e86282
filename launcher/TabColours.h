#pragma once

#include "BgrColour.h"

// Tab label colours, 0x00BBGGRR.
inline constexpr platform::BgrColour TabSelectedColor = 33023; // orange
inline constexpr platform::BgrColour TabIdleColor = 3158064;   // dark grey
inline constexpr platform::BgrColour BlinkColor = 255;         // red
