#include "apps/desktop_replays.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backends/common/replay_file.h"

namespace {
// The folder for the state a program keeps between runs: an absolute $XDG_STATE_HOME, else
// ~/.local/state.
std::string StateHome() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return state;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + "/.local/state";
}

// Makes each folder of the path that is missing, private to the user as state folders are.
bool MakeFolders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string folder = path.substr(0, at);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

void Say(const std::string& line) {
    std::fprintf(stderr, "korval: %s\n", line.c_str());
}
} // namespace

std::string LastReplayPath() {
    const std::string state = StateHome();
    return state.empty() ? "" : state + "/korval/last.korval-replay";
}

bool DesktopReplays::open(const std::string& replayPath, const std::string& recordPath,
                          std::string& why) {
    recordPath_ = recordPath;
    if (!replayPath.empty()) {
        return ReadReplayFile(replayPath, replay_.emplace(), why) && UseReplayTable(*replay_, why);
    }
    // A table that cannot be read stops the game with its report; nothing is recorded then.
    std::string reason;
    tableRead_ = ReadTableForReplay(tableBytes_, reason);
    if (!tableRead_ && !recordPath_.empty()) {
        why = "cannot record: " + reason;
        return false;
    }
    return true;
}

Backend& DesktopReplays::over(Backend& window) {
    Backend* top = &window;
    if (replay_) {
        player_.emplace(window, *replay_);
        player_->setEscStops(true);
        top = &*player_;
    }
    if (tableRead_ || (replay_ && !recordPath_.empty())) {
        recorder_.emplace(*top);
        Replay& recording = recorder_->replay();
        if (replay_) {
            recording.shippedTable = replay_->shippedTable;
            recording.tableDigest = replay_->tableDigest;
            recording.tableBytes = replay_->tableBytes;
        } else {
            SetReplayTable(recording, tableBytes_);
        }
        top = &*recorder_;
    }
    return *top;
}

void DesktopReplays::afterSeeding(uint32_t& seed) {
    if (replay_) seed = replay_->seed;
    if (recorder_) recorder_->replay().seed = seed;
}

void DesktopReplays::keep(ReplayEnding ending) {
    if (!recorder_) return;
    Replay& recording = recorder_->replay();
    recording.ending = ending;
    std::string why;
    if (!recordPath_.empty() && !WriteReplayFile(recordPath_, recording, why)) Say(why);
    // A replay watched is not a game played: the last game's stays.
    if (replay_) return;
    const std::string last = LastReplayPath();
    if (last.empty()) return;
    if (!MakeFolders(last.substr(0, last.rfind('/')))) {
        Say("cannot keep the last game's replay in " + last + ": " + std::strerror(errno));
        return;
    }
    if (!WriteReplayFile(last, recording, why)) Say("cannot keep the last game's replay: " + why);
}
