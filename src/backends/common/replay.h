// A replay: everything the game read from outside, in order, so it plays again the same on any
// runtime and at any machine speed. Its file format, written and read here, is versioned: a later
// KORVAL plays an earlier version's replays, or says why not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/sha256.h"

// The version written; every version up to it is read.
constexpr uint32_t ReplayVersion = 1;
// The file name's ending, and the largest replay read (a ten-round game takes a few KB).
constexpr std::string_view ReplayExtension = ".korval-replay";
constexpr std::size_t LargestReplayBytes = std::size_t{16} << 20;
// The largest speed table a replay carries, and the most key codes one answer hands over.
constexpr std::size_t LargestReplayTable = 65536;
constexpr std::size_t LargestKeyAnswer = 65536;

enum class AnswerKind : uint8_t {
    NoKeyPolls = 1,   // `count` polls in a row found no key waiting
    PollKeys = 2,     // a poll found `codes` waiting
    WaitKeys = 3,     // a blocking wait took `waitMicros` and returned `codes`
    TimeOfDay = 4,    // the time of day read, in `hundredths` since midnight
    WindowClosed = 5, // the player closed the window, `count` sleeps after the answer before
};

struct ReplayAnswer {
    AnswerKind kind = AnswerKind::NoKeyPolls;
    uint32_t count = 0;
    int64_t waitMicros = 0;
    uint32_t hundredths = 0;
    std::vector<uint8_t> codes;
    bool operator==(const ReplayAnswer&) const = default;
};

// How the recording ended: the game ended itself, or the recording stopped while it still ran.
enum class ReplayEnding : uint8_t {
    GameEnded = 0,
    KeysUsedUp = 1, // korval-sim's key script ran out at a wait for a key
    TimeLimit = 2,  // korval-sim's --max-seconds, at `endMicros`
    Stopped = 3,    // stopped from outside (a replay watched and ended with Esc)
};

struct Replay {
    uint32_t version = ReplayVersion;
    uint32_t seed = 0; // the random seed the game played with, after any --seed
    // The speed table: the shipped one named by its digest, or its bytes.
    bool shippedTable = true;
    Sha256Digest tableDigest{};
    std::string tableBytes;
    std::vector<ReplayAnswer> answers;
    ReplayEnding ending = ReplayEnding::GameEnded;
    int64_t endMicros = 0;
    bool operator==(const Replay&) const = default;
};

// The digest of the speed table this build ships (data/vysl.txt).
Sha256Digest ShippedTableDigest();
// Names the table by digest when it is the shipped one, else keeps its bytes.
void SetReplayTable(Replay& replay, std::string_view tableBytes);

std::string EncodeReplay(const Replay& replay);
// False with one line saying why: not a replay, another version, truncated, a count too large,
// an unknown answer, bytes after the end.
bool DecodeReplay(std::string_view bytes, Replay& replay, std::string& why);

// Appends an answer, joining runs of polls that found nothing.
void AddAnswer(Replay& replay, ReplayAnswer answer);
