/*
 * Runs the program on virtual time, which moves only in advanceTo, so waits cost no real time.
 * addScript queues keys; pollKeys hands over those already due, while waitKey jumps the clock to
 * the next key's time. Tones are recorded with the virtual time at which they start or stop, and
 * pictures are ignored.
 */
#include "platform/headless/headless_backend.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/program_exit.h"

namespace {
constexpr int64_t MicrosPerDay = 86400LL * 1000000;

// A key without a character gives 0 and a scan code, such as 0, 72 for Up. Space needs its name
// because scripts are split at whitespace. An unknown name leaves codes alone.
bool KeyCodes(const std::string& name, std::vector<uint8_t>& codes) {
    static const std::map<std::string, std::vector<uint8_t>> named = {
        {"Enter", {13}},    {"Esc", {27}},     {"Space", {32}},   {"Backspace", {8}},
        {"Tab", {9}},       {"Up", {0, 72}},   {"Down", {0, 80}}, {"Left", {0, 75}},
        {"Right", {0, 77}}, {"Home", {0, 71}}, {"End", {0, 79}},  {"PgUp", {0, 73}},
        {"PgDn", {0, 81}}};
    if (const auto it = named.find(name); it != named.end()) {
        codes = it->second;
        return true;
    }
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        codes = {static_cast<uint8_t>(name[0])};
        return true;
    }
    return false;
}
} // namespace

HeadlessBackend::HeadlessBackend(TimeOfDay start) : start_(start) {}

void HeadlessBackend::addKey(ScriptedKey key) {
    script_.push_back(std::move(key));
}

// Stops at the first bad token; keys queued before it stay in the script.
bool HeadlessBackend::addScript(const std::string& script, std::string& error) {
    std::istringstream in(script);
    std::string token;
    while (in >> token) {
        ScriptedKey key;
        std::string name = token;
        // "N@21.5": the key at virtual second 21.5. A lone "@" is the key itself.
        if (const auto at = token.rfind('@'); at != std::string::npos && at > 0) {
            name = token.substr(0, at);
            char* end = nullptr;
            const std::string when = token.substr(at + 1);
            const double seconds = std::strtod(when.c_str(), &end);
            // strtod stops at the first character it can't use, so "21.5x" fails on *end. An empty
            // time would pass that test, hence its own check.
            if (when.empty() || *end != '\0' || seconds < 0) {
                error = "bad key time in '" + token + "'";
                return false;
            }
            key.atMicros = std::llround(seconds * 1e6);
        }
        if (!KeyCodes(name, key.codes)) {
            error = "unknown key '" + token + "'";
            return false;
        }
        addKey(std::move(key));
    }
    return true;
}

bool HeadlessBackend::openScreen() {
    return true;
}

void HeadlessBackend::closeScreen() {}

void HeadlessBackend::present(const uint8_t* /*frame*/, bool /*changed*/, bool /*waiting*/) {}

void HeadlessBackend::pollKeys(std::deque<uint8_t>& keys) {
    // Looks at the front key only: an untimed key, at -1, holds back the timed ones behind it
    // until waitKey takes it.
    while (!script_.empty() && script_.front().atMicros >= 0 && script_.front().atMicros <= now_) {
        keys.insert(keys.end(), script_.front().codes.begin(), script_.front().codes.end());
        script_.pop_front();
    }
}

void HeadlessBackend::waitKey(std::deque<uint8_t>& keys) {
    // Runs before the script is checked, so it is called even when no key is left.
    if (onBlock) onBlock();
    if (script_.empty()) {
        std::fputs("korval-sim: the key script is used up while the game waits for a key\n",
                   stderr);
        Halt(3);
    }
    const ScriptedKey key = script_.front();
    // An untimed or overdue key leaves the clock alone and arrives at once.
    if (key.atMicros > now_) advanceTo(key.atMicros);
    script_.pop_front();
    keys.insert(keys.end(), key.codes.begin(), key.codes.end());
}

void HeadlessBackend::tone(int hz) {
    tones_.push_back({now_, hz});
}

void HeadlessBackend::silence() {
    tones_.push_back({now_, 0});
}

// Wraps at midnight: a start of 23:59:59.50 plus one virtual second gives 0:00:00.50.
TimeOfDay HeadlessBackend::timeOfDay() {
    const int64_t startMicros =
        ((int64_t{start_.hour} * 60 + start_.minute) * 60 + start_.second) * 1000000 +
        int64_t{start_.sec100} * 10000;
    const int64_t hundredths = ((startMicros + now_) % MicrosPerDay) / 10000;
    return {static_cast<int>(hundredths / 360000), static_cast<int>(hundredths / 6000 % 60),
            static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100)};
}

void HeadlessBackend::sleepUntil(int64_t micros) {
    if (micros > now_) advanceTo(micros);
}

// Callers pass only times ahead of now_. A wait ending exactly at the limit is allowed; a longer
// one leaves the clock at the limit and halts.
void HeadlessBackend::advanceTo(int64_t micros) {
    if (limitMicros > 0 && micros > limitMicros) {
        now_ = limitMicros;
        std::fputs("korval-sim: stopped at --max-seconds\n", stderr);
        Halt(4);
    }
    now_ = micros;
}
