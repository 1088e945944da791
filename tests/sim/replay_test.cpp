// Replays through korval-sim: the recorded games kept in tests/data/replays/ play their traces
// again, and a replay that cannot be played as recorded is refused with one line, writing nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/replay.h"
#include "screen_diff.h"
#include "sim_runner.h"
#include "whole_file.h"

namespace {
namespace fs = std::filesystem;

// Holds the .korval-replay files and replays.txt, the table of what each one must produce.
const fs::path ReplayFixtures = fs::path(KORVAL_SOURCE_DIR) / "tests" / "data" / "replays";

std::string Fnv1a(const std::string& bytes) {
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : bytes) {
        // The cast matters where char is signed: byte 0xFF would otherwise be widened to 64 one
        // bits and change the whole hash instead of its low byte.
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001B3ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::size_t Lines(const std::string& text) {
    // Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// One line of replays.txt: the replay's file name without its extension, the exit status, then the
// trace's line count and hash, separated by whitespace.
struct FixtureRow {
    std::string name;
    int status = 0;
    std::size_t lines = 0;
    std::string hash;
};

// Returns the data rows and appends comment and blank lines to header, so that an update can write
// them back. Wherever they stood, they end up above the rows in the rewritten file.
std::vector<FixtureRow> FixtureRows(std::string& header) {
    std::ifstream in(ReplayFixtures / "replays.txt");
    std::vector<FixtureRow> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            header += line + "\n";
            continue;
        }
        std::istringstream fields(line);
        FixtureRow row;
        // Extraction splits at whitespace, so a name cannot contain a space. Fields missing from
        // the line stay 0 or empty and then fail the comparison with the run.
        fields >> row.name >> row.status >> row.lines >> row.hash;
        rows.push_back(row);
    }
    return rows;
}

Replay Decoded(const std::string& bytes) {
    Replay replay;
    std::string why;
    // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void. After
    // a failure the caller still gets the Replay, as far as it was filled.
    EXPECT_TRUE(DecodeReplay(bytes, replay, why)) << why;
    return replay;
}
} // namespace

TEST(Replays, FixturesPlayTheirTraces) {
    std::string header;
    std::vector<FixtureRow> rows = FixtureRows(header);
    // Every replay in the folder has its row.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ReplayFixtures))
        if (entry.path().extension() == ".korval-replay") names.push_back(entry.path().stem());
    // An update takes its rows from the folder instead of the old table, which is how a new replay
    // gets a row and a deleted one loses it. Sorting keeps the file's order stable; the zeros are
    // placeholders until each replay has been played.
    if (UpdatingGoldens()) {
        std::sort(names.begin(), names.end());
        rows.clear();
        for (const std::string& name : names) rows.push_back({name, 0, 0, ""});
    }
    ASSERT_EQ(rows.size(), names.size()) << "a replay in tests/data/replays/ without its row";
    // A lower bound, so that an emptied folder and table cannot pass by looping over nothing.
    ASSERT_GE(rows.size(), 5u);
    // A non-const reference, because an update stores the new results in the row for writing after
    // the loop.
    for (FixtureRow& row : rows) {
        SCOPED_TRACE(row.name);
        SimFolder folder;
        const std::string replay = ReadWholeFile(ReplayFixtures / (row.name + ".korval-replay"));
        std::ofstream(folder.path() / "game.korval-replay", std::ios::binary) << replay;
        const SimRun run = folder.Run(
            "--replay game.korval-replay --trace game.trace --record again.korval-replay");
        const std::string trace = ReadWholeFile(folder.path() / "game.trace");
        // Replaced before the checks, so during an update the next three compare the run with
        // itself. The check of the replay recorded again still tests something.
        if (UpdatingGoldens()) row = {row.name, run.status, Lines(trace), Fnv1a(trace)};
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_EQ(Lines(trace), row.lines);
        EXPECT_EQ(Fnv1a(trace), row.hash);
        EXPECT_TRUE(ReadWholeFile(folder.path() / "again.korval-replay") == replay)
            << "recorded again as it plays, the replay differs";
    }
    if (UpdatingGoldens()) {
        std::ofstream out(ReplayFixtures / "replays.txt");
        out << header;
        for (const FixtureRow& row : rows)
            out << row.name << " " << row.status << " " << row.lines << " " << row.hash << "\n";
    }
}

