// The test backend: virtual time, scripted keys, beeper events kept for a WAV file.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

struct ScriptedKey {
    std::vector<uint8_t> codes; // one code, or 0 and a scan code
    int64_t atMicros = -1;      // -1: when the game next blocks for a key with nothing pending
};

struct ToneEvent {
    int64_t atMicros;
    int hz; // 0: silence
};

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(TimeOfDay start = {12, 0, 0, 0});

    // Keys are taken in order; a timed key arrives once virtual time reaches it.
    void addKey(ScriptedKey key);
    // Parses a --keys script ("Enter 3 N@21.5 ..."); false with a message on a bad token.
    bool addScript(const std::string& script, std::string& error);
    bool scriptUsedUp() const { return script_.empty(); }

    // Called when the game blocks for a key (before the key arrives) with nothing pending.
    std::function<void()> onBlock;
    // Virtual time past which the run stops (ProgramExit 4); 0: no limit.
    int64_t limitMicros = 0;

    const std::vector<ToneEvent>& tones() const { return tones_; }

    bool openScreen() override;
    void closeScreen() override;
    void present(const uint8_t* frame, bool changed, bool waiting) override;
    void pollKeys(std::deque<uint8_t>& keys) override;
    void waitKey(std::deque<uint8_t>& keys) override;
    void tone(int hz) override;
    void silence() override;
    int64_t nowMicros() override { return now_; }
    TimeOfDay timeOfDay() override;
    void sleepUntil(int64_t micros) override;

  private:
    void advanceTo(int64_t micros);

    TimeOfDay start_;
    int64_t now_ = 0;
    std::deque<ScriptedKey> script_;
    std::vector<ToneEvent> tones_;
};
