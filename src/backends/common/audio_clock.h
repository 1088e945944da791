// Where a tone change falls in the audio stream: each change lands as far after the previous one
// as the game made it, ahead of what the audio has rendered (on the desktop by a buffer and a
// half, on the page by what its audio has queued and a margin).
#pragma once

#include <cstdint>
#include <vector>

// The desktop's device asks for samples at a steady rate; smoothing the times of its requests
// gives the clock.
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

// The page's audio runs from a tone until the beeper is quiet again. Each run maps the game's
// time to samples from its first tone on, anchored at the audio's first request, so every tone
// keeps the length and the spacing the game gave it however late the audio starts.
class AudioRunClock {
  public:
    struct ToneChange {
        int64_t at; // micros while held, the sample once placed
        int hz;
    };

    explicit AudioRunClock(int sampleRate) : sampleRate_(sampleRate) {}

    // The run's first tone, at nowMicros; the audio has not asked for samples yet.
    void runStarted(int64_t nowMicros);
    bool anchored() const { return anchored_; }
    // A change made before the audio's first request, placed once it comes.
    void hold(int64_t nowMicros, int hz);
    // The audio's first request, at nowMicros, for samples from firstSample, the game's now to
    // go ahead samples past it (what the audio has queued before them, and its margin): anchors
    // the run and returns the held changes at their samples.
    const std::vector<ToneChange>& anchor(int64_t nowMicros, int64_t firstSample, int64_t ahead);
    // The sample at which a change made at micros takes effect (once anchored).
    int64_t sampleAt(int64_t micros) const;

  private:
    int sampleRate_;
    bool anchored_ = false;
    int64_t anchorMicros_ = 0; // the run's first tone, on the game's clock
    int64_t anchorSample_ = 0; // and the sample it starts at
    std::vector<ToneChange> held_;
};
