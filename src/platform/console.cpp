#include "platform/console.h"

#include <cerrno>
#include <cstdio>

#include "platform/program_exit.h"
#include "platform/text_screen.h"

// The text screen shows the line where the game put it; standard output gets it bare, with no
// cursor codes, so a terminal's earlier lines are left alone.
void GotoXY(int column, int row) {
    PlatformTextScreen().gotoXY(column, row);
}

void WriteLine(const std::string& text) {
    PlatformTextScreen().writeLine(text);
    errno = 0;
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
    // A reader that has gone (a closed pipe) is no fault of the game: the line is on the text
    // screen all the same.
    if (errno == EPIPE) {
        std::clearerr(stdout);
        return;
    }
    RunError(101);
}
