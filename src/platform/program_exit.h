// The program's ends: the orderly exit and the run-time error report share one path.
#pragma once

#include <source_location>
#include <string>

// Thrown to end the program; main returns the code.
struct ProgramExit {
    int code;
};

// Writes "Runtime error NNN at SSSS:OOOO." and ends the program with that code.
[[noreturn]] void RunError(int code, std::source_location where = std::source_location::current());
[[noreturn]] void Halt(int code);

// The text screen after the graphics screen is closed.
void GotoXY(int column, int row);
void WriteLine(const std::string& text);
