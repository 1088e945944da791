// The speed gauge: level 1 to 10, returns speedValue = 5 x level.
#pragma once

int ChooseSpeed();
// The level after a key read whole (a character, or the scan code of a key without one).
int LevelAfterKey(int level, int code);
