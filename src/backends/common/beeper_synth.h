// The beeper as audio: a square wave that follows time-stamped tone changes. Shared by the
// desktop audio callback and the headless WAV writer, so both sound the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

class BeeperSynth {
  public:
    explicit BeeperSynth(int sampleRate);

    // From sample atSample on, sound hz (0: silence). Changes at or before the next sample to be
    // rendered take effect there, in the order given.
    void setTone(int64_t atSample, int hz);
    // Renders the next count samples, mono, at most half of full scale.
    void render(int16_t* out, std::size_t count);

    int sampleRate() const { return sampleRate_; }
    // The index of the next sample render() produces.
    int64_t position() const { return position_; }
    // Nothing sounding and nothing scheduled: render() would only produce zeros.
    bool quiet() const;

  private:
    struct Change {
        int64_t atSample;
        int hz;
    };

    void applyDueChanges();
    double nextSample();

    int sampleRate_;
    int64_t position_ = 0;
    std::deque<Change> changes_;

    int hz_ = 0;         // the tone asked for, 0 when silent
    double step_ = 0;    // phase advance per sample of the wave being played
    double phase_ = 0;   // 0 to 1, high half first
    double gain_ = 0;    // envelope, ramps toward 1 or 0 to keep starts and stops soft
    double gainStep_;    // envelope change per sample
    double dcBlockPole_; // one-pole high-pass keeps the output centred on zero
    double lastInput_ = 0;
    double lastOutput_ = 0;
};
