// The program's ends: the orderly exit and the run-time error report share one path.
#pragma once

#include <string>

// Thrown to end the program; main returns the code.
struct ProgramExit {
    int code;
};

// Writes "Runtime error NNN at SSSS:OOOO." and ends the program with that code. The location
// is the caller's source file and line.
[[noreturn]] void RunError(int code, const char* file = __builtin_FILE(),
                           int line = __builtin_LINE());
[[noreturn]] void Halt(int code);

// The text screen after the graphics screen is closed.
void GotoXY(int column, int row);
void WriteLine(const std::string& text);
