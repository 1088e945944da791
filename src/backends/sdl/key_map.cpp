#include "backends/sdl/key_map.h"

#include "platform/keyboard.h"

namespace {

// A key of the table (platform/keys.def) as SDL reports it: by its key code, and for the keypad's
// movement keys by position, since what a layout reports for them with Num Lock off varies.
// With Num Lock on the keypad types digits and they arrive as text.
struct SdlKey {
    SDL_Keycode key;     // SDLK_UNKNOWN: a key that arrives as text, or none of its own
    SDL_Scancode keypad; // SDL_SCANCODE_UNKNOWN: none on the keypad
    std::vector<uint8_t> codes;
};

const SdlKey SdlKeys[] = {
#define TYPED(name, character, browser, sdl, script)                                               \
    {SDLK_##sdl, SDL_SCANCODE_UNKNOWN, {character}},
#define EXTENDED(name, scan, browser, sdl, keypad, script)                                         \
    {SDLK_##sdl, SDL_SCANCODE_##keypad, {0, scan}},
#define PAD(...)
#include "platform/keys.def"
#undef TYPED
#undef EXTENDED
#undef PAD
};

} // namespace

std::vector<uint8_t> KeyDownCodes(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod) {
    if (IsFullScreenToggle(key, mod)) return {};
    if (key == SDLK_KP_ENTER) key = SDLK_RETURN;
    // Shift+Tab is the back tab, a key without a character.
    if (key == SDLK_TAB && (mod & KMOD_SHIFT)) return {0, ScanBackTab};
    for (const SdlKey& k : SdlKeys) {
        if (k.key != SDLK_UNKNOWN && k.key == key) return k.codes;
    }
    if (!(mod & KMOD_NUM) && scancode != SDL_SCANCODE_UNKNOWN) {
        for (const SdlKey& k : SdlKeys) {
            if (k.keypad == scancode) return k.codes;
        }
    }
    return {};
}

std::vector<uint8_t> TextCodes(const char* utf8) {
    std::vector<uint8_t> codes;
    for (const char* p = utf8; *p != '\0'; ++p) {
        auto byte = static_cast<unsigned char>(*p);
        if (byte >= 32 && byte < 127) codes.push_back(byte);
    }
    return codes;
}

bool IsFullScreenToggle(SDL_Keycode key, uint16_t mod) {
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) &&
           !(mod & (KMOD_CTRL | KMOD_GUI));
}
