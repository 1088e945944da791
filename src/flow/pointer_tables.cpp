#include "flow/pointer_tables.h"

#include "animation/board.h"
#include "flow/round_menu.h"
#include "platform/keyboard.h"

std::vector<PointerArea> ShellAreas(int arrowSlot) {
    std::vector<PointerArea> areas;
    for (int slot = 1; slot <= 3; ++slot) {
        PointerArea area{SlotLeft(slot), RowTop, SlotRight(slot), RowBottom, {}};
        // Straight there, never round the wrap: every arrow step is drawn, as typed keys are.
        if (slot > arrowSlot) AppendScanKey(area.codes, ScanRight, slot - arrowSlot);
        if (slot < arrowSlot) AppendScanKey(area.codes, ScanLeft, arrowSlot - slot);
        AppendCharacter(area.codes, KeyEnter);
        areas.push_back(area);
    }
    return areas;
}

std::vector<PointerArea> MenuRowAreas(int highlightedTop) {
    // Neighbouring bars share two pixel rows; each row's area ends where the next bar begins.
    constexpr int LastBottom = MenuTops[2] + MenuBarHeight;
    int highlighted = 0;
    while (highlighted < 2 && MenuTops[highlighted] != highlightedTop) ++highlighted;
    std::vector<PointerArea> areas;
    for (int row = 0; row < 3; ++row) {
        const int bottom = row < 2 ? MenuTops[row + 1] - 1 : LastBottom;
        PointerArea area{MenuBarLeft, MenuTops[row], MenuBarRight, bottom, {}};
        if (row > highlighted) AppendScanKey(area.codes, ScanDown, row - highlighted);
        if (row < highlighted) AppendScanKey(area.codes, ScanUp, highlighted - row);
        AppendCharacter(area.codes, KeyEnter);
        areas.push_back(area);
    }
    return areas;
}
