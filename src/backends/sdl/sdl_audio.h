// The beeper through an SDL audio device. The device runs while the game runs, silent between
// tones, so a tone never waits for the device to open; it is closed while the game waits for a
// key with nothing sounding: an open device wakes its thread every buffer even in silence,
// which would cost more than the whole game while it waits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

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

  private:
    void openDevice();
    void closeDevice();
    static void SDLCALL Callback(void* self, Uint8* stream, int len);
    void fill(int16_t* out, std::size_t count);

    bool haveSound_ = false; // a device opened at start
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<BeeperSynth> synth_;
    std::unique_ptr<AudioClock> clock_;
};
