// The web page's game: the browser backend under the shared start-up and game loop.
// The page may pass "--seed N" (its ?seed=N), the seed korval-sim's --seed sets, for tests.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "flow/run_game.h"
#include "platform/backend.h"
#include "platform/random.h"
#include "platform/web/web_backend.h"

namespace {
bool ParseSeed(const std::string& text, uint32_t& seed) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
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
    int code = 0;
    {
        WebBackend backend;
        BackendScope scope(backend);
        code = RunProgram([&] {
            if (haveSeed) RandSeed = seed;
        });
    }
    // A return from main is lost under Asyncify; exit() reaches the page.
    std::exit(code);
}
