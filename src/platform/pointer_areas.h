// Where a player may point: while the game waits for a key it declares areas of its picture (in
// game coordinates) and the keys a player pointing there would press. A backend turns a tap or a
// click at a point into those keys and hands them on as if typed; the game never learns that a
// pointer was used, and nothing is drawn, read or traced for it. What the game shows as it waits,
// and the keys that act there, are platform/wait_screen.h's.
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
