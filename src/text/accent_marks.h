// Letters with an acute (1), a caron (2) or a ring (3).
#pragma once

// Draws the letter and its mark, or nothing outside the code's letter family; returns the extra
// advance (1 after "t" with caron).
int DrawAccentedLetter(int x, int y, int accentCode, unsigned char ch, int w, int h);
