// The desktop backend: an SDL window for the screen and keys, SDL audio for the beeper, and the
// system clocks.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/backend.h"
#include "platform/beeper_synth.h"

class SdlBackend : public Backend {
  public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool openScreen() override;
    void closeScreen() override;
    void present(const uint8_t* frame, bool changed, bool waiting) override;
    void pollKeys(std::deque<uint8_t>& keys) override;
    void waitKey(std::deque<uint8_t>& keys) override;
    void tone(int hz) override;
    void silence() override;
    int64_t nowMicros() override;
    TimeOfDay timeOfDay() override;
    void sleepUntil(int64_t micros) override;

    // How many frames have been converted and shown, for the benchmark.
    int64_t framesShown() const { return framesShown_; }

  private:
    bool createWindow();
    void openAudio();
    void openAudioDevice();
    void closeAudio();
    // Closes the audio device when nothing sounds; false while something does.
    bool closeQuietAudio();
    static void SDLCALL AudioCallback(void* self, Uint8* stream, int len);
    void fillAudio(int16_t* out, std::size_t count);

    void handleEvent(const SDL_Event& event);
    void drainEvents();
    void toggleFullScreen();
    void showFrame();
    void redraw();
    void honourClose();
    void sleepPrecisely(int64_t micros);

    int64_t epochNanos_;
    bool videoOpen_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    uint32_t colourOf_[256] = {};
    int64_t refreshMicros_ = 16667;

    const uint8_t* frame_ = nullptr;
    bool frameDirty_ = false;   // the frame changed since it was last shown
    bool redrawNeeded_ = false; // the window lost its picture (exposed, resized)
    int64_t lastShownMicros_ = -1000000;
    int64_t lastPumpMicros_ = -1000000;
    int64_t framesShown_ = 0;

    std::deque<uint8_t> pending_; // keys taken from the system, not yet handed to the game
    bool closeRequested_ = false;
    bool quitting_ = false;

    bool haveSound_ = false; // an audio device opened at start
    SDL_AudioDeviceID audio_ = 0;
    std::unique_ptr<BeeperSynth> synth_;
    // The audio clock: the platform time at which the last callback began, smoothed, and the
    // sample it began with; tone changes are placed relative to it, one buffer and a half later.
    bool audioClockKnown_ = false;
    int64_t callbackMicros_ = 0;
    int64_t callbackSample_ = 0;
    int64_t callbackCount_ = 0;
};
