// One round: board, drop-in, reveal, timed shuffle, then the player's choice.
#pragma once

#include "game/round_outcome.h"

RoundOutcome PlayRound(int speedValue, bool resetScore);
