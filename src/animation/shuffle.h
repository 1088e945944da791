// Shuffle moves and their speed scaling.
#pragma once

// Plays at most one move; keeps markedSlot on the marked shell.
void ShuffleStep(int speedValue, int& markedSlot);
void SwapMove(int slotA, int slotB, int speedValue, int& markedSlot);
void FeintMove(int slotA, int slotB, int speedValue);
void DoubleFeintMove(int slotA, int slotB, int speedValue);
void SwapBackMove(int slotA, int slotB, int speedValue);
// Round(speedValue * first / second) + 1 from entry speedValue, kept within 1..119.
int VerticalStep(int speedValue);
