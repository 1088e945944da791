// The speed gauge: level 1 to 10, returns speedValue = 5 x level.
#pragma once

int ChooseSpeed();
