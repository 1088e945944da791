// The key script of the headless driver: "Enter 3 N@21.5 ...".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

// What one key gives: a character, or 0 and a scan code. Held in place, so a script of many
// thousand keys costs a few bytes a key.
class KeyCodes {
  public:
    KeyCodes() = default;
    KeyCodes(std::initializer_list<uint8_t> codes); // one or two codes
    const uint8_t* begin() const { return codes_; }
    const uint8_t* end() const { return codes_ + count_; }
    std::size_t size() const { return count_; }

  private:
    uint8_t codes_[2] = {};
    uint8_t count_ = 0;
};

struct ScriptedKey {
    KeyCodes codes;
    int64_t atMicros = -1; // -1: when the game next blocks for a key with nothing pending
};

// The latest key time a script may give: the longest run the driver allows.
constexpr int64_t LongestScriptMicros = 1'000'000'000LL * 1'000'000;

// Parses whitespace-separated tokens and hands each key on, in order. A key time must be plain
// decimal seconds from 0 to limitMicros. False with a message at the first bad token;
// the keys before it have been handed on.
bool ParseKeyScript(std::string_view script, int64_t limitMicros,
                    const std::function<void(const ScriptedKey&)>& addKey, std::string& error);
