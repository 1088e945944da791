#include "apps/sim/sim_outputs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "apps/exit_codes.h"
#include "apps/sim/sim_messages.h"
#include "backends/common/console_font_file.h"
#include "backends/common/png_file.h"
#include "platform/graphics.h"
#include "platform/text_output.h"

namespace {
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
} // namespace

std::string OutputClash(const SimOptions& options) {
    const std::string& snapDir = options.snapDir;
    const std::pair<const char*, const std::string&> files[] = {{"--trace", options.tracePath},
                                                                {"--wav", options.wavPath}};
    // Two outputs into one file would overwrite each other.
    if (!options.tracePath.empty() && !options.wavPath.empty() &&
        SameFile(options.tracePath, options.wavPath))
        return "--trace and --wav name the same file " + options.tracePath;
    for (const auto& [option, path] : files) {
        if (!snapDir.empty() && !path.empty() && InSnapFolder(path, snapDir))
            return std::string(option) + " " + path + " is among the --snap pictures";
    }
    // An output over a file the run reads would destroy it before, or while, it is read.
    for (const auto& [option, path] : files) {
        for (const auto& [what, input] : Inputs(options.keysPath)) {
            if (!path.empty() && SameFile(path, input))
                return std::string(option) + " " + path + " is " + what + " " + input;
        }
    }
    for (const auto& [what, input] : Inputs(options.keysPath)) {
        if (!snapDir.empty() && InSnapFolder(input, snapDir))
            return what + " " + input + " is among the --snap pictures";
    }
    return {};
}

int SimOutputs::open(const SimOptions& options, std::string& error) {
    snapDir_ = options.snapDir;
    tracePath_ = options.tracePath;
    wavPath_ = options.wavPath;
    std::error_code failure;
    if (!snapDir_.empty() && !std::filesystem::create_directories(snapDir_, failure) && failure) {
        error = "cannot write " + snapDir_ + ": " + failure.message();
        return OutputError;
    }
    if (!snapDir_.empty() && access(snapDir_.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write " + snapDir_ + ": " + std::strerror(errno);
        return OutputError;
    }
    if (!snapDir_.empty()) SnapshotSet::ClearLeftovers(snapDir_);
    // Snapshots of an earlier run must not pass for this run's.
    if (!snapDir_.empty() && !EarlierSnapshots(snapDir_, earlierSnapshots_, error))
        return OutputError;
    if (!earlierSnapshots_.empty() && !options.snapOverwrite) {
        error = "--snap " + snapDir_ + " holds snapshots of an earlier run (" +
                earlierSnapshots_.front().filename().string() +
                "...); --snap-overwrite removes them first";
        return UsageError;
    }
    if (!tracePath_.empty() && !trace_.open(tracePath_, OutputTarget::AnyWritable, error))
        return OutputError;
    if (!wavPath_.empty() && !wav_.open(wavPath_, error)) return OutputError;
    // The earlier set stands until this run's is whole: a stopped run leaves it as it was.
    if (!earlierSnapshots_.empty() && !newSet_.start(snapDir_, error)) return OutputError;
    return 0;
}

void SimOutputs::tone(const ToneEvent& tone) {
    // Without --wav the tones go nowhere, so a long run keeps nothing of them.
    if (!wavPath_.empty()) wav_.tone(tone);
}

bool SimOutputs::snapshot() {
    if (snapDir_.empty()) return true;
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.png", ++snapCount_);
    // The screen the game shows: after Quit, the text screen with the sign-off.
    const Picture shown = ShownPicture();
    OutputFile file;
    std::string reason;
    const bool replacing = !newSet_.folder().empty();
    if (!file.open((replacing ? newSet_.folder() : snapDir_) + name, OutputTarget::FileOnly,
                   reason)) {
        Complain(reason);
        return false;
    }
    if (!WriteScreenPng(file.stream(), shown.pixels, shown.width, shown.height)) {
        Complain(file.failure());
        return false;
    }
    if (!file.finish(reason)) {
        Complain(reason);
        return false;
    }
    if (replacing) newSet_.takeEarlierPlace(name + 1);
    return true;
}

void SimOutputs::discard() {
    if (newSet_.folder().empty()) {
        for (int i = 1; i <= snapCount_; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/%04d.png", i);
            std::error_code ignored;
            std::filesystem::remove(snapDir_ + name, ignored);
        }
    }
    snapCount_ = 0;
    newSet_.drop();
}

bool SimOutputs::finish(int64_t endMicros, bool snapshotsWhole) {
    bool finished = true;
    std::string error;
    if (!tracePath_.empty() && !trace_.finish(error)) {
        Complain(error);
        finished = false;
    }
    if (!wavPath_.empty() && !wav_.finish(endMicros, error)) {
        Complain(error);
        finished = false;
    }
    if (!newSet_.folder().empty() && finished && snapshotsWhole &&
        !newSet_.publish(snapCount_, earlierSnapshots_))
        finished = false;
    newSet_.drop();
    return finished;
}
