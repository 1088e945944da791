// The after-round menu: same speed, changed speed, or quit.
#pragma once

#include "animation/board.h"
#include "game/round_outcome.h"

// Covers the board and lets the player choose; Quit ends the program here.
RoundOutcome AfterRoundMenu();
// The menu's row, 0 to 2, of a bar's top.
int MenuRowOfTop(int top);
// The highlighted bar's top after a key code: Up and Down step with wrap-around, others stay.
int MenuTopAfterKey(int top, int code);
