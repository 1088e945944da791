// The desktop game: the SDL window, keys and beeper under the shared start-up and game loop.
#include <cstdio>
#include <cstring>

#include "backends/common/console_font_file.h"
#include "backends/sdl/sdl_backend.h"
#include "flow/run_game.h"
#include "platform/backend.h"
#include "platform/standard_streams.h"

namespace {
constexpr int UsageStatus = 64;
} // namespace

// The one option is the window's: --whole-scale keeps the picture at whole scales only.
int main(int argc, char** argv) {
    ScaleRule rule = ScaleRule::AnySize;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--whole-scale") == 0) {
            rule = ScaleRule::WholeScalesOnly;
        } else {
            std::fprintf(stderr, "korval: unknown argument '%s' (the one option: --whole-scale)\n",
                         argv[i]);
            return UsageStatus;
        }
    }
    PrepareStandardStreams();
    UseStockConsoleFont();
    SdlBackend backend(rule);
    BackendScope scope(backend);
    return RunProgram();
}
