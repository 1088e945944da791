#include "platform/sdl/key_map.h"

namespace {

struct ExtendedKey {
    SDL_Keycode key;
    uint8_t scan;
};

// Keys without a character and the scan code they report after a 0, as the PC keyboard does.
constexpr ExtendedKey ExtendedKeys[] = {
    {SDLK_HOME, 71}, {SDLK_UP, 72},   {SDLK_PAGEUP, 73},   {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},
    {SDLK_END, 79},  {SDLK_DOWN, 80}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},   {SDLK_F2, 60},   {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},   {SDLK_F7, 65},   {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
};

// The keypad's movement keys, which act as the block's keys while Num Lock is off; with Num
// Lock on they type digits and arrive as text.
// Told apart by position, since what a layout reports for them with Num Lock off varies.
struct KeypadKey {
    SDL_Scancode scancode;
    uint8_t scan;
};

constexpr KeypadKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_4, 75},      {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},      {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
};

} // namespace

std::vector<uint8_t> KeyDownCodes(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod) {
    if (IsFullScreenToggle(key, mod)) return {};
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return {13};
    case SDLK_ESCAPE:
        return {27};
    case SDLK_BACKSPACE:
        return {8};
    case SDLK_TAB:
        // Shift+Tab is the back tab, a key without a character.
        if (mod & KMOD_SHIFT) return {0, 15};
        return {9};
    default:
        break;
    }
    for (const ExtendedKey& k : ExtendedKeys) {
        if (k.key == key) return {0, k.scan};
    }
    if (!(mod & KMOD_NUM)) {
        for (const KeypadKey& k : KeypadKeys) {
            if (k.scancode == scancode) return {0, k.scan};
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
