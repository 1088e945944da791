// The player's choice with the red arrow under a shell, the verdict and the after-round menu.
#pragma once

#include "game/round_outcome.h"

RoundOutcome AskForShell(int markedSlot);

// Centre x of the arrow under slot 1..3: 138, 313, 488.
constexpr int ArrowX(int slot) {
    return 175 * slot - 37;
}

void DrawArrow(int slot);
void EraseArrow(int slot);
// The arrow's slot after a key code: Left and Right step with wrap-around, others stay.
int ArrowSlotAfterKey(int slot, int code);
