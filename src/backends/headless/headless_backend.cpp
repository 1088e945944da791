/*
 * Runs the game against a virtual clock that starts at 0 and moves only when a key wait or a sleep
 * advances it, so nothing here really waits. Scripted keys leave the front of one queue, through
 * polls or waits. Optional callbacks see pictures, tones, sleeps and key requests as they happen.
 */
#include "backends/headless/headless_backend.h"

namespace {
constexpr int64_t MicrosPerDay = 86400LL * 1000000;
} // namespace

HeadlessBackend::HeadlessBackend(TimeOfDay start) : start_(start) {}

void HeadlessBackend::addKey(ScriptedKey key) {
    script_.push_back(std::move(key));
}

bool HeadlessBackend::addScript(std::string_view script, std::string& error) {
    const int64_t limit = limitMicros_ > 0 ? limitMicros_ : LongestScriptMicros;
    // Keys are queued as they are parsed, so those before a bad token stay in the script.
    return ParseKeyScript(
        script, limit, [this](const ScriptedKey& key) { addKey(key); }, error);
}

bool HeadlessBackend::openScreen() {
    return true;
}

void HeadlessBackend::closeScreen() {
    ++screensClosed_;
}

void HeadlessBackend::present(const Picture& picture) {
    if (onPresent_) onPresent_(picture);
}

std::vector<uint8_t> HeadlessBackend::pollKeys() {
    std::vector<uint8_t> codes;
    if (onPoll_) codes = onPoll_();
    // A key with a negative time is never given to a poll; it stays for waitKeys and holds back
    // the keys behind it.
    while (!script_.empty() && script_.front().atMicros >= 0 && script_.front().atMicros <= now_) {
        codes.insert(codes.end(), script_.front().codes.begin(), script_.front().codes.end());
        script_.pop_front();
    }
    return codes;
}

std::vector<uint8_t> HeadlessBackend::waitKeys() {
    if (onBlock_) onBlock_();
    if (script_.empty()) throw ScriptUsedUp{};
    // A key whose time has passed, or is negative, arrives without moving the clock. If the limit
    // throws here, the key stays queued.
    if (script_.front().atMicros > now_) advanceTo(script_.front().atMicros);
    std::vector<uint8_t> codes(script_.front().codes.begin(), script_.front().codes.end());
    script_.pop_front();
    return codes;
}

void HeadlessBackend::tone(int hz) {
    recordTone(hz);
}

void HeadlessBackend::silence() {
    recordTone(0);
}

void HeadlessBackend::recordTone(int hz) {
    if (onTone_) {
        onTone_({now_, hz});
    } else {
        tones_.push_back({now_, hz});
    }
}

TimeOfDay HeadlessBackend::timeOfDay() {
    const int64_t startMicros =
        ((int64_t{start_.hour} * 60 + start_.minute) * 60 + start_.second) * 1000000 +
        int64_t{start_.sec100} * 10000;
    // Wraps at midnight: a start of 23:59:59.50 plus 0.7 s gives 20 hundredths, 00:00:00.20.
    const int64_t hundredths = ((startMicros + now_) % MicrosPerDay) / 10000;
    return {static_cast<int>(hundredths / 360000), static_cast<int>(hundredths / 6000 % 60),
            static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100)};
}

void HeadlessBackend::sleepUntil(int64_t micros) {
    if (onSleep_) onSleep_(micros);
    if (micros > now_) advanceTo(micros);
}

void HeadlessBackend::advanceTo(int64_t micros) {
    // Reaching the limit exactly is allowed; only going beyond it throws.
    if (limitMicros_ > 0 && micros > limitMicros_) {
        now_ = limitMicros_;
        throw TimeLimitReached{};
    }
    now_ = micros;
}
