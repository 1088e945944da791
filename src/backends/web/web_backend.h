// The browser backend: the canvas, the page's key events, Web Audio and the page's clock.
// The game stays blocking; every wait suspends it (Asyncify) so the browser runs meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/common/beeper_synth.h"
#include "backends/common/damage_finder.h"
#include "platform/backend.h"

class WebBackend final : public Backend {
  public:
    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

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
    // A run of short waits keeps one running deadline, however late each turn of the page ends.
    int64_t delayStartMicros(int64_t now) override;

    // Puts up the picture last presented, if it is not up yet: at the program's end.
    void showLastPicture();

    // The page's audio callback: the next count samples, -1 to 1. Null without sound.
    const float* renderAudio(int count);

  private:
    void show();
    int64_t sampleAt(int64_t micros) const;

    double epochMs_;
    Picture picture_{};
    bool dirty_ = false;
    int64_t lastShownMicros_ = -1000000;
    int64_t lastDeadline_ = -1000000;   // where the last sleep was due to end
    int64_t lastWokeMicros_ = -1000000; // and when it did
    std::vector<uint32_t> rgba_;
    DamageFinder damage_;          // what changed since the picture last put up
    std::vector<int> partCorners_; // x, y, width, height of each changed part

    struct ToneChange {
        int64_t micros;
        int hz;
    };

    std::unique_ptr<BeeperSynth> synth_;
    // The page's audio runs from a tone until the beeper is quiet again. Each run maps the
    // game's time to samples from its first tone on, so every tone keeps the length and the
    // spacing the game gave it however late the audio starts.
    bool audioRunning_ = false;
    bool anchored_ = false;
    int64_t anchorMicros_ = 0;             // the run's first tone, on the game's clock
    int64_t anchorSample_ = 0;             // and the sample it starts at
    std::vector<ToneChange> beforeAnchor_; // tones until the audio's first callback
    std::vector<int16_t> samples_;
    std::vector<float> floats_;
};
