#include "apps/sim/sim_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>

#include "backends/headless/wav_file.h"

#include "platform/numbers.h"
#include "platform/random.h"

const char* const SimUsage =
    "usage: korval-sim [--clock HH:MM:SS.hh] [--seed N] [--keys SCRIPT | --keys-file FILE]\n"
    "                  [--snap DIR [--snap-overwrite]] [--trace FILE] [--wav FILE]\n"
    "                  [--max-seconds S] [--record FILE] [--replay FILE]\n"
    "--snap refuses a folder that holds numbered snapshots of an earlier run; with\n"
    "--snap-overwrite this run's replace them once they are whole.\n";

namespace {
// A key script from a file is read whole; this is about five million rounds of keys.
constexpr std::size_t LargestKeysFile = std::size_t{64} << 20;

constexpr std::string_view OptionsWithValue[] = {"--clock",  "--seed",  "--keys", "--keys-file",
                                                 "--snap",   "--trace", "--wav",  "--max-seconds",
                                                 "--record", "--replay"};

// Exactly HH:MM:SS.hh, two digits each.
bool ParseClock(const std::string& text, TimeOfDay& time) {
    const std::string shape = "00:00:00.00";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) return false;
    }
    auto field = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    time = {field(0), field(3), field(6), field(9)};
    return time.hour <= 23 && time.minute <= 59 && time.second <= 59;
}
} // namespace

bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error) {
    // An option given twice would leave a guess which one counts.
    std::set<std::string> given;
    std::string argMaxSeconds;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            return true;
        }
        if (given.contains(option)) {
            error = option + " is given twice";
            return false;
        }
        given.insert(option);
        if (option == "--snap-overwrite") {
            options.snapOverwrite = true;
            continue;
        }
        if (std::find(std::begin(OptionsWithValue), std::end(OptionsWithValue), option) ==
            std::end(OptionsWithValue)) {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value for " + option;
            return false;
        }
        const std::string value = argv[++i];
        if (value.empty()) {
            error = "empty value for " + option;
            return false;
        }
        double number = 0;
        if (option == "--clock") {
            if (!ParseClock(value, options.start)) {
                error = "bad --clock value (HH:MM:SS.hh)";
                return false;
            }
        } else if (option == "--seed") {
            uint32_t seed = 0;
            if (!ParseSeed(value, seed)) {
                error = "bad --seed value (0 to 4294967295)";
                return false;
            }
            options.seed = seed;
        } else if (option == "--keys") {
            options.keys = value;
        } else if (option == "--keys-file") {
            options.keysPath = value;
        } else if (option == "--snap") {
            options.snapDir = value;
        } else if (option == "--trace") {
            options.tracePath = value;
        } else if (option == "--wav") {
            options.wavPath = value;
        } else if (option == "--record") {
            options.recordPath = value;
        } else if (option == "--replay") {
            options.replayPath = value;
        } else if (option == "--max-seconds") {
            if (!ParsePlainDecimal(value, number) || number < 0.001 || number > 1e9) {
                error = "bad --max-seconds value";
                return false;
            }
            options.maxSeconds = number;
            argMaxSeconds = value;
        }
    }
    if (options.keys && options.keysPath) {
        error = "give --keys or --keys-file, not both";
        return false;
    }
    // A replay answers the keys, the clock and the seed itself.
    if (!options.replayPath.empty() &&
        (options.keys || options.keysPath || options.seed || given.contains("--clock"))) {
        error = "--replay plays the replay's keys, clock and seed: give no --keys, --keys-file, "
                "--clock or --seed with it";
        return false;
    }
    if (options.snapOverwrite && options.snapDir.empty()) {
        error = "--snap-overwrite needs --snap";
        return false;
    }
    // Refused now, a WAV too short for the run would cost the whole run.
    constexpr auto WavSeconds = BeeperWavFile::LongestMicros / 1'000'000;
    if (!options.wavPath.empty() && options.maxSeconds > static_cast<double>(WavSeconds)) {
        error = "--wav holds at most " + std::to_string(WavSeconds) +
                " seconds of sound (13.5 hours): --max-seconds " + argMaxSeconds + " is more";
        return false;
    }
    return true;
}

bool ReadKeysFile(SimOptions& options, std::string& error) {
    const std::string& path = *options.keysPath;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read the keys file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string& script = options.keys.emplace();
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0 &&
           script.size() <= LargestKeysFile)
        script.append(buffer, count);
    const int reason = errno;
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "cannot read the keys file " + path + ": " + std::strerror(reason);
        return false;
    }
    if (script.size() > LargestKeysFile) {
        error = "the keys file " + path + " is larger than 64 MiB";
        return false;
    }
    return true;
}
