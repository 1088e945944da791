#include "flow/board_panels.h"

#include "platform/graphics.h"

void DrawLightBevel(const PanelBevel& panel, int colour) {
    SetColor(colour);
    for (int i = 2; i <= 4; ++i) {
        Line(panel.left - i, panel.top - i, panel.right + i, panel.top - i);
        Line(panel.left - i, panel.top - i, panel.left - i, panel.bottom + i);
    }
}

void DrawDarkBevel(const PanelBevel& panel, int colour) {
    SetColor(colour);
    for (int i = 2; i <= 4; ++i) {
        Line(panel.left - i, panel.bottom + i, panel.darkEndX, panel.bottom + i);
        Line(panel.right + i, panel.top - i, panel.right + i, panel.darkEndY);
    }
}

void DrawBoardPanels() {
    SetFillStyle(SolidFill, Blue);
    Bar(412, 10, 629, 69);
    Bar(11, 10, 399, 69);
    DrawLightBevel(TitleBevel, LightCyan);
    DrawDarkBevel(TitleBevel, Cyan);
    DrawLightBevel(ScoreBevel, LightCyan);
    DrawDarkBevel(ScoreBevel, Cyan);
    DrawLightBevel(BoardBevel, White);
    DrawDarkBevel(BoardBevel, LightGray);
    Bar(11, 420, 629, 469);
    SetFillStyle(SolidFill, DarkGray);
    Bar(11, 80, 629, 409);
    SetFillStyle(SolidFill, Blue);
    DrawLightBevel(StatusBevel, LightCyan);
    DrawDarkBevel(StatusBevel, Cyan);
}
