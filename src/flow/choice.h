// The player's choice, the verdict and the after-round menu.
#pragma once

#include "game/round_outcome.h"

RoundOutcome AskForShell(int markedSlot);
