#include "flow/run_game.h"

#include "flow/round.h"
#include "game/quit_game.h"
#include "game/speed_table.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "platform/random.h"
#include "screens/opening_screens.h"

namespace {
// The table file stays open for the whole run; however the run ends, it is closed once.
struct SpeedFileCloser {
    ~SpeedFileCloser() {
        if (speedFile.handle != nullptr) CloseTextFile(speedFile);
    }
};
} // namespace

int RunProgram(const std::function<void()>& afterSeeding) {
    SpeedFileCloser closer;
    try {
        try {
            LoadSpeedTable();
            // Deliberate: what InitGraph reports goes unread, as ever; drawing without a screen
            // halts with the graphics error.
            int graphDriver = 0;
            int graphMode = 0;
            InitGraph(graphDriver, graphMode, "");
            Randomize();
            if (afterSeeding) afterSeeding();
            RunGame();
        } catch (const WindowClosed&) {
            // The close button quits as Esc does, from whatever wait the game was in.
            QuitGame();
        }
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
}

void RunGame() {
    int speedValue = ShowOpeningScreens(Intro::Show);
    Score resetScore = Score::Reset;
    for (;;) {
        RoundOutcome outcome = ChangedSpeed;
        try {
            outcome = PlayRound(speedValue, resetScore);
        } catch (const RoundAbandoned&) {
            outcome = ChangedSpeed; // the N key: nothing more of the round, the gauge next
        }
        resetScore = Score::Keep;
        if (outcome == ChangedSpeed) speedValue = ShowOpeningScreens(Intro::Skip);
    }
}
