// The key script of the headless driver: "Enter 3 N@21.5 ...".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptedKey {
    std::vector<uint8_t> codes; // one code, or 0 and a scan code
    int64_t atMicros = -1;      // -1: when the game next blocks for a key with nothing pending
};

// Parses whitespace-separated tokens into keys; false with a message on a bad token.
bool ParseKeyScript(const std::string& script, std::vector<ScriptedKey>& keys, std::string& error);
