// The beeper through an SDL audio device. The device runs while the game runs, silent between
// tones, so a tone never waits for the device to open; it is closed only once the game has
// waited for a key a while with nothing sounding: an open device wakes its thread every buffer
// even in silence, which would cost more than the whole game while it waits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/common/audio_clock.h"
#include "backends/common/beeper_synth.h"

class SdlAudio {
  public:
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Looks for a device once; without one the game plays on silent (one line on stderr).
    void open();
    void close();
    // hz from now on (0: silence).
    void tone(int hz);
    // Closes the device when nothing sounds; false while something does.
    bool closeIfQuiet();
    // Opens the device again when it was closed (the game runs on after a key).
    void reopen();

    // For figures: when a tone was asked for and when the device took the buffer its first
    // sample is in (microseconds on the monotonic clock), and how far into that buffer it lies.
    struct ToneTiming {
        int64_t calledMicros = 0;
        int64_t handedMicros = -1; // not yet
        int64_t intoBufferMicros = 0;
        int64_t sample = 0;
    };
    // Tone timings are added to timings from now on (nullptr: none kept).
    void keepToneTimings(std::vector<ToneTiming>* timings);
    // The device as opened: its rate and the samples it asks for at a time (0 without one), and
    // the mean time between its requests so far.
    int rate() const { return rate_; }
    int bufferSamples() const { return bufferSamples_; }
    double meanRequestMicros() const;

  private:
    void openDevice();
    void closeDevice();
    static void SDLCALL Callback(void* self, Uint8* stream, int len);
    void fill(int16_t* out, std::size_t count);

    bool haveSound_ = false; // a device opened at start
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<BeeperSynth> synth_;
    std::unique_ptr<AudioClock> clock_;
    int rate_ = 0;
    int bufferSamples_ = 0;
    std::vector<ToneTiming>* toneTimings_ = nullptr;
    int64_t firstRequestMicros_ = -1;
    int64_t lastRequestMicros_ = -1;
    int64_t requests_ = 0;
};
