// The browser backend: the canvas, the page's key events, Web Audio and the page's clock.
// The game stays blocking; every wait suspends it (Asyncify) so the browser runs meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/beeper_synth.h"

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

    // The page's audio callback: the next count samples, -1 to 1. Null without sound.
    const float* renderAudio(int count);

  private:
    void show();
    void resumeAudio();

    double epochMs_;
    bool screenOpen_ = false;
    Picture picture_{};
    bool dirty_ = false;
    int64_t lastShownMicros_ = -1000000;
    std::vector<uint32_t> rgba_;

    std::unique_ptr<BeeperSynth> synth_;
    bool audioRunning_ = false;
    // Where the last audio callback stood: when it came, the first sample it rendered and how
    // many, smoothed so tone changes keep the spacing the game gave them.
    int64_t callbackMicros_ = 0;
    int64_t callbackSample_ = 0;
    int64_t callbackCount_ = 0;
    std::vector<int16_t> samples_;
    std::vector<float> floats_;
};