// A recording that stopped (its keys used up, its time limit) plays to the same stop.
TEST(Replays, StoppedRecordingsStopAlike) {
    // Status 3 is a script used up, 4 the time limit. In the second case the limit of 12.5 seconds
    // comes half a second after the last key's time.
    const struct {
        const char* args;
        int status;
    } cases[] = {
        {"--keys 'Enter Enter P@3'", 3},
        {"--keys 'Enter Enter Left@12' --max-seconds 12.5", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        SimFolder folder;
        const SimRun recorded =
            folder.Run(std::string(c.args) + " --seed 9 --record r --trace a --wav a.wav");
        ASSERT_EQ(recorded.status, c.status) << recorded.err;
        // No --max-seconds is passed, so the stop at the limit has to come from the replay itself.
        const SimRun replayed = folder.Run("--replay r --trace b --wav b.wav");
        EXPECT_EQ(replayed.status, c.status) << replayed.err;
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole traces.
        EXPECT_TRUE(ReadWholeFile(folder.path() / "a") == ReadWholeFile(folder.path() / "b"));
        EXPECT_TRUE(ReadWholeFile(folder.path() / "a.wav") ==
                    ReadWholeFile(folder.path() / "b.wav"));
    }
}

// Each bad replay: korval-sim says why in one line, exits 64, and writes none of its outputs.
TEST(Replays, BadReplaysAreRefusedAndNothingIsWritten) {
    const std::string good = ReadWholeFile(ReplayFixtures / "won.korval-replay");
    const Replay won = Decoded(good);
    // Each call edits a fresh copy of the decoded replay and encodes it again. The result is well
    // formed but has the wrong answers, so the refusal comes from playing it, not from decoding
    // it.
    auto edited = [&](const std::function<void(Replay&)>& edit) {
        Replay replay = won;
        edit(replay);
        return EncodeReplay(replay);
    };
    // The cases cut the good replay at fixed offsets. Byte 8 is the format version, and 8 + 1 + 4
    // + 1 + 32 = 46 is where the first answer's kind stands: a 9 inserted there is reported as
    // unknown kind 9. A change of the format moves these offsets.
    const struct {
        const char* what;
        std::string bytes;
        std::string message;         // a part of the one line
        const char* table = nullptr; // vysl.txt's bytes, when not the shipped table
        const char* extra = "";
    } cases[] = {
        {"empty", "", "the replay is empty"},
        {"text", "Enter Enter Esc\n", "not a KORVAL replay"},
        {"truncated", good.substr(0, good.size() / 2), "the replay is truncated"},
        {"cut before its end", good.substr(0, good.size() - 1), "the replay is truncated"},
        {"another version", good.substr(0, 8) + '\x02' + good.substr(9),
         "format version 2; this KORVAL plays versions 1 to 1"},
        {"bytes after its end", good + "x", "1 bytes after its end"},
        {"a count too large",
         good.substr(0, 8 + 1 + 4 + 1 + 32) + "\x01\xff\xff\xff\xff\x7f" + good.substr(46),
         "the replay's poll count is too large"},
        {"a key count too large",
         good.substr(0, 46) + std::string("\x02\xff\xff\x7f", 4) + "\x0d\x00\x00",
         "the replay's key count is too large"},
        {"an answer of no kind", good.substr(0, 46) + "\x09" + good.substr(46),
         "answer of unknown kind 9"},
        {"another speed table", good, "./vysl.txt is another", "5\r\n1\r\n"},
        {"answers the game does not ask for",
         edited([](Replay& r) { r.answers.insert(r.answers.begin(), r.answers.back()); }),
         "at answer 1 the game reads the clock where the replay holds a wait's keys"},
        {"answers left at the end", edited([](Replay& r) {
             // One answer more than the game asks for, so it is still unread when the game ends.
             ReplayAnswer polls;
             polls.count = 3;
             r.answers.push_back(polls);
         }),
         "the game ended with 1 of the replay's answers left"},
        {"too few answers", edited([](Replay& r) { r.answers.pop_back(); }),
         "the game waits for a key after the replay's last answer"},
        {"keys with --replay", good, "give no --keys", nullptr, "--keys Enter"},
        {"the seed with --replay", good, "give no --keys", nullptr, "--seed 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so files from an earlier one cannot be mistaken for output
        // of this run.
        SimFolder folder;
        const fs::path& dir = folder.path();
        std::ofstream(dir / "bad.korval-replay", std::ios::binary) << c.bytes;
        if (c.table != nullptr) std::ofstream(dir / "vysl.txt", std::ios::binary) << c.table;
        const SimRun run = folder.Run(std::string("--replay bad.korval-replay --trace t --wav w "
                                                  "--snap snaps --record r ") +
                                      c.extra);
        EXPECT_EQ(run.status, 64);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The line count is checked only for cases without extra options; the others need just the
        // expected message.
        if (c.extra[0] == '\0') {
            EXPECT_EQ(Lines(run.err), 1u) << run.err;
        }
        for (const char* output : {"t", "w", "r"}) EXPECT_FALSE(fs::exists(dir / output)) << output;
        EXPECT_TRUE(!fs::exists(dir / "snaps") || fs::is_empty(dir / "snaps"));
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir))
            left.push_back(entry.path().filename());
        // What may remain is vysl.txt and the bad replay, plus the snaps folder if it was made.
        // Counting entries also catches temporary files whose names this test does not know.
        EXPECT_EQ(left.size(), fs::exists(dir / "snaps") ? 3u : 2u) << "a part file is left";
    }
}
