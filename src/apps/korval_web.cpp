// The web page's game: the browser backend under the shared start-up and game loop.
// The page may pass "--seed N" (its ?seed=N), the seed korval-sim's --seed sets, for tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "backends/web/web_backend.h"
#include "flow/run_game.h"
#include "platform/backend.h"
#include "platform/console_font.h"
#include "platform/file_bytes.h"
#include "platform/random.h"
#include "platform/text_screen.h"

namespace {
// The console font of the text screen, unpacked into the page at build time.
constexpr const char* PageConsoleFont = KORVAL_PAGE_CONSOLE_FONT;

void UsePageConsoleFont() {
    std::string text;
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(PageConsoleFont, text)) bytes.assign(text.begin(), text.end());
    std::string error = "cannot be read";
    std::optional<ConsoleFont> font;
    if (!bytes.empty()) font = ParsePsf(bytes, &error);
    if (!font)
        std::fprintf(stderr, "korval: no text screen: %s: %s\n", PageConsoleFont, error.c_str());
    SetConsoleFont(std::move(font));
}
} // namespace

int main(int argc, char** argv) {
    bool haveSeed = false;
    uint32_t seed = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--seed") haveSeed = ParseSeed(argv[i + 1], seed);
    }
    UsePageConsoleFont();
    int code = 0;
    {
        WebBackend backend;
        BackendScope scope(backend);
        code = RunProgram([&] {
            if (haveSeed) RandSeed = seed;
        });
        // A page has no terminal: a run-time error report stays on the text screen, as it
        // would stand on the PC's.
        if (code != 1 && HaveConsoleFont()) backend.present(TextScreenPicture());
        backend.showLastPicture();
    }
    // A return from main is lost under Asyncify; exit() reaches the page.
    std::exit(code);
}
