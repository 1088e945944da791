// Board geometry shared by every shell animation, and the kinds of shuffle move.
#pragma once

#include "platform/graphics.h"

constexpr int BoardColour = DarkGray;
constexpr int ShellColour = Green;
constexpr int RowTop = 200;
constexpr int RowBottom = 290;
// A standing shell covers 156 x 91 pixels, its edges included.
constexpr int ShellWidth = 156;
constexpr int ShellHeight = 91;

// Left edge of the shell column of slot 1..3: 60, 235, 410.
constexpr int SlotLeft(int slot) {
    return 175 * slot - 115;
}
// Right edge: 215, 390, 565.
constexpr int SlotRight(int slot) {
    return SlotLeft(slot) + ShellWidth - 1;
}
// The column a turning shell turns about: 137, 312, 487.
constexpr int SlotCentre(int slot) {
    return 175 * slot - 38;
}

// A shuffle step draws one of eleven kinds: 0 moves nothing, 8 to 10 only pretend an exchange
// or undo it at once, every other kind exchanges the pair.
enum MoveKind { NoMove = 0, FeintKind = 8, DoubleFeintKind = 9, SwapBackKind = 10 };
constexpr int MoveKinds = 11;

// A solid bar in the given colour. The fill is set before every bar: a pause during the key
// poll leaves it blue.
inline void FillBar(int colour, int x1, int y1, int x2, int y2) {
    SetFillStyle(SolidFill, colour);
    Bar(x1, y1, x2, y2);
}
