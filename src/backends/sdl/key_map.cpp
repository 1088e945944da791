#include "backends/sdl/key_map.h"

#include "platform/keyboard.h"

namespace {

struct ExtendedKey {
    SDL_Keycode key;
    uint8_t scan;
};

// Keys without a character and the scan code they report after a 0, as the PC keyboard does.
constexpr ExtendedKey ExtendedKeys[] = {
    {SDLK_HOME, ScanHome},     {SDLK_UP, ScanUp},         {SDLK_PAGEUP, ScanPgUp},
    {SDLK_LEFT, ScanLeft},     {SDLK_RIGHT, ScanRight},   {SDLK_END, ScanEnd},
    {SDLK_DOWN, ScanDown},     {SDLK_PAGEDOWN, ScanPgDn}, {SDLK_INSERT, ScanInsert},
    {SDLK_DELETE, ScanDelete}, {SDLK_F1, ScanF1 + 0},     {SDLK_F2, ScanF1 + 1},
    {SDLK_F3, ScanF1 + 2},     {SDLK_F4, ScanF1 + 3},     {SDLK_F5, ScanF1 + 4},
    {SDLK_F6, ScanF1 + 5},     {SDLK_F7, ScanF1 + 6},     {SDLK_F8, ScanF1 + 7},
    {SDLK_F9, ScanF1 + 8},     {SDLK_F10, ScanF1 + 9},
};

// The keypad's movement keys, which act as the block's keys while Num Lock is off; with Num
// Lock on they type digits and arrive as text.
// Told apart by position, since what a layout reports for them with Num Lock off varies.
struct KeypadKey {
    SDL_Scancode scancode;
    uint8_t scan;
};

constexpr KeypadKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, ScanHome},   {SDL_SCANCODE_KP_8, ScanUp},
    {SDL_SCANCODE_KP_9, ScanPgUp},   {SDL_SCANCODE_KP_4, ScanLeft},
    {SDL_SCANCODE_KP_6, ScanRight},  {SDL_SCANCODE_KP_1, ScanEnd},
    {SDL_SCANCODE_KP_2, ScanDown},   {SDL_SCANCODE_KP_3, ScanPgDn},
    {SDL_SCANCODE_KP_0, ScanInsert}, {SDL_SCANCODE_KP_PERIOD, ScanDelete},
};

} // namespace

std::vector<uint8_t> KeyDownCodes(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod) {
    if (IsFullScreenToggle(key, mod)) return {};
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return {KeyEnter};
    case SDLK_ESCAPE:
        return {KeyEsc};
    case SDLK_BACKSPACE:
        return {KeyBackspace};
    case SDLK_TAB:
        // Shift+Tab is the back tab, a key without a character.
        if (mod & KMOD_SHIFT) return {0, ScanBackTab};
        return {KeyTab};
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
