// The desktop's clocks: monotonic time for waits, the wall clock for the time of day.
#pragma once

#include <cstdint>

#include "platform/backend.h"

int64_t MonotonicNanos();
// The time of day, or what it was the given microseconds ago.
TimeOfDay LocalTimeOfDay(int64_t earlierByMicros = 0);
// Sleeps until the monotonic clock reaches the given nanoseconds.
void SleepUntilNanos(int64_t nanos);
