#include "flow/round_menu.h"

#include "animation/status_line.h"
#include "flow/board_panels.h"
#include "flow/pointer_tables.h"
#include "game/quit_game.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "text/text_writer.h"

namespace {

const char* const MenuItems[3] = {
#define MENU_LINE(text) "   " text,
#include "flow/menu_lines.def"
#undef MENU_LINE
};

void WriteItem(int top) {
    WriteStatusText(MenuBarLeft, top + 11, MenuItems[MenuRowOfTop(top)]);
}

} // namespace

int MenuRowOfTop(int top) {
    return top == MenuTops[0] ? 0 : top == MenuTops[1] ? 1 : 2;
}

int MenuTopAfterKey(int top, int code) {
    // Deliberate: the capitals "H" and "P" share the codes of Up and Down and move the highlight.
    if (code == ScanUp) return top == MenuTops[0] ? MenuTops[2] : top - MenuRowStep;
    if (code == ScanDown) return top == MenuTops[2] ? MenuTops[0] : top + MenuRowStep;
    return top;
}

RoundOutcome AfterRoundMenu() {
    // The board's bevel takes the panel colours while the board is a menu.
    DrawLightBevel(BoardBevel, LightCyan);
    DrawDarkBevel(BoardBevel, Cyan);
    ClearStatusLine();
    BarOver(BoardPanel);
    SetColor(Yellow);
    WriteStatusLine("Choose ...");

    SetFillStyle(SolidFill, White);
    Bar(MenuBarLeft, MenuTops[0], MenuBarRight, MenuTops[0] + MenuBarHeight);
    SetColor(Black);
    textBackground = White;
    WriteItem(MenuTops[0]);
    textBackground = Blue;
    SetColor(White);
    // Deliberate: the line step is measured as the rows are written, but the rows stay at the
    // fixed tops 209, 238 and 267 whatever step the font gives.
    int lineStep = 0;
    DrawTextChar(MenuBarLeft, MenuTops[0] + 11, 0, ' ', lineStep, lineStep);
    WriteItem(MenuTops[1]);
    DrawTextChar(MenuBarLeft, MenuTops[1] + 11, 0, ' ', lineStep, lineStep);
    WriteItem(MenuTops[2]);

    // Deliberate: a blocking read, so Esc, N and P have no meaning here.
    int top = MenuTops[0];
    int code;
    do {
        SetPointerAreas(MenuRowAreas(top));
        DeclareScreen(MenuScreen(top));
        code = ReadKeyCode();
        int previousTop = top;
        top = MenuTopAfterKey(top, code);
        if (top != previousTop) {
            SetFillStyle(SolidFill, Blue);
            Bar(MenuBarLeft, previousTop, MenuBarRight, previousTop + MenuBarHeight);
            SetColor(White);
            WriteItem(previousTop);
            SetFillStyle(SolidFill, White);
            Bar(MenuBarLeft, top, MenuBarRight, top + MenuBarHeight);
            SetColor(Black);
            WriteItem(top);
        }
    } while (code != KeyEnter);
    ClearPointerAreas();

    if (top == MenuTops[0]) return SameSpeed;
    if (top == MenuTops[1]) return ChangedSpeed;
    QuitGame();
}
