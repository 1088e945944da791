// The score of won and lost rounds, kept for the whole run.
#pragma once

#include <cstdint>
#include <string>

extern int16_t winCount;
extern int16_t lossCount;

void ResetScore();
// "wins/losses", no leading zeros or spaces.
std::string ScoreText();
