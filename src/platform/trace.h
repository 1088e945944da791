// The call trace of the headless driver: one line per traced platform call.
#pragma once

#include <cstdio>
#include <string>

// Starts tracing to the file (nullptr stops it).
void SetTraceFile(std::FILE* file);
bool Tracing();
// Writes "<virtual ms> <line>".
void TraceLine(const std::string& line);
