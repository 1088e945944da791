/*
 * Reads the system's monotonic and wall clocks in whole nanoseconds and sleeps to a deadline on
 * the monotonic one, so MonotonicNanos() plus a delay is what SleepUntilNanos() takes.
 */
#include "backends/sdl/sdl_time.h"

#include <cerrno>
#include <ctime>

int64_t MonotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

TimeOfDay LocalTimeOfDay(int64_t earlierByMicros) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Subtracted before the split, so a borrow crosses seconds: 5.2 s less 300000 micros gives 4 s
    // and 900000000 ns.
    const int64_t nanos =
        (static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec) - earlierByMicros * 1000;
    ts.tv_sec = static_cast<time_t>(nanos / 1000000000);
    ts.tv_nsec = static_cast<long>(nanos % 1000000000);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // The last field is hundredths, cut, not rounded: 987654321 ns gives 98.
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int>(ts.tv_nsec / 10000000)};
}

// The deadline is absolute: one already past returns at once, and a sleep begun again after a
// signal ends no later.
void SleepUntilNanos(int64_t nanos) {
    const timespec ts{static_cast<time_t>(nanos / 1000000000),
                      static_cast<long>(nanos % 1000000000)};
    // A signal cuts the sleep short; any other failure would repeat forever, so give up on it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
