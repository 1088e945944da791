// The desktop game: the SDL window, keys and beeper under the shared start-up and game loop.
#include "backends/common/console_font_file.h"
#include "backends/sdl/sdl_backend.h"
#include "flow/run_game.h"
#include "platform/backend.h"
#include "platform/standard_streams.h"

int main() {
    PrepareStandardStreams();
    UseStockConsoleFont();
    SdlBackend backend;
    BackendScope scope(backend);
    return RunProgram();
}
