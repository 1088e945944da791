#include "backends/common/audio_clock.h"

#include <algorithm>
#include <cstddef>

namespace {
// A request further than this from where the steady rate puts it restarts the clock: the
// device stalled or skipped, and old timing says nothing any more.
constexpr int64_t RestartMicros = 50000;
// Each request pulls the clock a sixteenth of the way toward its actual time.
constexpr int64_t Smoothing = 16;
// Audio that never starts (a page in the background) must not hoard tones.
constexpr std::size_t MaxHeldTones = 10000;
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

void AudioRunClock::runStarted(int64_t nowMicros) {
    anchored_ = false;
    anchorMicros_ = nowMicros;
    held_.clear();
}

void AudioRunClock::hold(int64_t nowMicros, int hz) {
    if (held_.size() >= MaxHeldTones) held_.clear();
    held_.push_back(ToneChange{nowMicros, hz});
}

const std::vector<AudioRunClock::ToneChange>&
AudioRunClock::anchor(int64_t nowMicros, int64_t firstSample, int64_t ahead) {
    // The game's "now" goes ahead samples past the request's first, and the run's first tone
    // as far before it as it came before the request (at the request's first, if further).
    const int64_t late = (nowMicros - anchorMicros_) * sampleRate_ / 1000000;
    anchorSample_ = firstSample + std::max<int64_t>(0, ahead - late);
    anchored_ = true;
    for (ToneChange& change : held_) change.at = sampleAt(change.at);
    return held_;
}

int64_t AudioRunClock::sampleAt(int64_t micros) const {
    return anchorSample_ + (micros - anchorMicros_) * sampleRate_ / 1000000;
}
