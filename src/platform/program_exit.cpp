#include "platform/program_exit.h"

#include <unistd.h>

#include <cstdio>

namespace {
// A stable "segment:offset" for the report: a hash of the source file and the line.
unsigned LocationSegment(const char* file) {
    unsigned hash = 0x811C;
    for (const char* p = file; *p != '\0'; ++p)
        hash = (hash * 31u + static_cast<unsigned char>(*p)) & 0xFFFFu;
    return hash;
}
} // namespace

void RunError(int code, std::source_location where) {
    std::fflush(stdout);
    std::printf("Runtime error %03d at %04X:%04X.\r\n", code, LocationSegment(where.file_name()),
                static_cast<unsigned>(where.line()) & 0xFFFFu);
    std::fflush(stdout);
    throw ProgramExit{code};
}

void Halt(int code) {
    std::fflush(stdout);
    throw ProgramExit{code};
}

void GotoXY(int column, int row) {
    // Cursor placement only makes sense on a terminal; a pipe or file gets the bare line.
    if (isatty(STDOUT_FILENO)) std::printf("\x1b[%d;%dH", row, column);
}

void WriteLine(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) RunError(101);
}
