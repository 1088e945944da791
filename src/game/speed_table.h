// The speed table, read once from vysl.txt at start.
#pragma once

#include <cstdint>

#include "platform/text_file.h"

// One speed's pace, a fraction in file order: a shell moves Round(speedValue * first / second)
// + 1 pixels a frame while it rises or sinks (see VerticalStep).
struct SpeedEntry {
    int16_t first;  // the fraction's numerator
    int16_t second; // its denominator; 0 stops the program when the entry is read
};

// Indexed 1 to 50; index 0 is unused.
extern SpeedEntry SpeedTable[51];
// Stays open from start-up until QuitGame closes it.
extern TextFile speedFile;

// Fills SpeedTable from ./vysl.txt; a file error stops the program with the run-time error report.
void LoadSpeedTable();
// The value of one line of the file: 0 unless the whole text is a number.
int16_t SpeedLineValue(const std::string& lineText);
