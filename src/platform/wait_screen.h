// What the game shows as it waits, in its own terms (the screen, the level, the arrow's slot, the
// score), and the keys that act there. The backend hears of each screen and may say it in words
// and show keys that do nothing there as unable (touch keys); the keyboard's keys keep their own
// meaning everywhere, and nothing is drawn, read or traced for any of it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The values cross to the page as numbers (web/page/words.js): append, never renumber.
enum class WaitScreen : uint8_t {
    None = 0,         // no game screen (before the first, after the last)
    Title = 1,        // the title: any key goes on
    Instructions = 2, // Enter goes on
    Gauge = 3,        // value: the level shown, 1..10
    Round = 4,        // the shells come in, show the mark and shuffle: Esc, N, P (and Down)
    Paused = 5,       // the game's own P pause: any key goes on
    Choice = 6,       // value: the arrow's slot, 1..3
    Verdict = 7,      // value: 1 won, 0 lost; the score already counts the round
    Menu = 8,         // value: the highlighted row, 0..2
};

struct ScreenFacts {
    WaitScreen screen = WaitScreen::None;
    int value = 0;
    int won = 0, lost = 0; // the score, where it shows
};

// A key that acts where the game waits: the codes pressing it types, and what it means there:
// itself (no codes), or the keys of a direct equivalent.
struct ActingKey {
    std::vector<uint8_t> press;
    std::vector<uint8_t> codes;
};

enum class KeysThatAct { Any, Listed };

struct ScreenDeclaration {
    ScreenFacts facts;
    KeysThatAct which = KeysThatAct::Any;
    std::vector<ActingKey> keys; // with Listed: the keys that act; none listed, none acts
};

// What the game shows from now on, and the keys that act on it; the backend hears of it.
void DeclareScreen(ScreenDeclaration declaration);
const ScreenDeclaration& DeclaredScreen();
// What a key press means where the game waits: the declared meaning, the press itself where any
// key acts, nothing where it does nothing. For keys shown as able or unable (touch keys); the
// keyboard's keys keep their own meaning everywhere.
std::vector<uint8_t> KeysForPress(const std::vector<uint8_t>& press);
// A key that means itself: a character, or a scan code (after its 0).
ActingKey CharacterActs(int character);
ActingKey ScanKeyActs(int scanCode);

// Every key a device can give, as the codes it types: the keys of keys.def and the printable
// characters.
const std::vector<std::vector<uint8_t>>& DeviceKeyPresses();
// What ReadKeyCode reads for a press: the character, or the scan code after its 0.
int CodeReadFor(const std::vector<uint8_t>& press);
// The keys that act where the game waits, from its reaction: each device key the reaction
// changes something for (acts), each meaning itself. Derived, not listed, so a binding added to
// a reaction acts on the touch keys and the page's controls with it.
std::vector<ActingKey> KeysThatChange(const std::function<bool(const std::vector<uint8_t>&)>& acts);
