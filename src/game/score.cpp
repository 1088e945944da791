#include "game/score.h"

#include "platform/numbers.h"

int16_t winCount = 0;
int16_t lossCount = 0;

void ResetScore() {
    winCount = 0;
    lossCount = 0;
}

std::string ScoreText() {
    return IntToStr(winCount) + "/" + IntToStr(lossCount);
}
