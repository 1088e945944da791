// The red arrow under a shell, moved by the player to point at the marked one.
#pragma once

// Centre x of the arrow under slot 1..3: 138, 313, 488.
constexpr int ArrowX(int slot) {
    return 175 * slot - 37;
}

void DrawArrow(int slot);
void EraseArrow(int slot);
// The arrow's slot after a key code: Left and Right step with wrap-around, others stay.
int ArrowSlotAfterKey(int slot, int code);
