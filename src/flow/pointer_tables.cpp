#include "flow/pointer_tables.h"

#include "animation/board.h"
#include "animation/game_keys.h"
#include "flow/choice.h"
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

ScreenFacts WithScore(WaitScreen screen, int value) {
    return {screen, value, winCount, lossCount};
}

} // namespace

std::vector<PointerArea> MenuRowAreas(int highlightedTop) {
    // Neighbouring bars share two pixel rows; each row's area ends where the next bar begins.
    constexpr int LastBottom = MenuTops[2] + MenuBarHeight;
    const int highlighted = MenuRowOfTop(highlightedTop);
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
    // Read a code at a time: an arrow acts when its scan code does (Down's is P's, so it pauses).
    return {WithScore(WaitScreen::Round, 0), KeysThatAct::Listed,
            KeysThatChange([](const std::vector<uint8_t>& press) {
                for (const uint8_t code : press)
                    if (ActionOfKey(code) != RoundKeyAction::None) return true;
                return false;
            })};
}

ScreenDeclaration ChoiceScreen(int arrowSlot) {
    return {WithScore(WaitScreen::Choice, arrowSlot), KeysThatAct::Listed,
            KeysThatChange([arrowSlot](const std::vector<uint8_t>& press) {
                const int code = CodeReadFor(press);
                return code == KeyEnter || ArrowSlotAfterKey(arrowSlot, code) != arrowSlot;
            })};
}

ScreenDeclaration VerdictScreen(Verdict verdict) {
    return {WithScore(WaitScreen::Verdict, static_cast<int>(verdict)), KeysThatAct::Listed, {}};
}

ScreenDeclaration MenuScreen(int highlightedTop) {
    ScreenDeclaration screen{
        WithScore(WaitScreen::Menu, MenuRowOfTop(highlightedTop)), KeysThatAct::Listed,
        KeysThatChange([highlightedTop](const std::vector<uint8_t>& press) {
            const int code = CodeReadFor(press);
            return code == KeyEnter || MenuTopAfterKey(highlightedTop, code) != highlightedTop;
        })};
    // Esc and N do nothing in the menu's own read; pressed as touch keys they take the Quit and
    // the new-speed rows, the menu's direct equivalents.
    const std::vector<PointerArea> rows = MenuRowAreas(highlightedTop);
    for (const auto& [character, row] : {std::pair{KeyEsc, 2}, {'N', 1}, {'n', 1}})
        screen.keys.push_back({{static_cast<uint8_t>(character)}, rows[row].codes});
    return screen;
}
