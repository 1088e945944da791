// The game's 32-bit linear congruential generator.
#pragma once

#include <cstdint>
#include <string_view>

extern uint32_t RandSeed;

// Seeds from the time of day.
void Randomize();
// A draw in 0 .. n-1.
int Random(int n);
// A seed as korval-sim's --seed and the page's ?seed= give it: plain digits (leading zeros
// allowed) making a whole number from 0 to 4294967295. False for anything else.
bool ParseSeed(std::string_view text, uint32_t& seed);
