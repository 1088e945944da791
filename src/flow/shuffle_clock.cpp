/*
 * Takes clock readings and turns two into a wrapped difference in hundredths.
 */
#include "flow/shuffle_clock.h"

#include "platform/clock.h"

ClockReading ReadClock() {
    ClockReading reading{};
    GetTime(reading.hour, reading.minute, reading.second, reading.sec100);
    return reading;
}

namespace {
uint16_t Wrap(int value) {
    return static_cast<uint16_t>(value);
}
} // namespace

uint16_t ElapsedHundredths(const ClockReading& start, const ClockReading& end) {
    uint16_t e = Wrap(end.hour - start.hour);
    e = Wrap(e * 60);
    // A negative difference cancels later: 10:59:59 to 11:00:01 gives 60 - 59 = 1 minute, 60 - 58
    // = 2 seconds, 200 hundredths.
    e = Wrap(e + Wrap(end.minute - start.minute));
    e = Wrap(e * 60);
    e = Wrap(e + Wrap(end.second - start.second));
    e = Wrap(e * 100);
    e = Wrap(e + Wrap(end.sec100 - start.sec100));
    return e;
}
