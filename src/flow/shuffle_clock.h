// The clock that times the shuffle, in hundredths of a second.
#pragma once

#include <cstdint>

struct ClockReading {
    uint16_t hour, minute, second, sec100;
};

ClockReading ReadClock();
// Hundredths from start to end, every step in 16-bit arithmetic that wraps. Across midnight the
// hours go negative and the result jumps by 10752; the shuffle then simply ends.
uint16_t ElapsedHundredths(const ClockReading& start, const ClockReading& end);
