// The browser backend: the canvas, the page's key events, Web Audio and the page's clock.
// The game stays blocking; every wait suspends it (Asyncify) so the browser runs meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/common/audio_clock.h"
#include "backends/common/beeper_synth.h"
#include "backends/common/damage_finder.h"
#include "backends/common/frame_pacer.h"
#include "backends/common/picture_fit.h"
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
    // A motion's frame ends on the page's animation frame nearest its deadline.
    void sleepUntilFrame(int64_t micros) override;
    // A run of short waits keeps one running deadline, however late each turn of the page ends.
    int64_t delayStartMicros(int64_t now) override;
    void screenDeclared(const ScreenFacts& facts) override;

    // Puts up the picture last presented, if it is not up yet: at the program's end.
    void showLastPicture();
    // The game reads a key for the picture it shows: put up now, and the page told. Every wait
    // for a key calls it, and a replay's player at each key it hands over, as the page's tests
    // compare the picture there with korval-sim's.
    void readingKey();

    // The page's audio callback: the next count samples, -1 to 1. Null without sound.
    const float* renderAudio(int count, int ahead);

  private:
    void show();

    double epochMs_;
    Picture picture_{};
    bool dirty_ = false;
    // A motion's pictures go up on the page's animation frames, their rate measured from the
    // frames' times; pictures of other waits at most once a frame. The newest one goes up before
    // the game blocks for a key.
    FramePacer pacer_{16667};
    DelayRun delayRun_;
    std::vector<uint32_t> rgba_;
    DamageFinder damage_;          // what changed since the picture last put up
    std::vector<int> partCorners_; // x, y, width, height of each changed part

    std::unique_ptr<BeeperSynth> synth_;
    // The page's audio runs from a tone until the beeper is quiet again.
    bool audioRunning_ = false;
    std::unique_ptr<AudioRunClock> runClock_;
    std::vector<int16_t> samples_;
    std::vector<float> floats_;
};
