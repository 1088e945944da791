// The desktop backend: an SDL window for the screen and keys, SDL audio for the beeper, and the
// system clocks.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_window.h"
#include "platform/backend.h"

class SdlBackend : public Backend {
  public:
    explicit SdlBackend(ScaleRule rule = ScaleRule::AnySize);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool openScreen() override;
    void closeScreen() override;
    void present(const Picture& picture) override;
    std::vector<uint8_t> pollKeys() override;
    std::vector<uint8_t> waitKeys() override;
    void tone(int hz) override;
    void silence() override;
    int64_t nowMicros() override;
    TimeOfDay timeOfDay() override;
    void sleepUntil(int64_t micros) override;
    // A motion's frame ends at the display's refresh nearest its deadline.
    void sleepUntilFrame(int64_t micros) override;

    // A turn of a paced wait: events fetched now and then, a closed window reported; and its
    // sleep, a long one in the event wait.
    void turnBegins();
    void sleepTurn(int64_t wakeAt, int64_t now);

  protected:
    // The clocks the game's time is taken from, before the time held while minimised is taken
    // off: monotonic microseconds since start, and the time of day that many microseconds ago.
    virtual int64_t clockMicros();
    virtual TimeOfDay clockTimeOfDay(int64_t earlierByMicros);
    // True while the window is minimised, or shown again and not yet resumed.
    bool holding() const { return holding_; }
    // Saves the picture the game shows (F12): SavePicture.
    virtual void savePicture(const Picture& picture);
    SdlWindow& window() { return window_; }
    SdlAudio& audio() { return audio_; }

  private:
    void drainEvents();
    void savePictureIfAsked();
    void reportClose();
    void holdWhileMinimised();

    int64_t epochNanos_;
    SdlWindow window_;
    SdlEvents events_{window_};
    SdlAudio audio_;
    int64_t lastPumpMicros_ = -1000000;
    bool closeReported_ = false;
    bool holding_ = false;
    int64_t heldMicros_ = 0; // time spent minimised or saving a picture, which the game never sees
    int toneHz_ = 0;
    bool reopenAudio_ = false; // a key ended a wait: open the audio at the next sleep
};
