// The desktop's replays: every game recorded without asking and kept as the last game's
// ($XDG_STATE_HOME/korval/last.korval-replay, ~/.local/state by default), --record FILE beside
// it, and --replay FILE played in the window at the recorded pace.
#pragma once

#include <optional>
#include <string>

#include "backends/common/replay_backends.h"

// Where the last game's replay is kept; empty when there is no home to keep it in.
std::string LastReplayPath();

class DesktopReplays {
  public:
    // Reads --replay FILE (when not empty) and makes its table the game's; false with why.
    bool open(const std::string& replayPath, const std::string& recordPath, std::string& why);
    // The backend the game plays on: the window, under the player and the recorder.
    Backend& over(Backend& window);
    // Right after the game seeds its generator.
    void afterSeeding(uint32_t& seed);
    // At the game's end: each replay written whole, or a line on standard error saying why.
    void keep(ReplayEnding ending);
    // Empty when a played replay was taken whole; else why it does not fit.
    std::string misfit() const { return player_ ? player_->leftOver() : std::string(); }

  private:
    std::optional<Replay> replay_;
    std::optional<ReplayPlayer> player_;
    std::optional<ReplayRecorder> recorder_;
    std::string recordPath_;
    bool tableRead_ = false;
    std::string tableBytes_;
};
