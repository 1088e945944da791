// Replays as files, and the speed table a replay plays with.
#pragma once

#include <string>

#include "backends/common/replay.h"

// Reads and checks a replay file; false with one line saying why.
bool ReadReplayFile(const std::string& path, Replay& replay, std::string& why);
// Writes the replay beside `path` and renames it over, so a reader never sees half of one;
// false with the reason.
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& why);
// The speed table the game is about to read (./vysl.txt), for a recording; false with why when
// it cannot be read or is too large to carry.
bool ReadTableForReplay(std::string& bytes, std::string& why);
// Makes the game read the replay's speed table: its bytes, or ./vysl.txt when the replay names
// it by digest and ./vysl.txt has that digest. False with why when the table is another.
bool UseReplayTable(const Replay& replay, std::string& why);
