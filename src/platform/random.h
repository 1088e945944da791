// The game's 32-bit linear congruential generator.
#pragma once

#include <cstdint>

extern uint32_t RandSeed;

// Seeds from the time of day.
void Randomize();
// A draw in 0 .. n-1.
int Random(int n);
