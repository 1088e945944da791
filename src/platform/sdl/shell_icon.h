// The game's icon: the three green shells on the dark grey board, the middle one with the mark.
#pragma once

#include <cstdint>
#include <vector>

// size x size pixels, row by row, as 0xAARRGGBB in the game's own palette.
std::vector<uint32_t> DrawShellIcon(int size);
