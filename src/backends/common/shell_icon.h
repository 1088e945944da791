// The game's icon: three green shells on the dark grey board, one showing the white mark.
#pragma once

#include <cstdint>
#include <vector>

// size x size pixels, row by row, as 0xAARRGGBB in the game's own palette.
std::vector<uint32_t> DrawShellIcon(int size);
