#include "flow/choice_arrow.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"

void DrawArrow(int slot) {
    int x = ArrowX(slot);
    SetColor(White);
    SetFillStyle(1, Red);
    const PointType head[3] = {{x, 305}, {x - 20, 325}, {x + 20, 325}};
    FillPoly(3, head);
    Bar(x - 10, 325, x + 10, 355);
    Line(x, 305, x - 20, 325);
    MoveTo(x - 20, 325);
    LineTo(x - 10, 325);
    LineTo(x - 10, 355);
    LineTo(x + 10, 355);
    LineTo(x + 10, 325);
    LineTo(x + 20, 325);
    LineTo(x, 305);
}

void EraseArrow(int slot) {
    int x = ArrowX(slot);
    SetFillStyle(1, DarkGray);
    Bar(x - 25, 305, x + 25, 360);
}

int ArrowSlotAfterKey(int slot, int code) {
    // Deliberate: a scan code and a character of the same value are not told apart, so the
    // capitals "K" and "M" move the arrow like Left and Right.
    if (code == ScanLeft) return slot == 1 ? 3 : slot - 1;
    if (code == ScanRight) return slot == 3 ? 1 : slot + 1;
    return slot;
}
