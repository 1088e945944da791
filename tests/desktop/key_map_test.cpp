// Every key the game can hear, from the SDL event to the codes the game reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/key_convention.h"
#include "backends/sdl/key_map.h"

namespace {

using Codes = std::vector<uint8_t>;

// One key press as SDL reports it, with the codes it must give. Key code and scancode are separate
// fields because the rows let them disagree: SDLK_UNKNOWN with SDL_SCANCODE_KP_7 must still give
// Home, and SDLK_UP with SDL_SCANCODE_KP_8 must give Up.
struct KeyDownCase {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    // SDL's modifier bits joined with |, so one row can hold several at once, as KMOD_RALT |
    // KMOD_NUM does.
    uint16_t mod;
    // Empty means the press must give no code. The full-screen test reads this field too, so
    // emptying it on an Enter row changes what both tests expect.
    Codes codes;
};

// Expectations by the key's name in the convention written out by hand.
Codes Key(const char* name) {
    // The expectation comes from the convention and not from KeyDownCodes, so the mapping under
    // test is never compared with itself.
    return ConventionCodes(name);
}

// Both key-down tests walk this one table. It is a local static, so the Key() calls in its rows
// run when a test first asks for it and not during static initialisation, and the returned
// reference stays good for later callers.
const std::vector<KeyDownCase>& KeyDownCases() {
    static const std::vector<KeyDownCase> cases = {
        {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, Key("Enter")},
        {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, Key("Enter")},
        {"Shift+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LSHIFT, Key("Enter")},
        {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, Key("Esc")},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, Key("Backspace")},
        {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, Key("Tab")},
        {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, Key("BackTab")},
        {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, Key("Home")},
        {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, Key("Up")},
        {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, Key("PgUp")},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, Key("Left")},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, Key("Right")},
        {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, Key("End")},
        {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, Key("Down")},
        {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, Key("PgDn")},
        {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, Key("Insert")},
        {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, Key("Delete")},
        {"Up with Num Lock on", SDLK_UP, SDL_SCANCODE_UP, KMOD_NUM, Key("Up")},
        {"Shift+Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_LSHIFT, Key("Down")},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, Key("F1")},
        {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, Key("F5")},
        {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, Key("F10")},
        {"F11 has no code", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, {}},
        // The keypad moves with Num Lock off and types digits (as text) with it on.
        {"keypad 7 Home", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, Key("Home")},
        {"keypad 8 Up", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, Key("Up")},
        {"keypad 9 PgUp", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, Key("PgUp")},
        {"keypad 4 Left", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, Key("Left")},
        {"keypad 6 Right", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, Key("Right")},
        {"keypad 1 End", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, Key("End")},
        {"keypad 2 Down", SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, Key("Down")},
        {"keypad 3 PgDn", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, Key("PgDn")},
        {"keypad 0 Insert", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, Key("Insert")},
        {"keypad . Delete", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, Key("Delete")},
        {"keypad 7 with no key code", SDLK_UNKNOWN, SDL_SCANCODE_KP_7, KMOD_NONE, Key("Home")},
        {"an unknown key", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KMOD_NONE, {}},
        {"keypad 8 reported as Up", SDLK_UP, SDL_SCANCODE_KP_8, KMOD_NONE, Key("Up")},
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
        {"Ctrl+Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL, Key("Enter")},
    };
    return cases;
}

TEST(DesktopKeyMap, KeyDownGivesTheKeyboardCodes) {
    for (const KeyDownCase& c : KeyDownCases()) {
        // Compares whole vectors, so a missing, extra or reordered code fails. EXPECT lets the
        // loop go on, and the row's name tells which key failed.
        EXPECT_EQ(KeyDownCodes(c.key, c.scancode, c.mod), c.codes) << c.name;
    }
}

TEST(DesktopKeyMap, OnlyAltEnterTogglesFullScreen) {
    for (const KeyDownCase& c : KeyDownCases()) {
        // Derived from the table: an Enter key that gives no codes must be the window's.
        // "Alt+Enter" has empty codes, so true; "Ctrl+Alt+Enter" still gives Enter's codes, so
        // false; "letter" is empty too but is no Enter key, so false. An Enter row added with
        // empty codes for another reason would be expected to toggle as well.
        bool toggles = (c.key == SDLK_RETURN || c.key == SDLK_KP_ENTER) && c.codes.empty();
        // The scancode is not passed, so the key code and modifiers alone must decide.
        EXPECT_EQ(IsFullScreenToggle(c.key, c.mod), toggles) << c.name;
    }
}

// One piece of typed text in UTF-8, which may hold several characters or none, and the codes it
// must give.
struct TextCase {
    const char* text;
    Codes codes;
};

// In the row with x and y, the three bytes between them form one character outside ASCII. It must
// vanish whole while its neighbours stay in order, giving two codes from five bytes.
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
        // The quotes in the message keep the space and the empty text visible when their rows
        // fail.
        EXPECT_EQ(TextCodes(c.text), c.codes) << '"' << c.text << '"';
    }
}

} // namespace
