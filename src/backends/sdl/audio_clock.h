// Where a tone change falls in the audio stream. The device asks for samples at a steady rate;
// smoothing the times of its requests gives a clock that places each tone change as far after
// the previous one as the game made it, a buffer and a half ahead of the device.
#pragma once

#include <cstdint>

class AudioClock {
  public:
    explicit AudioClock(int sampleRate) : sampleRate_(sampleRate) {}

    // The device opened at nowMicros and will ask for bufferSamples at a time. Until it first
    // asks, tones are placed as if it had asked then, so those before its first buffer keep
    // their spacing too.
    void deviceOpened(int64_t nowMicros, int64_t bufferSamples);
    // The device asks, at nowMicros, for count samples starting at firstSample.
    void deviceAsked(int64_t nowMicros, int64_t firstSample, int64_t count);
    // The sample at which a change made at nowMicros takes effect.
    int64_t sampleAt(int64_t nowMicros) const;

  private:
    int sampleRate_;
    int64_t askedMicros_ = 0;
    int64_t askedSample_ = 0;
    int64_t askedCount_ = 0;
};
