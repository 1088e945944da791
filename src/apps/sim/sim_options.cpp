#include "apps/sim/sim_options.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

#include "backends/headless/wav_file.h"

#include "platform/numbers.h"
#include "platform/random.h"

namespace {
// A key script from a file is read whole; this is about five million rounds of keys.
constexpr std::size_t LargestKeysFile = std::size_t{64} << 20;

// Why a file of this kind is not read as keys, or nullptr when it is.
const char* KindRefused(const struct stat& info, const struct statfs& system) {
    if (S_ISFIFO(info.st_mode) && system.f_type != PIPEFS_MAGIC)
        return "it is a named FIFO, not a file";
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
        return "it is a device or socket, not a file";
    return nullptr;
}

// The keys file opened for reading: a file, or a pipe a shell made (--keys-file <(...) or
// /dev/stdin), which ends when its writer does. A named FIFO may have no writer and a device no
// end, so either would hang the run before it starts: -1 with why.
int OpenKeysFile(const std::string& path, std::string& why) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    struct statfs system {};
    const bool known = fstat(fd, &info) == 0 && fstatfs(fd, &system) == 0;
    const char* refused = known ? KindRefused(info, system) : nullptr;
    if (refused != nullptr) {
        why = refused;
    } else if (known && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
        return fd;
    } else {
        // fstat, fstatfs or fcntl failed: errno says why.
        why = std::strerror(errno);
    }
    close(fd);
    return -1;
}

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

// How an option's value is read: false with the reason, a usage error.
using ReadValue = bool (*)(const std::string& value, SimOptions& options, std::string& error);

bool ReadHelp(const std::string&, SimOptions& options, std::string&) {
    options.help = true;
    return true;
}

bool ReadClock(const std::string& value, SimOptions& options, std::string& error) {
    if (ParseClock(value, options.start)) return true;
    error = "bad --clock value (HH:MM:SS.hh)";
    return false;
}

bool ReadSeed(const std::string& value, SimOptions& options, std::string& error) {
    uint32_t seed = 0;
    if (!ParseSeed(value, seed)) {
        error =
            "bad --seed value " + value + ": a whole number from 0 to 4294967295 in plain digits";
        return false;
    }
    options.seed = seed;
    return true;
}

bool ReadMaxSeconds(const std::string& value, SimOptions& options, std::string& error) {
    double number = 0;
    if (!ParsePlainDecimal(value, number) || number < 0.001 || number > 1e9) {
        error = "bad --max-seconds value";
        return false;
    }
    options.maxSeconds = number;
    options.maxSecondsGiven = value;
    return true;
}

// The reader of an option that only keeps its value, or only turns a switch on.
template <auto Member> bool Keep(const std::string& value, SimOptions& options, std::string&) {
    options.*Member = value;
    return true;
}
template <auto Member> bool SwitchOn(const std::string&, SimOptions& options, std::string&) {
    options.*Member = true;
    return true;
}

struct SimOption {
    std::string_view name;  // what is typed: "--clock"
    std::string_view value; // the value's name in the usage; empty: the option takes none
    std::string_view help;  // its line in the usage
    ReadValue read;
};

// korval-sim's options, in the usage's order. The docs check holds the man page and HACKING to
// the names here: a new option is one more row (and its lines in both).
constexpr SimOption Options[] = {
    {"--clock", "HH:MM:SS.hh", "virtual time of day at start (default 12:00:00.00)", ReadClock},
    {"--seed", "N", "random seed after the start-up seeding (0 to 4294967295)", ReadSeed},
    {"--keys", "SCRIPT", "keys in order, as \"Enter 3 N@21.5 Enter\"", Keep<&SimOptions::keys>},
    {"--keys-file", "FILE", "the key script from a file (at most 64 MiB)",
     Keep<&SimOptions::keysPath>},
    {"--snap", "DIR", "DIR/0001.png, ... each time the game waits for a key",
     Keep<&SimOptions::snapDir>},
    {"--snap-overwrite", "", "replace an earlier run's snapshots once this run's are whole",
     SwitchOn<&SimOptions::snapOverwrite>},
    {"--trace", "FILE", "one line per drawing, timing, sound, random and key call",
     Keep<&SimOptions::tracePath>},
    {"--wav", "FILE", "the beeper over virtual time, 16-bit mono", Keep<&SimOptions::wavPath>},
    {"--max-seconds", "S", "stop after S virtual seconds (default 3600)", ReadMaxSeconds},
    {"--record", "FILE", "write the run's replay to FILE", Keep<&SimOptions::recordPath>},
    {"--replay", "FILE", "play a replay: its keys, clock and seed (no --keys, --clock, --seed)",
     Keep<&SimOptions::replayPath>},
    {"--help", "", "print this text and exit (also -h)", ReadHelp},
};

const SimOption* FindOption(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const SimOption& option : Options)
        if (option.name == name) return &option;
    return nullptr;
}

// What no single option can tell: the options that exclude or need each other.
bool CheckTogether(const SimOptions& options, const std::set<std::string_view>& given,
                   std::string& error) {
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
                " seconds of sound (13.5 hours): --max-seconds " + options.maxSecondsGiven +
                " is more";
        return false;
    }
    return true;
}
} // namespace

const char* const SimUsageHint = "usage: korval-sim [OPTION]... (korval-sim --help lists them)\n";

std::string SimUsage() {
    std::string usage = "usage: korval-sim [OPTION]...\n";
    for (const SimOption& option : Options) {
        std::string shown = "  " + std::string(option.name);
        if (!option.value.empty()) shown += " " + std::string(option.value);
        shown.resize(std::max<std::size_t>(shown.size() + 2, 28), ' ');
        usage += shown + std::string(option.help) + "\n";
    }
    return usage + "--keys and --keys-file exclude each other; --snap refuses a folder that\n"
                   "holds numbered snapshots of an earlier run unless --snap-overwrite is given.\n";
}

bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error) {
    // An option given twice would leave a guess which one counts.
    std::set<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        const std::string typed = argv[i];
        const SimOption* option = FindOption(typed);
        if (option == nullptr) {
            error = "unknown option " + typed;
            return false;
        }
        if (option->read == ReadHelp) return ReadHelp("", options, error);
        if (!given.insert(option->name).second) {
            error = typed + " is given twice";
            return false;
        }
        std::string value;
        if (!option->value.empty()) {
            if (i + 1 >= argc) {
                error = "missing value for " + typed;
                return false;
            }
            value = argv[++i];
            if (value.empty()) {
                error = "empty value for " + typed;
                return false;
            }
        }
        if (!option->read(value, options, error)) return false;
    }
    return CheckTogether(options, given, error);
}

bool ReadKeysFile(SimOptions& options, std::string& error) {
    const std::string& path = *options.keysPath;
    std::string why;
    const int fd = OpenKeysFile(path, why);
    std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) close(fd);
        error =
            "cannot read the keys file " + path + ": " + (why.empty() ? std::strerror(errno) : why);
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
