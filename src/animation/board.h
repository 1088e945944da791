// Board geometry shared by every shell animation.
#pragma once

constexpr int BoardColour = 8;
constexpr int ShellColour = 2;
constexpr int RowTop = 200;
constexpr int RowBottom = 290;

// Left edge of the shell column of slot 1..3: 60, 235, 410.
constexpr int SlotLeft(int slot) { return 175 * slot - 115; }
