#include "flow/run_game.h"

#include "flow/round.h"
#include "flow/speed_table.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "platform/random.h"
#include "screens/opening_screens.h"

int RunProgram(const std::function<void()>& afterSeeding) {
    try {
        LoadSpeedTable();
        int graphDriver = 3;
        int graphMode = 2;
        InitGraph(graphDriver, graphMode, "");
        Randomize();
        if (afterSeeding) afterSeeding();
        RunGame();
    } catch (const ProgramExit& exit) {
        if (speedFile.handle != nullptr) CloseTextFile(speedFile);
        return exit.code;
    }
}

void RunGame() {
    int speedValue = ShowOpeningScreens(false);
    bool resetScore = true;
    for (;;) {
        RoundOutcome outcome = ChangedSpeed;
        try {
            outcome = PlayRound(speedValue, resetScore);
        } catch (const RoundAbandoned&) {
            outcome = ChangedSpeed; // the N key: nothing more of the round, the gauge next
        }
        resetScore = false;
        if (outcome == ChangedSpeed) speedValue = ShowOpeningScreens(true);
    }
}
