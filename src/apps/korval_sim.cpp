// korval-sim: the whole game on the headless backend, with virtual time and scripted keys.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/common/console_font_file.h"
#include "backends/common/png_file.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/key_script.h"
#include "backends/headless/output_file.h"
#include "backends/headless/part_files.h"
#include "backends/headless/wav_file.h"
#include "flow/run_game.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/standard_streams.h"
#include "platform/text_output.h"
#include "platform/trace.h"

namespace {
// The driver's own statuses, beside the game's and the backend's ScriptUsedUpStatus and
// TimeLimitStatus.
constexpr int UsageError = 64;
// A --snap, --trace or --wav file that cannot be written (sysexits' "cannot create").
constexpr int OutputError = 73;
// The help cannot be written (sysexits' "input/output error").
constexpr int HelpNotWritten = 74;

// A key script from a file is read whole; this is about five million rounds of keys.
constexpr std::size_t LargestKeysFile = std::size_t{64} << 20;

const char* const Usage =
    "usage: korval-sim [--clock HH:MM:SS.hh] [--seed N] [--keys SCRIPT | --keys-file FILE]\n"
    "                  [--snap DIR [--snap-overwrite]] [--trace FILE] [--wav FILE]\n"
    "                  [--max-seconds S]\n"
    "--snap refuses a folder that holds numbered snapshots of an earlier run; with\n"
    "--snap-overwrite they are removed before the run.\n";

constexpr std::string_view OptionsWithValue[] = {"--clock", "--seed",  "--keys", "--keys-file",
                                                 "--snap",  "--trace", "--wav",  "--max-seconds"};

// Thrown out of the game's wait for a key when a snapshot cannot be written: the run stops there.
struct OutputFailed {};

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

// Plain decimals only, as key times are written, within the range.
bool ParseNumber(const char* text, double low, double high, double& value) {
    return ParsePlainDecimal(text, value) && value >= low && value <= high;
}

// The path with ".", ".." and links resolved as far as it exists, without a trailing slash.
std::filesystem::path Resolved(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ignored);
    resolved = (resolved.empty() ? absolute : resolved).lexically_normal();
    return resolved.has_filename() ? resolved : resolved.parent_path();
}

// Whether two paths name one file: the same inode where both exist, else the same resolved path.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code failure;
    const bool same = std::filesystem::equivalent(a, b, failure);
    return failure ? Resolved(a) == Resolved(b) : same;
}

// NNNN.png, four digits or more: a snapshot's name.
bool IsSnapshotName(const std::string& name) {
    return name.size() >= 8 && name.ends_with(".png") &&
           name.find_first_not_of("0123456789") == name.size() - 4;
}

// Whether a --trace or --wav file would be the --snap folder or one of its snapshots.
bool InSnapFolder(const std::string& file, const std::string& snapDir) {
    if (SameFile(file, snapDir)) return true;
    const std::filesystem::path path = Resolved(file);
    return IsSnapshotName(path.filename().string()) &&
           SameFile(path.parent_path().string(), snapDir);
}

// The files the run reads, which no output may overwrite: what each is, and its path.
std::vector<std::pair<std::string, std::string>> Inputs(const std::optional<std::string>& keys) {
    std::vector<std::pair<std::string, std::string>> inputs = {
        {"the speed table", "vysl.txt"},
        {"the console font", StockConsoleFontPath},
    };
    for (const int font : {SmallFont, SansSerifFont, GothicFont})
        inputs.emplace_back("the font file", StockFontPath(font));
    if (keys) inputs.emplace_back("the --keys-file", *keys);
    return inputs;
}

// The snapshots an earlier run left in the folder; false with a message when one of them is not
// a regular file (a FIFO would block the run, a folder or a link would not be replaced).
bool EarlierSnapshots(const std::string& snapDir, std::vector<std::filesystem::path>& found,
                      std::string& error) {
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(snapDir, failure)) {
        if (!IsSnapshotName(entry.path().filename().string())) continue;
        if (!entry.is_regular_file(failure) || entry.is_symlink(failure)) {
            error = "cannot write " + entry.path().string() + ": it is not a regular file";
            return false;
        }
        found.push_back(entry.path());
    }
    if (failure) error = "cannot write " + snapDir + ": " + failure.message();
    return !failure;
}

