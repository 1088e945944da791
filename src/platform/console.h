// The text screen as a program writes to it: lines at a place of the 80 x 25 screen, and on
// standard output.
#pragma once

#include <string>

// Column and row from 1.
void GotoXY(int column, int row);
void WriteLine(const std::string& text);
