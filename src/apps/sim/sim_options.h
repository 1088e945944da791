// korval-sim's command line, read into one struct before anything is opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"

struct SimOptions {
    bool help = false; // --help: nothing else is read
    TimeOfDay start{12, 0, 0, 0};
    std::optional<uint32_t> seed;
    std::optional<std::string> keys;         // --keys
    std::optional<std::string> keysPath;     // --keys-file
    std::string snapDir, tracePath, wavPath; // empty: not written
    std::string recordPath, replayPath;      // --record, --replay; empty: none
    bool snapOverwrite = false;
    double maxSeconds = 3600;
    std::string maxSecondsGiven; // --max-seconds as typed, for a message
};

// The usage text, made from the table of options in sim_options.cpp (the parser's too).
std::string SimUsage();
// The line after a usage error, pointing at --help.
extern const char* const SimUsageHint;

// Reads the options; false with the reason, a usage error.
bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error);
// Reads --keys-file into keys (at most 64 MiB); false with the reason, a usage error.
bool ReadKeysFile(SimOptions& options, std::string& error);
