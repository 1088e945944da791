// korval-sim's --replay and --record: the replay read and its speed table checked before the
// run, the replay's backends put over the headless one, the recording written when the run is
// whole.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "apps/sim/sim_options.h"
#include "backends/common/replay_backends.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/output_file.h"

// How a run ended, for the recording and for the check that a replay was taken whole.
enum class SimRunEnd { GameEnded, KeysUsedUp, TimeLimit, ReplayEnded };

class SimReplay {
  public:
    // Reads --replay and checks its table, checks and starts --record. 0, or the status with
    // the reason (a usage error for a bad replay, an output error for a --record that cannot be
    // written).
    int open(const SimOptions& options, HeadlessBackend& headless, std::string& error);
    // The backend the game plays on: the headless one, under the replay's player and recorder.
    Backend& backend() { return *top_; }
    // Runs when the game waits for a key during playback (the snapshot).
    void setOnWait(std::function<void()> onWait);
    // Right after the game seeds its generator.
    void afterSeeding(uint32_t& seed);
    // The status and message for a replay that played to where its recording stopped.
    int endedStatus(std::string& message) const;
    // Empty when the replay was taken whole as the run ended; else why it does not fit.
    std::string misfit(SimRunEnd end) const;
    // Writes --record; false having said why.
    bool finish(SimRunEnd end, int64_t nowMicros);

  private:
    Backend* top_ = nullptr;
    std::optional<Replay> replay_;
    std::optional<ReplayPlayer> player_;
    std::optional<ReplayRecorder> recorder_;
    std::string recordPath_;
    OutputFile record_;
};
