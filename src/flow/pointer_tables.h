// What a tap or a click on the picture means where the game waits in a round: the keys a player
// pointing there would press, from the geometry the screens are drawn with.
#pragma once

#include <vector>

#include "platform/pointer_areas.h"

// The choice: each standing shell means the arrows from the arrow's slot to it, then Enter.
std::vector<PointerArea> ShellAreas(int arrowSlot);
// The after-round menu: each row means Up or Down from the highlighted row to it, then Enter.
std::vector<PointerArea> MenuRowAreas(int highlightedTop);
