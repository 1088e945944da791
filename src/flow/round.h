// One round: board, drop-in, reveal, timed shuffle, then the player's choice.
#pragma once

#include "game/round_outcome.h"

enum class Score { Keep, Reset };

RoundOutcome PlayRound(int speedValue, Score resetScore);
