/*
 * Stacks the backends a run is played on and turns the way it ended into a status, a fit check and
 * a recording. open comes first: it sets top_ to the headless backend, then to the player for a
 * replay, then to the recorder, each laid over the one before. afterSeeding carries the seed
 * through that same pair, replay to recording. The recording stays in memory until finish encodes
 * it and writes it out.
 */
#include "apps/sim/sim_replay.h"

#include <algorithm>
#include <filesystem>

#include "apps/exit_codes.h"
#include "apps/sim/sim_messages.h"
#include "backends/common/replay_file.h"

namespace {
// An empty path is an option not given and matches nothing, itself included. Resolved paths are
// compared when equivalent cannot say yes, as when neither file exists yet.
bool SamePath(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ignored;
    if (std::filesystem::equivalent(a, b, ignored)) return true;
    return std::filesystem::weakly_canonical(a, ignored) ==
           std::filesystem::weakly_canonical(b, ignored);
}
} // namespace

int SimReplay::open(const SimOptions& options, HeadlessBackend& headless, std::string& error) {
    top_ = &headless;
    // The earlier limit wins: with maxSeconds 3600 (3600000000 micros) and a recording stopped at
    // 5000000, the run stops at 5000000.
    if (!options.replayPath.empty()) {
        if (!ReadReplayFile(options.replayPath, replay_.emplace(), error) ||
            !UseReplayTable(*replay_, error))
            return UsageError;
        player_.emplace(headless, *replay_);
        top_ = &*player_;
        // Stopped at the time its recording was stopped, the trace ends where that one did.
        if (replay_->ending == ReplayEnding::TimeLimit)
            headless.setTimeLimit(
                std::min(static_cast<int64_t>(options.maxSeconds * 1e6), replay_->endMicros));
    }
    if (options.recordPath.empty()) return 0;
    recordPath_ = options.recordPath;
    for (const std::string& other : {options.replayPath, options.tracePath, options.wavPath}) {
        if (SamePath(recordPath_, other)) {
            error = "--record " + recordPath_ + " names the same file as another option";
            return UsageError;
        }
    }
    // The recorder takes the old top_ before replacing it, so with a replay it sits over the
    // player.
    Replay& recording = recorder_.emplace(*top_).replay();
    top_ = &*recorder_;
    if (replay_) {
        recording.shippedTable = replay_->shippedTable;
        recording.tableDigest = replay_->tableDigest;
        recording.tableBytes = replay_->tableBytes;
    } else {
        std::string table;
        if (!ReadTableForReplay(table, error)) {
            error = "--record: " + error;
            return UsageError;
        }
        SetReplayTable(recording, table);
    }
    // Opened last, so a usage error above leaves the --record file untouched.
    return record_.open(recordPath_, OutputTarget::AnyWritable, error) ? 0 : OutputError;
}

void SimReplay::setOnWait(std::function<void()> onWait) {
    if (player_) player_->setOnWait(std::move(onWait));
}

// The replay's seed goes in first, so a replay recorded again stores the seed it was played with.
void SimReplay::afterSeeding(uint32_t& seed) {
    if (replay_) seed = replay_->seed;
    if (recorder_) recorder_->replay().seed = seed;
}

int SimReplay::endedStatus(std::string& message) const {
    // Without a replay this counts as Stopped, so message is set in every case.
    switch (replay_ ? replay_->ending : ReplayEnding::Stopped) {
    case ReplayEnding::KeysUsedUp:
        message = "the replay ends while the game waits for a key, as its recording did";
        return ScriptUsedUpStatus;
    case ReplayEnding::TimeLimit:
        message = "the replay ends at its recording's --max-seconds";
        return TimeLimitStatus;
    default:
        message = "the replay ends where its recording was stopped";
        return ScriptUsedUpStatus;
    }
}

std::string SimReplay::misfit(SimRunEnd end) const {
    if (!player_) return {};
    if (end == SimRunEnd::GameEnded) return player_->leftOver();
    // Stopped partway, every answer must have been taken all the same.
    return player_->allTaken() ? std::string() : player_->leftOver();
}

bool SimReplay::finish(SimRunEnd end, int64_t nowMicros) {
    if (!recorder_) return true;
    Replay& recording = recorder_->replay();
    switch (end) {
    case SimRunEnd::GameEnded:
        recording.ending = ReplayEnding::GameEnded;
        break;
    case SimRunEnd::KeysUsedUp:
        recording.ending = ReplayEnding::KeysUsedUp;
        break;
    case SimRunEnd::TimeLimit:
        recording.ending = ReplayEnding::TimeLimit;
        recording.endMicros = nowMicros;
        break;
    // Needs a replay. Its ending and time are copied, not nowMicros, so the new recording ends as
    // the old one did.
    case SimRunEnd::ReplayEnded:
        recording.ending = replay_->ending;
        recording.endMicros = replay_->endMicros;
        break;
    }
    const std::string bytes = EncodeReplay(recording);
    std::string error;
    std::fwrite(bytes.data(), 1, bytes.size(), record_.stream());
    if (record_.finish(error)) return true;
    Complain(error);
    return false;
}
