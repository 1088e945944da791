// The game's key codes and their names, from platform/keys.def: a character per key, or 0 and
// then the scan code for a key without one.
#pragma once

#include <cstdint>
#include <string_view>

// KeyEnter, KeyEsc, ... for the keys with a character; ScanUp, ScanF1, ... for the others.
#define TYPED(name, character, ...) constexpr int Key##name = character;
#define EXTENDED(name, scan, ...) constexpr int Scan##name = scan;
#define PAD(...)
#include "platform/keys.def"
#undef TYPED
#undef EXTENDED
#undef PAD

// Whether korval-sim's key scripts know a key by its name.
enum class KeyScriptName { Script, NoScript };

struct GameKey {
    std::string_view name;
    uint8_t character; // 0 for a key without one
    uint8_t scan;      // 0 for a key with a character
    KeyScriptName script;
};

// Every key of the table, in its order.
inline constexpr GameKey GameKeys[] = {
#define TYPED(name, character, browser, sdl, script) {#name, character, 0, KeyScriptName::script},
#define EXTENDED(name, scan, browser, sdl, keypad, script) {#name, 0, scan, KeyScriptName::script},
#define PAD(...)
#include "platform/keys.def"
#undef TYPED
#undef EXTENDED
#undef PAD
};

// The key of that name, or nullptr.
constexpr const GameKey* FindGameKey(std::string_view name) {
    for (const GameKey& key : GameKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}
