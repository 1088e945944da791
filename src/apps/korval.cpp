// The desktop game: the SDL window, keys and beeper under the shared start-up and game loop.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "apps/desktop_replays.h"
#include "apps/exit_codes.h"
#include "backends/common/console_font_file.h"
#include "backends/sdl/sdl_backend.h"
#include "flow/run_game.h"
#include "platform/backend.h"
#include "platform/program_exit.h"
#include "platform/random.h"
#include "platform/standard_streams.h"

namespace {
const char* const Help =
    "Usage: korval [--whole-scale] [--record FILE | --replay FILE] | --help | --version\n"
    "\n"
    "KORVAL, a thimblerig game in the manner of a DOS-era PC game. It reads its speed table\n"
    "vysl.txt from the current folder; the installed korval command starts it where one is.\n"
    "\n"
    "  --whole-scale  draw the picture at whole scales only (1x, 2x, ...), never in between\n"
    "  --record FILE  keep this game's replay in FILE too (every game's is kept in\n"
    "                 $XDG_STATE_HOME/korval/last.korval-replay, ~/.local/state by default)\n"
    "  --replay FILE  play a replay in the window at its recorded pace; Esc ends it\n";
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
    std::string recordPath, replayPath;
    if (argc == 2) {
        const std::string_view option = argv[1];
        if (option == "--help" || option == "-h") return Print(Help);
        if (option == "--version" || option == "-V") return Print(Version);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        std::string* path = option == "--record"   ? &recordPath
                            : option == "--replay" ? &replayPath
                                                   : nullptr;
        if (option == "--whole-scale" && rule == ScaleRule::AnySize) {
            rule = ScaleRule::WholeScalesOnly;
        } else if (path != nullptr && path->empty() && i + 1 < argc && argv[i + 1][0] != '\0') {
            *path = argv[++i];
        } else {
            std::fputs("korval: takes no arguments but --whole-scale, --record FILE, --replay "
                       "FILE, --help or --version\n",
                       stderr);
            return UsageError;
        }
    }
    // A replay that cannot be played is refused before the window opens.
    DesktopReplays replays;
    if (std::string why; !replays.open(replayPath, recordPath, why)) {
        std::fprintf(stderr, "korval: %s\n", why.c_str());
        return UsageError;
    }
    UseStockConsoleFont();
    SdlBackend backend(rule);
    int code = 0;
    ReplayEnding ending = ReplayEnding::GameEnded;
    std::string misfit;
    BackendScope scope(replays.over(backend));
    try {
        code = RunProgram([&] { replays.afterSeeding(RandSeed); });
        misfit = replays.misfit();
    } catch (const ReplayStopped&) {
        // Esc or the close button ends a replay watched, as they end a game.
        code = 1;
        ending = ReplayEnding::Stopped;
    } catch (const ReplayEnded&) {
        code = 1;
        ending = ReplayEnding::Stopped;
    } catch (const ReplayDesync& desync) {
        misfit = desync.why;
    }
    if (!misfit.empty()) {
        std::fprintf(stderr, "korval: %s\n", misfit.c_str());
        return UsageError;
    }
    replays.keep(ending);
    // A menu launch shows no terminal: the report goes to the window too.
    ShowRunErrorReport();
    return code;
}
