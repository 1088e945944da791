// The after-round menu: same speed, changed speed, or quit.
#pragma once

#include "game/round_outcome.h"

// Top rows of the three highlight bars; they stay put whatever line step the font has.
constexpr int MenuTops[3] = {209, 238, 267};

// Covers the board and lets the player choose; Quit ends the program here.
RoundOutcome AfterRoundMenu();
// The highlighted bar's top after a key code: Up and Down step with wrap-around, others stay.
int MenuTopAfterKey(int top, int code);
