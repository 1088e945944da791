// korval-sim's outputs (--snap, --trace, --wav): checked against each other and the run's inputs,
// opened before the run so one that cannot be written costs no run, and finished whatever ended
// it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/sim/sim_options.h"
#include "apps/sim/snapshot_set.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/output_file.h"
#include "backends/headless/wav_file.h"

// Two outputs into one file, an output over a file the run reads, an input among the snapshots:
// the reason, a usage error. Empty when there is none.
std::string OutputClash(const SimOptions& options);

class SimOutputs {
  public:
    SimOutputs() = default;
    SimOutputs(const SimOutputs&) = delete;
    SimOutputs& operator=(const SimOutputs&) = delete;

    // Makes the --snap folder and starts --trace and --wav. 0, or the status with the reason:
    // a usage error for a folder of earlier snapshots without --snap-overwrite, an output error
    // for anything that cannot be written.
    int open(const SimOptions& options, std::string& error);
    // Where the trace goes until finish; null without --trace.
    std::FILE* trace() const { return trace_.stream(); }
    void tone(const ToneEvent& tone);
    // The next snapshot of the shown picture, when there is a --snap; false having said why.
    bool snapshot();
    // Finishes every output, the sound up to endMicros; each failure is said. Snapshots that
    // replace an earlier set do so only when they are whole and every other output is
    // finished. False when any failed.
    bool finish(int64_t endMicros, bool snapshotsWhole);
    // Writes nothing of this run: its snapshots are removed, the trace and WAV left unfinished
    // (a replay found not to fit the game partway).
    void discard();

  private:
    std::string snapDir_, tracePath_, wavPath_;
    std::vector<std::filesystem::path> earlierSnapshots_;
    // This run's snapshots while an earlier set stands (--snap-overwrite).
    SnapshotSet newSet_;
    int snapCount_ = 0;
    OutputFile trace_;
    BeeperWavFile wav_;
};
