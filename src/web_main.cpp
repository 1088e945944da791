// The web page's game: the browser backend under the shared start-up and game loop.
// The page may pass "--seed N" (its ?seed=N), the seed korval-sim's --seed sets, for tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "flow/run_game.h"
#include "platform/backend.h"
#include "platform/random.h"
#include "platform/web/web_backend.h"

// The text screen comes with the desktop picture's work; until both are in, the page ends on
// its last graphics picture.
#if __has_include("platform/text_screen.h")
#define KORVAL_WEB_TEXT_SCREEN 1
#include "platform/console_font.h"
#include "platform/text_screen.h"
#endif

namespace {
#ifdef KORVAL_WEB_TEXT_SCREEN
// The console font of the text screen, unpacked into the page at build time.
constexpr const char* PageConsoleFont = "/fonts/Lat15-VGA16.psf";

void UsePageConsoleFont() {
    std::ifstream in(PageConsoleFont, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    std::string error = "cannot be read";
    std::optional<ConsoleFont> font;
    if (!bytes.empty()) font = ParsePsf(bytes, &error);
    if (!font)
        std::fprintf(stderr, "korval: no text screen: %s: %s\n", PageConsoleFont, error.c_str());
    SetConsoleFont(std::move(font));
}
#endif

bool ParseSeed(const std::string& text, uint32_t& seed) {
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::stoull(text);
    if (value > 0xFFFFFFFFull) return false;
    seed = static_cast<uint32_t>(value);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    bool haveSeed = false;
    uint32_t seed = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--seed") haveSeed = ParseSeed(argv[i + 1], seed);
    }
#ifdef KORVAL_WEB_TEXT_SCREEN
    UsePageConsoleFont();
#endif
    int code = 0;
    {
        WebBackend backend;
        BackendScope scope(backend);
        code = RunProgram([&] {
            if (haveSeed) RandSeed = seed;
        });
#ifdef KORVAL_WEB_TEXT_SCREEN
        // A page has no terminal: a run-time error report stays on the text screen, as it
        // would stand on the PC's.
        if (code != 1 && HaveConsoleFont()) backend.present(TextScreenPicture());
#endif
        backend.showLastPicture();
    }
    // A return from main is lost under Asyncify; exit() reaches the page.
    std::exit(code);
}
