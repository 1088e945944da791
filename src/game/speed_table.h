// The speed table, read once from vysl.txt at start.
#pragma once

#include <cstdint>

#include "platform/text_file.h"

struct SpeedEntry {
    int16_t first;
    int16_t second;
};

// Indexed 1 to 50; index 0 is unused.
extern SpeedEntry SpeedTable[51];
// Stays open from start-up until QuitGame closes it.
extern TextFile speedFile;

// Fills SpeedTable from ./vysl.txt; a file error stops the program with the run-time error report.
void LoadSpeedTable();
// The value of one line of the file: 0 unless the whole text is a number.
int16_t SpeedLineValue(const std::string& lineText);
