// The desktop's clocks: monotonic time for waits, the wall clock for the time of day.
#pragma once

#include <cstdint>

#include "platform/backend.h"

int64_t MonotonicNanos();
TimeOfDay LocalTimeOfDay();
// Sleeps until the monotonic clock reaches the given nanoseconds.
void SleepUntilNanos(int64_t nanos);
