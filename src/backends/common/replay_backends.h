// Recording and playing a replay, as backends over the real one: every answer from outside (keys
// waiting or not, a wait's keys and length, the time of day) passes the seam, so one place
// records it whatever the runtime, and playback answers the game from the replay instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backends/common/replay.h"
#include "platform/backend.h"

// Thrown out of the game when it asks what the replay does not answer that way: it would desync.
struct ReplayDesync {
    std::string why;
};
// Thrown at the game's next question once the replay has played to where its recording stopped.
struct ReplayEnded {};
// Thrown out of a wait when the watcher ends the playback (Esc, or the window's close button).
struct ReplayStopped {};

// A backend over another that passes every call on: a wrapper overrides only what it changes,
// and a call added to the seam reaches the real backend through every wrapper at once.
class ForwardingBackend : public Backend {
  public:
    explicit ForwardingBackend(Backend& inner) : inner_(inner) {}

    bool openScreen() override { return inner_.openScreen(); }
    void closeScreen() override { inner_.closeScreen(); }
    void present(const Picture& picture) override { inner_.present(picture); }
    std::vector<uint8_t> pollKeys() override { return inner_.pollKeys(); }
    std::vector<uint8_t> waitKeys() override { return inner_.waitKeys(); }
    void tone(int hz) override { inner_.tone(hz); }
    void silence() override { inner_.silence(); }
    int64_t nowMicros() override { return inner_.nowMicros(); }
    TimeOfDay timeOfDay() override { return inner_.timeOfDay(); }
    void sleepUntil(int64_t micros) override { inner_.sleepUntil(micros); }
    void sleepUntilFrame(int64_t micros) override { inner_.sleepUntilFrame(micros); }
    int64_t delayStartMicros(int64_t now) override { return inner_.delayStartMicros(now); }
    void screenDeclared(const ScreenFacts& facts) override { inner_.screenDeclared(facts); }

  protected:
    Backend& inner_;
};

// Passes everything to the real backend and keeps what it answered.
class ReplayRecorder : public ForwardingBackend {
  public:
    explicit ReplayRecorder(Backend& inner) : ForwardingBackend(inner) {}
    Replay& replay() { return replay_; }

    std::vector<uint8_t> pollKeys() override;
    std::vector<uint8_t> waitKeys() override;
    TimeOfDay timeOfDay() override;
    void sleepUntil(int64_t micros) override { sleep(micros, false); }
    void sleepUntilFrame(int64_t micros) override { sleep(micros, true); }

  private:
    void sleep(int64_t micros, bool frame);
    void closed();
    Replay replay_;
    uint32_t sleepsSinceAnswer_ = 0;
};

// Answers the game from a replay; pictures, sound and time are the real backend's. A wait lasts
// as long as it did in the recording, in the real backend's time (virtual in korval-sim).
class ReplayPlayer : public ForwardingBackend {
  public:
    ReplayPlayer(Backend& inner, const Replay& replay)
        : ForwardingBackend(inner), replay_(replay) {}
    // Runs when the game waits for a key, before the wait's time passes (korval-sim's snapshot).
    void setOnWait(std::function<void()> onWait) { onWait_ = std::move(onWait); }
    // Esc from the real backend ends the playback (ReplayStopped), as does closing the window.
    void setEscStops(bool stops) { escStops_ = stops; }
    // Empty when every answer was taken as the recording took it; else why the game desynced.
    std::string leftOver() const;
    bool allTaken() const { return at_ == replay_.answers.size(); }

    std::vector<uint8_t> pollKeys() override;
    std::vector<uint8_t> waitKeys() override;
    TimeOfDay timeOfDay() override;
    void sleepUntil(int64_t micros) override { sleep(micros, false); }
    void sleepUntilFrame(int64_t micros) override { sleep(micros, true); }

  private:
    void sleep(int64_t micros, bool frame);
    const ReplayAnswer& next(AnswerKind asked);
    void closeIfDue();
    void watch();
    void sleepWatching(int64_t micros, bool frame);
    const Replay& replay_;
    std::function<void()> onWait_;
    bool escStops_ = false;
    std::size_t at_ = 0;
    uint32_t pollsTaken_ = 0; // of the run of no-key polls at at_
    uint32_t sleepsSinceAnswer_ = 0;
};