bool ReadKeysFile(const std::string& path, std::string& script, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read the keys file " + path + ": " + std::strerror(errno);
        return false;
    }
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

// A message with its control bytes as \xNN: an option or a path may hold any byte, and none
// of them is to reach the terminal.
std::string Printable(const std::string& message) {
    std::string shown;
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127) {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown;
}

void Complain(const std::string& message) {
    std::fprintf(stderr, "korval-sim: %s\n", Printable(message).c_str());
}

int Fail(const std::string& message) {
    Complain(message);
    std::fputs(Usage, stderr);
    return UsageError;
}
} // namespace

int main(int argc, char** argv) {
    PrepareStandardStreams();
    RemovePartFilesOnSignals();
    TimeOfDay start{12, 0, 0, 0};
    bool haveSeed = false;
    uint32_t seed = 0;
    std::optional<std::string> keys, keysPath;
    std::string snapDir, tracePath, wavPath;
    bool snapOverwrite = false;
    double maxSeconds = 3600;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            errno = 0;
            if (std::fputs(Usage, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
            Complain(std::string("cannot write the help: ") + std::strerror(errno));
            return HelpNotWritten;
        }
        if (option == "--snap-overwrite") {
            snapOverwrite = true;
            continue;
        }
        if (std::find(std::begin(OptionsWithValue), std::end(OptionsWithValue), option) ==
            std::end(OptionsWithValue))
            return Fail("unknown option " + option);
        if (i + 1 >= argc) return Fail("missing value for " + option);
        const char* value = argv[++i];
        if (*value == '\0' && option != "--keys") return Fail("empty value for " + option);
        double number = 0;
        if (option == "--clock") {
            if (!ParseClock(value, start)) return Fail("bad --clock value (HH:MM:SS.hh)");
        } else if (option == "--seed") {
            if (!ParseNumber(value, 0, 4294967295.0, number) ||
                number != static_cast<uint32_t>(number))
                return Fail("bad --seed value (0 to 4294967295)");
            haveSeed = true;
            seed = static_cast<uint32_t>(number);
        } else if (option == "--keys") {
            keys = value;
        } else if (option == "--keys-file") {
            keysPath = value;
        } else if (option == "--snap") {
            snapDir = value;
        } else if (option == "--trace") {
            tracePath = value;
        } else if (option == "--wav") {
            wavPath = value;
        } else if (option == "--max-seconds") {
            if (!ParseNumber(value, 0.001, 1e9, number)) return Fail("bad --max-seconds value");
            maxSeconds = number;
        }
    }
    if (keys && keysPath) return Fail("give --keys or --keys-file, not both");
    // Two outputs into one file would overwrite each other.
    if (!tracePath.empty() && !wavPath.empty() && SameFile(tracePath, wavPath))
        return Fail("--trace and --wav name the same file " + tracePath);
    for (const auto& [option, path] : {std::pair{"--trace", tracePath}, {"--wav", wavPath}}) {
        if (!snapDir.empty() && !path.empty() && InSnapFolder(path, snapDir))
            return Fail(std::string(option) + " " + path + " is among the --snap pictures");
    }
    // An output over a file the run reads would destroy it before, or while, it is read.
    for (const auto& [option, path] : {std::pair{"--trace", tracePath}, {"--wav", wavPath}}) {
        for (const auto& [what, input] : Inputs(keysPath)) {
            if (!path.empty() && SameFile(path, input))
                return Fail(std::string(option) + " " + path + " is " + what + " " + input);
        }
    }
    for (const auto& [what, input] : Inputs(keysPath)) {
        if (!snapDir.empty() && InSnapFolder(input, snapDir))
            return Fail(what + " " + input + " is among the --snap pictures");
    }
    std::string error;
    if (keysPath) {
        keys.emplace();
        if (!ReadKeysFile(*keysPath, *keys, error)) return Fail(error);
    }

    UseStockConsoleFont();
    HeadlessBackend backend(start);
    const auto limitMicros = static_cast<int64_t>(maxSeconds * 1e6);
    backend.setTimeLimit(limitMicros);
    if (!backend.addScript(keys.value_or(""), error)) return Fail(error);
    keys.reset();

    // The outputs, before the game starts, so a path that cannot be written costs no run.
    std::error_code failure;
    if (!snapDir.empty() && !std::filesystem::create_directories(snapDir, failure) && failure) {
        Complain("cannot write " + snapDir + ": " + failure.message());
        return OutputError;
    }
    if (!snapDir.empty() && access(snapDir.c_str(), W_OK | X_OK) != 0) {
        Complain("cannot write " + snapDir + ": " + std::strerror(errno));
        return OutputError;
    }
    // Snapshots of an earlier run must not pass for this run's.
    std::vector<std::filesystem::path> earlierSnapshots;
    if (!snapDir.empty() && !EarlierSnapshots(snapDir, earlierSnapshots, error)) {
        Complain(error);
        return OutputError;
    }
    if (!earlierSnapshots.empty() && !snapOverwrite)
        return Fail("--snap " + snapDir + " holds snapshots of an earlier run (" +
                    earlierSnapshots.front().filename().string() +
                    "...); --snap-overwrite removes them first");
    OutputFile trace;
    if (!tracePath.empty() && !trace.open(tracePath, OutputTarget::AnyWritable, error)) {
        Complain(error);
        return OutputError;
    }
    BeeperWavFile wav;
    if (!wavPath.empty()) {
        if (!wav.open(wavPath, error)) {
            Complain(error);
            return OutputError;
        }
        // A WAV file holds about 13.5 hours: a longer run stops there.
        backend.setTimeLimit(std::min(limitMicros, BeeperWavFile::LongestMicros));
    }
    for (const auto& snapshot : earlierSnapshots) {
        if (!std::filesystem::remove(snapshot, failure) && failure) {
            Complain("cannot remove " + snapshot.string() + ": " + failure.message());
            return OutputError;
        }
    }
    // Without --wav the tones go nowhere, so a long run keeps nothing of them.
    backend.setOnTone([&](const ToneEvent& tone) {
        if (!wavPath.empty()) wav.tone(tone);
    });

    int snapCount = 0;
    auto snap = [&] {
        if (snapDir.empty()) return true;
        char name[32];
        std::snprintf(name, sizeof name, "/%04d.png", ++snapCount);
        // The screen the game shows: after Quit, the text screen with the sign-off.
        const Picture shown = ShownPicture();
        OutputFile file;
        std::string reason;
        if (!file.open(snapDir + name, OutputTarget::FileOnly, reason)) {
            Complain(reason);
            return false;
        }
        if (!WriteScreenPng(file.stream(), shown.pixels, shown.width, shown.height)) {
            Complain(file.failure());
            return false;
        }
        if (file.finish(reason)) return true;
        Complain(reason);
        return false;
    };
    backend.setOnBlock([&] {
        if (!snap()) throw OutputFailed{};
    });

    SetTraceFile(trace.stream());
    int code = 0;
    bool wavTooLong = false;
    bool outputFailed = false;
    {
        BackendScope scope(backend);
        try {
            code = RunProgram([&] {
                if (haveSeed) RandSeed = seed;
            });
        } catch (const ScriptUsedUp&) {
            Complain("the key script is used up while the game waits for a key");
            code = ScriptUsedUpStatus;
        } catch (const TimeLimitReached&) {
            wavTooLong = backend.nowMicros() < limitMicros;
            if (!wavTooLong) {
                Complain("stopped at --max-seconds");
                code = TimeLimitStatus;
            }
        } catch (const OutputFailed&) {
            outputFailed = true;
        }
    }
    std::fflush(stdout);

    // Whatever ended the run, every output is finished, and every one that fails says so.
    if (!outputFailed && !snap()) outputFailed = true;
    SetTraceFile(nullptr);
    if (!tracePath.empty() && !trace.finish(error)) {
        Complain(error);
        outputFailed = true;
    }
    if (wavTooLong) {
        Complain("cannot write " + wavPath +
                 ": more sound than a WAV file holds (4 GiB, 13.5 hours); the run stopped there");
        outputFailed = true;
    } else if (!wavPath.empty() && !wav.finish(backend.nowMicros(), error)) {
        Complain(error);
        outputFailed = true;
    }
    return outputFailed ? OutputError : code;
}
