// The board's geometry, named once for drawing and for tap areas: its panels, the status line,
// the menu's rows and the shells; and the kinds of shuffle move.
#pragma once

#include "platform/graphics.h"

// A rectangle of the picture, both corners included.
struct BoardRect {
    int left;
    int top;
    int right;
    int bottom;
};

constexpr BoardRect TitlePanel{11, 10, 399, 69};
constexpr BoardRect ScorePanel{412, 10, 629, 69};
constexpr BoardRect BoardPanel{11, 80, 629, 409};
constexpr BoardRect StatusPanel{11, 420, 629, 469};
// The part of the status panel that its messages clear, and where they start.
constexpr BoardRect StatusTextArea{20, 435, 620, 465};
constexpr int StatusTextX = 20;
constexpr int StatusTextY = 445;
constexpr int ScoreTextX = 420;
constexpr int ScoreTextY = 45;

// The after-round menu's three highlight bars: fixed tops, whatever line step the font has; a
// bar covers its top row to top + MenuBarHeight, so neighbouring bars share two pixel rows.
constexpr int MenuTops[3] = {209, 238, 267};
constexpr int MenuRowStep = 29;
constexpr int MenuBarLeft = 20;
constexpr int MenuBarRight = 620;
constexpr int MenuBarHeight = 30;
static_assert(MenuTops[1] - MenuTops[0] == MenuRowStep && MenuTops[2] - MenuTops[1] == MenuRowStep);

// A solid bar over the rectangle in the current fill.
inline void BarOver(const BoardRect& rect) {
    Bar(rect.left, rect.top, rect.right, rect.bottom);
}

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
