// The desktop game: the SDL window, keys and beeper under the shared start-up and game loop.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "apps/exit_codes.h"
#include "backends/common/console_font_file.h"
#include "backends/sdl/sdl_backend.h"
#include "flow/run_game.h"
#include "platform/backend.h"
#include "platform/program_exit.h"
#include "platform/standard_streams.h"

namespace {
const char* const Help =
    "Usage: korval [--whole-scale] | --help | --version\n"
    "\n"
    "KORVAL, a thimblerig game in the manner of a DOS-era PC game. It reads its speed table\n"
    "vysl.txt from the current folder; the installed korval command starts it where one is.\n"
    "\n"
    "  --whole-scale  draw the picture at whole scales only (1x, 2x, ...), never in between\n";
const char* const Version = "korval " KORVAL_VERSION "\n"
                            "Copyright (c) 2026 The KORVAL developers\n"
                            "This is free software under the MIT License; there is NO WARRANTY.\n";

// The help or the version; a standard output that cannot take it (a full disk) fails.
int Print(const char* text) {
    errno = 0;
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "korval: cannot write to standard output: %s\n", std::strerror(errno));
    return HelpNotWritten;
}
} // namespace

int main(int argc, char** argv) {
    PrepareStandardStreams();
    ScaleRule rule = ScaleRule::AnySize;
    if (argc > 1) {
        const std::string_view option = argv[1];
        if (argc == 2 && (option == "--help" || option == "-h")) return Print(Help);
        if (argc == 2 && (option == "--version" || option == "-V")) return Print(Version);
        if (argc == 2 && option == "--whole-scale") {
            rule = ScaleRule::WholeScalesOnly;
        } else {
            std::fputs("korval: takes no arguments but --whole-scale, --help or --version\n",
                       stderr);
            return UsageError;
        }
    }
    UseStockConsoleFont();
    SdlBackend backend(rule);
    BackendScope scope(backend);
    const int code = RunProgram();
    // A menu launch shows no terminal: the report goes to the window too.
    ShowRunErrorReport();
    return code;
}
