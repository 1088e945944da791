// The audio clock places each tone change as far after the previous one as the game made it,
// a buffer and a half ahead of the device, and follows the device's requests smoothly.
#include <gtest/gtest.h>

#include "backends/common/audio_clock.h"

namespace {

enum Step { Open, Ask, Place };

struct ClockStep {
    Step step;
    int64_t nowMicros;
    int64_t sample; // Open: buffer size; Ask: first sample asked for; Place: expected sample
    const char* why;
};

// 48 kHz, 512-sample buffers: a buffer lasts 10666 us, a buffer and a half is 768 samples.
const ClockStep Steps[] = {
    {Open, 1000, 512, "the device opens"},
    {Place, 1000, 768, "a change at once lands a buffer and a half ahead"},
    {Place, 2000, 816, "1 ms later: 48 samples later"},
    {Place, 11000, 1248, "before the first request, placed from the opening"},
    {Ask, 11666, 0, "the first request, on time"},
    {Place, 11666, 768, ""},
    {Ask, 23932, 512, "1.6 ms late: the clock moves a sixteenth of that (100 us)"},
    {Place, 22432, 1280, "so a change at the expected time lands 4 samples early"},
    {Ask, 33000, 1024, "98 us early: the clock moves back 6 us, to 33092"},
    {Place, 33092, 1792, ""},
    {Ask, 100000, 1536, "a stall of more than 50 ms starts the clock again from now"},
    {Place, 100000, 2304, ""},
    {Place, 100500, 2328, "half a millisecond on: 24 samples"},
};

TEST(AudioClock, PlacesChangesRelativeToTheDevicesRequests) {
    AudioClock clock(48000);
    for (const ClockStep& s : Steps) {
        SCOPED_TRACE(s.why);
        switch (s.step) {
        case Open:
            clock.deviceOpened(s.nowMicros, s.sample);
            break;
        case Ask:
            clock.deviceAsked(s.nowMicros, s.sample, 512);
            break;
        case Place:
            EXPECT_EQ(clock.sampleAt(s.nowMicros), s.sample) << "at " << s.nowMicros << " us";
            break;
        }
    }
}

} // namespace
