// The web page's game: the browser backend under the shared start-up and game loop.
// The page may pass "--seed N" (its ?seed=N), the seed korval-sim's --seed sets, for tests, and
// "--replay FILE" (a replay it was given, in the game's files). Every game's replay is left in
// the game's files as last.korval-replay for the page's "Save replay" and "Copy replay link".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/replay_backends.h"
#include "backends/common/replay_file.h"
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
    std::string replayPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--seed") haveSeed = ParseSeed(argv[i + 1], seed);
        if (std::string(argv[i]) == "--replay") replayPath = argv[i + 1];
    }
    // A replay that cannot be played is refused before the game starts; the page shows why.
    std::optional<Replay> replay;
    std::string why;
    if (!replayPath.empty() &&
        (!ReadReplayFile(replayPath, replay.emplace(), why) || !UseReplayTable(*replay, why))) {
        std::fprintf(stderr, "korval: %s\n", why.c_str());
        std::exit(64);
    }
    std::string table;
    const bool recording = !replay && ReadTableForReplay(table, why);
    UsePageConsoleFont();
    int code = 0;
    {
        WebBackend backend;
        std::optional<ReplayPlayer> player;
        Backend* top = &backend;
        if (replay) {
            player.emplace(backend, *replay);
            player->setEscStops(true);
            // The page's picture at each key the replay hands over, as korval-sim's snapshot.
            player->setOnWait([&backend] { backend.readingKey(); });
            top = &*player;
        }
        ReplayRecorder recorder(*top);
        if (recording) {
            SetReplayTable(recorder.replay(), table);
            top = &recorder;
        }
        BackendScope scope(*top);
        std::string misfit;
        try {
            code = RunProgram([&] {
                if (haveSeed) RandSeed = seed;
                if (replay) RandSeed = replay->seed;
                recorder.replay().seed = RandSeed;
            });
            if (player) misfit = player->leftOver();
        } catch (const ReplayStopped&) {
            code = 1;
        } catch (const ReplayEnded&) {
            code = 1;
        } catch (const ReplayDesync& desync) {
            misfit = desync.why;
        }
        if (!misfit.empty()) {
            std::fprintf(stderr, "korval: %s\n", misfit.c_str());
            code = 64;
        }
        if (recording && !WriteReplayFile("last.korval-replay", recorder.replay(), why))
            std::fprintf(stderr, "korval: %s\n", why.c_str());
        // A page has no terminal: a run-time error report stays on the text screen, as it
        // would stand on the PC's.
        if (code != 1 && code != 64 && HaveConsoleFont()) backend.present(TextScreenPicture());
        backend.showLastPicture();
    }
    // A return from main is lost under Asyncify; exit() reaches the page.
    std::exit(code);
}
