// Turning a standing shell half a turn about its vertical centre line.
#pragma once

enum class ShellMark { Hidden, Shown }; // the mark inside, seen while the face is turned to us
enum class ShellTurn { Closing, Opening };

void FlipShell(int slot, ShellMark showMark, ShellTurn opening);
