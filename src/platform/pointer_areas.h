// Where a player may point, and which keys act: while the game waits for a key it declares areas
// of its picture (in game coordinates) and the keys a player pointing there would press, and what
// it shows there in its own terms (the screen, the level, the arrow's slot, the score) with the
// keys that act on it. A backend turns a tap or a click at a point into those keys and hands
// them on as if typed, shows keys that do nothing there as unable, and may say what is shown in
// words; the game never learns that a pointer was used, and nothing is drawn, read or traced for
// any of it.
#pragma once

#include <cstdint>
#include <vector>

struct PointerArea {
    int left, top, right, bottom; // inclusive, as the game's own Bar corners
    std::vector<uint8_t> codes;   // key codes in the keyboard's convention (0, scan for arrows)
};

// The areas from now on; the first that holds a point wins, and a point in none means nothing.
void SetPointerAreas(std::vector<PointerArea> areas);
// Back to the plain rule: a point anywhere on the picture is Enter.
void ClearPointerAreas();
// The areas in force; empty under the plain rule.
const std::vector<PointerArea>& CurrentPointerAreas();

// The key codes for a tap or click at a point of the picture (640 x 480); none off the picture.
std::vector<uint8_t> KeysForPointAt(int x, int y);

// Appends a key to a list of codes: a character as itself, a scan code after a 0.
void AppendCharacter(std::vector<uint8_t>& codes, int character);
void AppendScanKey(std::vector<uint8_t>& codes, int scanCode, int times = 1);

// ---- What the game shows as it waits, and the keys that act there ----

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

// A key that acts where the game waits: the codes pressing it types (a letter in either case
// matches), and what it means there: itself (no codes), or the keys of a direct equivalent.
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
