// Writing texts character by character, with punctuation and accent marks of our own.
#pragma once

#include <string>

// The colour of the surface under the text being written; the accent over "i" paints with it.
extern int textBackground;

void WriteStatusText(int x, int y, const std::string& text);
void DrawTextChar(int x, int y, int accentCode, unsigned char ch, int& nextX, int& nextLineY);
