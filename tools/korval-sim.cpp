// korval-sim: the whole game on the headless backend, with virtual time and scripted keys.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "flow/run_game.h"
#include "platform/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/png_file.h"
#include "platform/headless/wav_file.h"
#include "platform/random.h"
#include "platform/trace.h"

namespace {
// The driver's own statuses, beside the game's.
constexpr int ScriptUsedUpStatus = 3;
constexpr int TimeLimitStatus = 4;
// Fail returns this for whatever stops the run before the game starts, a bad key script and a
// trace file that cannot be opened included.
constexpr int UsageError = 64;

const char* const Usage =
    "usage: korval-sim [--clock HH:MM:SS.hh] [--seed N] [--keys SCRIPT] [--snap DIR]\n"
    "                  [--trace FILE] [--wav FILE] [--max-seconds S]\n";

// Exactly HH:MM:SS.hh, two digits each.
bool ParseClock(const std::string& text, TimeOfDay& time) {
    // A '0' here stands for any digit, and any other character must match itself. "9:05:00.00"
    // already fails on its length, 10 against 11.
    const std::string shape = "00:00:00.00";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) return false;
    }
    auto field = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    // The offsets are where each digit pair starts. Hundredths need no range check, since two
    // digits cannot pass 99. The time is overwritten before the check, so it counts only when the
    // result is true.
    time = {field(0), field(3), field(6), field(9)};
    return time.hour <= 23 && time.minute <= 59 && time.second <= 59;
}

// The whole text must be a number: "12x" fails because strtod stops at the x, and empty text
// because it reads nothing. NaN fails both comparisons. The value is written even on failure.
bool ParseNumber(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "korval-sim: %s\n%s", message.c_str(), Usage);
    return UsageError;
}
} // namespace

int main(int argc, char** argv) {
    TimeOfDay start{12, 0, 0, 0};
    bool haveSeed = false;
    uint32_t seed = 0;
    std::string keys, snapDir, tracePath, wavPath;
    double maxSeconds = 3600;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        // From here on an option takes the next argument as its value, even one that looks like an
        // option; only help stands alone.
        if (i + 1 >= argc) return Fail("missing value for " + option);
        const char* value = argv[++i];
        double number = 0;
        if (option == "--clock") {
            if (!ParseClock(value, start)) return Fail("bad --clock value (HH:MM:SS.hh)");
        } else if (option == "--seed") {
            // The range is tested first because converting a double outside it to uint32_t is
            // undefined. The comparison then rejects fractions: 1.5 becomes 1, which differs.
            if (!ParseNumber(value, 0, 4294967295.0, number) ||
                number != static_cast<uint32_t>(number))
                return Fail("bad --seed value (0 to 4294967295)");
            // A separate flag, because 0 is a valid seed.
            haveSeed = true;
            seed = static_cast<uint32_t>(number);
        } else if (option == "--keys") {
            keys = value;
        } else if (option == "--snap") {
            snapDir = value;
        } else if (option == "--trace") {
            tracePath = value;
        } else if (option == "--wav") {
            wavPath = value;
        } else if (option == "--max-seconds") {
            if (!ParseNumber(value, 0.001, 1e9, number)) return Fail("bad --max-seconds value");
            maxSeconds = number;
        } else {
            return Fail("unknown option " + option);
        }
    }

    if (!snapDir.empty()) {
        std::error_code ignored;
        // A failure here is not fatal; it shows up as a message when a picture cannot be written.
        std::filesystem::create_directories(snapDir, ignored);
    }

    HeadlessBackend backend(start);
    std::string error;
    if (!backend.addScript(keys, error)) return Fail(error);
    backend.setTimeLimit(static_cast<int64_t>(maxSeconds * 1e6));

    int snapCount = 0;
    auto snap = [&] {
        if (snapDir.empty()) return;
        char name[32];
        // Counting starts at 1, so the first picture is /0001.png.
        std::snprintf(name, sizeof name, "/%04d.png", ++snapCount);
        if (!WriteScreenPng(snapDir + name, FrameBuffer(), ScreenWidth, ScreenHeight))
            std::fprintf(stderr, "korval-sim: cannot write %s%s\n", snapDir.c_str(), name);
    };
    // One picture for each time the game blocks for a key, numbered in that order.
    backend.setOnBlock(snap);

    std::FILE* trace = nullptr;
    if (!tracePath.empty()) {
        trace = std::fopen(tracePath.c_str(), "w");
        if (trace == nullptr) return Fail("cannot write " + tracePath);
        SetTraceFile(trace);
    }

    int code = 0;
    {
        BackendScope scope(backend);
        try {
            code = RunProgram([&] {
                if (haveSeed) RandSeed = seed;
            });
        } catch (const ScriptUsedUp&) {
            std::fputs("korval-sim: the key script is used up while the game waits for a key\n",
                       stderr);
            // Both handlers only set the status and carry on, so a run cut short still gets its
            // last picture, closed trace and sound file.
            code = ScriptUsedUpStatus;
        } catch (const TimeLimitReached&) {
            std::fputs("korval-sim: stopped at --max-seconds\n", stderr);
            code = TimeLimitStatus;
        }
    }
    std::fflush(stdout);

    snap();
    if (trace != nullptr) {
        // Detached before closing, so that nothing can be traced to a closed file.
        SetTraceFile(nullptr);
        std::fclose(trace);
    }
    // A sound file that fails is reported but leaves the exit code as the run set it.
    if (!wavPath.empty() && !WriteBeeperWav(wavPath, backend.tones(), backend.nowMicros(), error))
        std::fprintf(stderr, "korval-sim: %s\n", error.c_str());
    return code;
}
