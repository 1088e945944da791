/*
 * Paints the board's four panels as solid fills, each framed by light bevel lines and then dark
 * ones.
 */
#include "flow/board_panels.h"

#include "platform/graphics.h"

void DrawLightBevel(const PanelBevel& panel, int colour) {
    SetColor(colour);
    for (int i = 2; i <= 4; ++i) {
        Line(panel.left - i, panel.top - i, panel.right + i, panel.top - i);
        Line(panel.left - i, panel.top - i, panel.left - i, panel.bottom + i);
    }
}

// Shares its bottom-left and top-right corner pixels with the light lines, so it runs after
// DrawLightBevel for dark to win there.
void DrawDarkBevel(const PanelBevel& panel, int colour) {
    SetColor(colour);
    for (int i = 2; i <= 4; ++i) {
        Line(panel.left - i, panel.bottom + i, panel.darkEndX, panel.bottom + i);
        Line(panel.right + i, panel.top - i, panel.right + i, panel.darkEndY);
    }
}

void DrawBoardPanels() {
    SetFillStyle(SolidFill, Blue);
    BarOver(ScorePanel);
    BarOver(TitlePanel);
    DrawLightBevel(TitleBevel, LightCyan);
    DrawDarkBevel(TitleBevel, Cyan);
    DrawLightBevel(ScoreBevel, LightCyan);
    DrawDarkBevel(ScoreBevel, Cyan);
    DrawLightBevel(BoardBevel, White);
    DrawDarkBevel(BoardBevel, LightGray);
    // Still filled blue, as the bevels change only the line colour.
    BarOver(StatusPanel);
    SetFillStyle(SolidFill, DarkGray);
    BarOver(BoardPanel);
    // Nothing below fills; this leaves blue as the fill style on return.
    SetFillStyle(SolidFill, Blue);
    DrawLightBevel(StatusBevel, LightCyan);
    DrawDarkBevel(StatusBevel, Cyan);
}
