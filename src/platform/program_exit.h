// The program's ends: the orderly exit and the run-time error report share one path.
#pragma once

#include <cstdint>

// Thrown to end the program; main returns the code.
struct ProgramExit {
    int code;
};

// Writes "Runtime error NNN at SSSS:OOOO." and ends the program with that code. The location
// is the caller's source file and line.
[[noreturn]] void RunError(int code, const char* file = __builtin_FILE(),
                           int line = __builtin_LINE());
[[noreturn]] void Halt(int code);

// How long the text screen stays up with the program's last words (the sign-off) before the
// program ends.
constexpr int LastWordsShown_ms = 1500;
// How long a window shows the text screen with a run-time error report: as long as the sign-off.
constexpr int64_t ReportShownMicros = LastWordsShown_ms * int64_t{1000};
// After the run, where a run-time error was reported: the backend's screen (opened for it if the
// error came before the graphics) shows the text screen with the report for ReportShownMicros,
// so a player who started the game without a terminal sees it. Nothing without a console font
// or a screen; the close button ends it early. For backends with a window of their own: a
// driver whose output is its snapshots does not call it.
void ShowRunErrorReport();
