// The test backend: virtual time, scripted keys, beeper events kept or handed on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/key_script.h"
#include "platform/backend.h"

struct ToneEvent {
    int64_t atMicros;
    int hz; // 0: silence
};

// Thrown out of a wait when the game waits for a key and the script has none left; korval-sim
// then exits with ScriptUsedUpStatus (apps/exit_codes.h).
struct ScriptUsedUp {};
// Thrown out of a wait that would pass the time limit; virtual time stands at the limit
// (TimeLimitStatus).
struct TimeLimitReached {};

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(TimeOfDay start = {12, 0, 0, 0});

    // Keys are taken in order; a timed key arrives once virtual time reaches it.
    void addKey(ScriptedKey key);
    // Parses a key script ("Enter 3 N@21.5 ..."); false with a message on a bad token, a key
    // time included that lies past the time limit. Set the limit first.
    bool addScript(std::string_view script, std::string& error);
    bool scriptUsedUp() const { return script_.empty(); }

    // Runs when the game blocks for a key with nothing pending, before the next key arrives.
    void setOnBlock(std::function<void()> onBlock) { onBlock_ = std::move(onBlock); }
    // Runs at each poll for keys; the codes it returns arrive before the script's due keys.
    void setOnPoll(std::function<std::vector<uint8_t>()> onPoll) { onPoll_ = std::move(onPoll); }
    // Runs at each sleep with the time slept until, while nowMicros() still stands before it.
    void setOnSleep(std::function<void(int64_t)> onSleep) { onSleep_ = std::move(onSleep); }
    // Runs with each picture the platform presents; the pixels are valid during the call only.
    void setOnPresent(std::function<void(const Picture&)> onPresent) {
        onPresent_ = std::move(onPresent);
    }
    // How often the platform has closed the screen.
    int screensClosed() const { return screensClosed_; }
    // Virtual time past which no wait goes (TimeLimitReached); 0: no limit.
    void setTimeLimit(int64_t micros) { limitMicros_ = micros; }

    // Each beeper change goes to the listener, when there is one, and is not kept: a long run
    // keeps nothing. Without one, tones() holds them all.
    void setOnTone(std::function<void(const ToneEvent&)> onTone) { onTone_ = std::move(onTone); }
    const std::vector<ToneEvent>& tones() const { return tones_; }

    bool openScreen() override;
    void closeScreen() override;
    void present(const Picture& picture) override;
    std::vector<uint8_t> pollKeys() override;
    std::vector<uint8_t> waitKeys() override;
    void tone(int hz) override;
    void silence() override;
    int64_t nowMicros() override { return now_; }
    TimeOfDay timeOfDay() override;
    void sleepUntil(int64_t micros) override;

  private:
    void advanceTo(int64_t micros);
    void recordTone(int hz);

    TimeOfDay start_;
    int64_t now_ = 0;
    int64_t limitMicros_ = 0;
    int screensClosed_ = 0;
    std::function<void()> onBlock_;
    std::function<std::vector<uint8_t>()> onPoll_;
    std::function<void(int64_t)> onSleep_;
    std::function<void(const Picture&)> onPresent_;
    std::function<void(const ToneEvent&)> onTone_;
    std::deque<ScriptedKey> script_;
    std::vector<ToneEvent> tones_;
};
