// The call trace of the headless driver: one line per traced platform call.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

// Starts tracing to the file (nullptr stops it).
void SetTraceFile(std::FILE* file);
bool Tracing();
// Writes "<virtual ms> <line>".
void TraceLine(const std::string& line);
// Writes "<virtual ms> <name> <arg> <arg> ...": the same line for a call with integer arguments,
// put together without allocating, since a long run traces hundreds of millions of them.
void TraceCall(const char* name, std::initializer_list<long> args);
