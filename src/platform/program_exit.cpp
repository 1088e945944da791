#include "platform/program_exit.h"

#include <cstdio>
#include <string_view>

#include "platform/backend.h"
#include "platform/program_state.h"
#include "platform/text_screen.h"

namespace {
bool runErrorReported = false;
const ProgramStateReset reportReset([] { runErrorReported = false; });

// A stable "segment:offset" for the report: a hash of the source file and the line. The file
// counts from the source folder on, so every build of the same code reports the same place.
unsigned LocationSegment(const char* file) {
    const std::string_view path = file;
    const auto src = path.rfind("src/");
    const std::string_view name = src == std::string_view::npos ? path : path.substr(src + 4);
    unsigned hash = 0x811C;
    for (const char c : name) hash = (hash * 31u + static_cast<unsigned char>(c)) & 0xFFFFu;
    return hash;
}
} // namespace

void RunError(int code, const char* file, int line) {
    char report[64];
    std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.\r\n", code,
                  LocationSegment(file), static_cast<unsigned>(line) & 0xFFFFu);
    // On the text screen too, where a backend without a terminal (the web page) shows it.
    PlatformTextScreen().write(report);
    std::fflush(stdout);
    std::fputs(report, stdout);
    std::fflush(stdout);
    runErrorReported = true;
    throw ProgramExit{code};
}

void ShowRunErrorReport() {
    if (!runErrorReported || !HaveConsoleFont()) return;
    runErrorReported = false;
    Backend& backend = CurrentBackend();
    if (!backend.openScreen()) return;
    backend.present(TextScreenPicture());
    try {
        backend.sleepUntil(backend.nowMicros() + ReportShownMicros);
    } catch (const WindowClosed&) {
        // The player has seen it and closed the window.
    }
    backend.closeScreen();
}

void Halt(int code) {
    std::fflush(stdout);
    throw ProgramExit{code};
}
