// Turning a standing shell half a turn about its vertical centre line.
#pragma once

void FlipShell(int slot, bool showMark, bool opening);
