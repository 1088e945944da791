#include "flow/pointer_tables.h"

#include "animation/board.h"
#include "flow/round_menu.h"
#include "game/score.h"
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

namespace {

int MenuRow(int highlightedTop) {
    int row = 0;
    while (row < 2 && MenuTops[row] != highlightedTop) ++row;
    return row;
}

ScreenFacts WithScore(WaitScreen screen, int value) {
    return {screen, value, winCount, lossCount};
}

} // namespace

std::vector<PointerArea> MenuRowAreas(int highlightedTop) {
    // Neighbouring bars share two pixel rows; each row's area ends where the next bar begins.
    constexpr int LastBottom = MenuTops[2] + MenuBarHeight;
    const int highlighted = MenuRow(highlightedTop);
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

ScreenDeclaration RoundScreen() {
    // Deliberate: Down's scan code is P's, so Down pauses too.
    return {WithScore(WaitScreen::Round, 0),
            KeysThatAct::Listed,
            {CharacterActs(KeyEsc), CharacterActs('N'), CharacterActs('P'), ScanKeyActs(ScanDown)}};
}

ScreenDeclaration ChoiceScreen(int arrowSlot) {
    return {WithScore(WaitScreen::Choice, arrowSlot),
            KeysThatAct::Listed,
            {ScanKeyActs(ScanLeft), ScanKeyActs(ScanRight), CharacterActs(KeyEnter)}};
}

ScreenDeclaration VerdictScreen(Verdict verdict) {
    return {WithScore(WaitScreen::Verdict, static_cast<int>(verdict)), KeysThatAct::Listed, {}};
}

ScreenDeclaration MenuScreen(int highlightedTop) {
    const std::vector<PointerArea> rows = MenuRowAreas(highlightedTop);
    ActingKey quit = CharacterActs(KeyEsc);
    quit.codes = rows[2].codes;
    ActingKey newSpeed = CharacterActs('N');
    newSpeed.codes = rows[1].codes;
    return {WithScore(WaitScreen::Menu, MenuRow(highlightedTop)),
            KeysThatAct::Listed,
            {ScanKeyActs(ScanUp), ScanKeyActs(ScanDown), CharacterActs(KeyEnter), quit, newSpeed}};
}
