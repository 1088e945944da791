/*
 * Holds the win and loss counters, zeroes them, also through a registered reset, and formats them.
 */
#include "game/score.h"

#include "platform/numbers.h"
#include "platform/program_state.h"

int16_t winCount = 0;
int16_t lossCount = 0;

void ResetScore() {
    winCount = 0;
    lossCount = 0;
}

namespace {
const ProgramStateReset scoreReset(ResetScore);
}

std::string ScoreText() {
    return IntToStr(winCount) + "/" + IntToStr(lossCount);
}
