// Every key the game can hear, from the SDL event to the codes the game reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/key_map.h"

namespace {

using Codes = std::vector<uint8_t>;

struct KeyDownCase {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    uint16_t mod;
    Codes codes;
};

const KeyDownCase KeyDownCases[] = {
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, {13}},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, {13}},
    {"Shift+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LSHIFT, {13}},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, {27}},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, {8}},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, {9}},
    {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, {0, 15}},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, {0, 71}},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, {0, 72}},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, {0, 73}},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, {0, 75}},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, {0, 77}},
    {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, {0, 79}},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, {0, 80}},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, {0, 81}},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, {0, 82}},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, {0, 83}},
    {"Up with Num Lock on", SDLK_UP, SDL_SCANCODE_UP, KMOD_NUM, {0, 72}},
    {"Shift+Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_LSHIFT, {0, 80}},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, {0, 59}},
    {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, {0, 63}},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, {0, 68}},
    {"F11 has no code", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, {}},
    // The keypad moves with Num Lock off and types digits (as text) with it on.
    {"keypad 7 Home", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, {0, 71}},
    {"keypad 8 Up", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, {0, 72}},
    {"keypad 9 PgUp", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, {0, 73}},
    {"keypad 4 Left", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, {0, 75}},
    {"keypad 6 Right", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, {0, 77}},
    {"keypad 1 End", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, {0, 79}},
    {"keypad 2 Down", SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, {0, 80}},
    {"keypad 3 PgDn", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, {0, 81}},
    {"keypad 8 reported as Up", SDLK_UP, SDL_SCANCODE_KP_8, KMOD_NONE, {0, 72}},
    {"keypad 8 with Num Lock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, {}},
    {"keypad 5 has no code", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, {}},
    // Keys with characters come as text, never twice.
    {"letter", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, {}},
    {"capital letter", SDLK_n, SDL_SCANCODE_N, KMOD_LSHIFT, {}},
    {"digit", SDLK_5, SDL_SCANCODE_5, KMOD_NONE, {}},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, {}},
    {"Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, {}},
    {"Caps Lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, {}},
    // Alt+Enter belongs to the window.
    {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, {}},
    {"Alt+keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT | KMOD_NUM, {}},
    {"Ctrl+Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL, {13}},
};

TEST(DesktopKeyMap, KeyDownGivesTheKeyboardCodes) {
    for (const KeyDownCase& c : KeyDownCases) {
        EXPECT_EQ(KeyDownCodes(c.key, c.scancode, c.mod), c.codes) << c.name;
    }
}

TEST(DesktopKeyMap, OnlyAltEnterTogglesFullScreen) {
    for (const KeyDownCase& c : KeyDownCases) {
        bool toggles = (c.key == SDLK_RETURN || c.key == SDLK_KP_ENTER) && c.codes.empty();
        EXPECT_EQ(IsFullScreenToggle(c.key, c.mod), toggles) << c.name;
    }
}

struct TextCase {
    const char* text;
    Codes codes;
};

const TextCase TextCases[] = {
    {"n", {'n'}},
    {"N", {'N'}}, // Shift or Caps Lock: the system already typed the capital
    {"P", {80}},  // the same code as Down's scan code, as on the PC
    {"0", {'0'}},
    {" ", {32}},
    {"+", {'+'}},
    {"~", {'~'}},
    {"ab", {'a', 'b'}},
    {"\xc3\xa1", {}}, // an accented letter has no code in the game's character set
    {"x\xe2\x82\xac"
     "y",
     {'x', 'y'}},
    {"", {}},
};

TEST(DesktopKeyMap, TextGivesItsAsciiCharacters) {
    for (const TextCase& c : TextCases) {
        EXPECT_EQ(TextCodes(c.text), c.codes) << '"' << c.text << '"';
    }
}

} // namespace
