// The test backend: virtual time, scripted keys, beeper events kept for a WAV file.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/key_script.h"

struct ToneEvent {
    int64_t atMicros;
    int hz; // 0: silence
};

// Thrown out of a wait when the game waits for a key and the script has none left.
struct ScriptUsedUp {};
// Thrown out of a wait that would pass the time limit; virtual time stands at the limit.
struct TimeLimitReached {};

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(TimeOfDay start = {12, 0, 0, 0});

    // Keys are taken in order; a timed key arrives once virtual time reaches it.
    void addKey(ScriptedKey key);
    // Parses a key script ("Enter 3 N@21.5 ..."); false with a message on a bad token.
    bool addScript(const std::string& script, std::string& error);
    bool scriptUsedUp() const { return script_.empty(); }

    // Runs when the game blocks for a key with nothing pending, before the next key arrives.
    void setOnBlock(std::function<void()> onBlock) { onBlock_ = std::move(onBlock); }
    // Virtual time past which no wait goes (TimeLimitReached); 0: no limit.
    void setTimeLimit(int64_t micros) { limitMicros_ = micros; }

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

    TimeOfDay start_;
    int64_t now_ = 0;
    int64_t limitMicros_ = 0;
    std::function<void()> onBlock_;
    std::deque<ScriptedKey> script_;
    std::vector<ToneEvent> tones_;
};
