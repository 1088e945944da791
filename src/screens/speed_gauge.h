// The speed gauge: level 1 to 10, returns speedValue = 5 x level.
#pragma once

#include <vector>

#include "platform/pointer_areas.h"
#include "platform/wait_screen.h"

int ChooseSpeed();
// The level after a key read whole (a character, or the scan code of a key without one).
int LevelAfterKey(int level, int code);

// What a tap or a click on the gauge means with a level shown: on a level (its label, its tick,
// its part of the bar) the Up or Down presses to it, Enter on the level shown; the marks above
// and below the bar are Up and Down; elsewhere nothing.
std::vector<PointerArea> GaugeAreas(int levelShown);
// The gauge's keys that act, as the gauge waits with a level shown.
ScreenDeclaration GaugeScreen(int levelShown);
