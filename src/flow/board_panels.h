// The four bevelled panels of the playing board.
#pragma once

#include "animation/board.h"

// A panel's bevel: three light lines along the top and left, then three dark lines along the
// bottom and right. The panels differ in where their dark lines stop, so each gives its ends.
struct PanelBevel {
    int left;     // one column left of the fill; the light lines stand at left - 2 to left - 4
    int top;      // top row of the fill
    int right;    // right column of the fill
    int bottom;   // bottom row of the fill
    int darkEndX; // where the dark bottom lines stop
    int darkEndY; // where the dark right lines stop
};

constexpr PanelBevel BevelAround(const BoardRect& panel, int darkEndX, int darkEndY) {
    return {panel.left - 1, panel.top, panel.right, panel.bottom, darkEndX, darkEndY};
}

constexpr PanelBevel TitleBevel = BevelAround(TitlePanel, 400, 73);
constexpr PanelBevel ScoreBevel = BevelAround(ScorePanel, 630, 73);
constexpr PanelBevel BoardBevel = BevelAround(BoardPanel, 633, 410);
constexpr PanelBevel StatusBevel = BevelAround(StatusPanel, 633, 470);

void DrawLightBevel(const PanelBevel& panel, int colour);
void DrawDarkBevel(const PanelBevel& panel, int colour);
// The empty board with its title, score and status panels.
void DrawBoardPanels();
