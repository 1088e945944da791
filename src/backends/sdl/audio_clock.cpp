#include "backends/sdl/audio_clock.h"

namespace {
// A request further than this from where the steady rate puts it restarts the clock: the
// device stalled or skipped, and old timing says nothing any more.
constexpr int64_t RestartMicros = 50000;
// Each request pulls the clock a sixteenth of the way toward its actual time.
constexpr int64_t Smoothing = 16;
} // namespace

void AudioClock::deviceOpened(int64_t nowMicros, int64_t bufferSamples) {
    askedMicros_ = nowMicros;
    askedSample_ = 0;
    askedCount_ = bufferSamples;
}

void AudioClock::deviceAsked(int64_t nowMicros, int64_t firstSample, int64_t count) {
    const int64_t expected = askedMicros_ + askedCount_ * 1000000 / sampleRate_;
    const int64_t error = nowMicros - expected;
    askedMicros_ = (error > RestartMicros || error < -RestartMicros) ? nowMicros
                                                                     : expected + error / Smoothing;
    askedSample_ = firstSample;
    askedCount_ = count;
}

int64_t AudioClock::sampleAt(int64_t nowMicros) const {
    const int64_t since = nowMicros - askedMicros_;
    return askedSample_ + since * sampleRate_ / 1000000 + askedCount_ * 3 / 2;
}
