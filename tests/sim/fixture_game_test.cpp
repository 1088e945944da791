// One whole scripted game (a pause, a win, a loss, N, and Esc during a shuffle) whose trace,
// snapshots and sound are kept as a fixture: any change to what the game does shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/png_file.h"
#include "screen_diff.h"
#include "sim_runner.h"
#include "whole_file.h"

namespace {
namespace fs = std::filesystem;

// Both tests play this script with seed 7, so a single set of fixture files serves the scripted
// run and its replay. It is pasted between single quotes on a shell command line, so it must not
// contain a single quote. Any change to it calls for new fixtures.
constexpr const char* Script =
    "Enter Enter P@10 x Right Enter Enter N@40 7 Enter Right Enter Enter Esc@80";

std::string CommandOutput(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[65536];
    // The byte count from fread goes to append, so a short last block and any NUL bytes arrive
    // unchanged. A return of 0 ends the loop.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

uint64_t Fnv1a(const void* data, std::size_t size) {
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        // XOR comes before the multiplication, as FNV-1a requires; the other order would change
        // the stored digests. With size 0 the loop is skipped and the starting value is returned.
        hash ^= static_cast<const uint8_t*>(data)[i];
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

std::string Hex(uint64_t value) {
    // Sixteen hex digits and the terminating NUL make 17.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// "wav <hash>" and "snap NNNN.png <width>x<height> <hash of the colour indices>" lines.
std::string Digests(const fs::path& dir) {
    std::ostringstream out;
    const std::string wav = ReadWholeFile(dir / "game.wav");
    // The size stands before the hash, so a sound of another length can be told from one that only
    // differs in its samples.
    out << "wav " << wav.size() << " " << Hex(Fnv1a(wav.data(), wav.size())) << "\n";
    std::vector<fs::path> snaps;
    for (const auto& entry : fs::directory_iterator(dir / "snaps")) snaps.push_back(entry.path());
    // directory_iterator gives no fixed order. Sorting makes the text repeatable, and zero-padded
    // names sort in number order.
    std::sort(snaps.begin(), snaps.end());
    for (const fs::path& snap : snaps) {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        EXPECT_TRUE(ReadScreenPng(snap.string(), pixels, width, height)) << snap;
        // The hash covers the decoded pixels, not the PNG file's bytes, so a picture that is
        // merely compressed differently keeps its digest.
        out << "snap " << snap.filename().string() << " " << width << "x" << height << " "
            << Hex(Fnv1a(pixels.data(), pixels.size())) << "\n";
    }
    return out.str();
}
} // namespace

TEST(FixtureGame, TraceSnapshotsAndSoundAreUnchanged) {
    const fs::path fixtures = fs::path(KORVAL_SOURCE_DIR) / "tests" / "data" / "fixture-game";
    SimFolder folder;
    const fs::path& dir = folder.path();
    const SimRun run = folder.Run(std::string("--seed 7 --keys '") + Script +
                                      "' --trace game.trace --snap snaps --wav game.wav",
                                  {.mergeErrors = true});
    // Status 1 means the game was quit, here by the script's last key, Esc.
    EXPECT_EQ(run.status, 1);
    // With mergeErrors, standard error is part of this text, so an unexpected warning fails the
    // comparison too.
    EXPECT_EQ(run.out, "Thank you for playing KORVAL.\n");

    const std::string digests = Digests(dir);
    // When goldens are being updated, the fixtures are rewritten before they are read below, so
    // the comparisons then check the files just written.
    if (UpdatingGoldens()) {
        std::ofstream(fixtures / "game.digests") << digests;
        std::system(("xz -9c '" + (dir / "game.trace").string() + "' > '" +
                     (fixtures / "game.trace.xz").string() + "'")
                        .c_str());
    }

    const std::string expectedTrace =
        CommandOutput("xz -dc '" + (fixtures / "game.trace.xz").string() + "'");
    const std::string trace = ReadWholeFile(dir / "game.trace");
    if (trace != expectedTrace) {
        // The fixture is diff's first input, so "<" marks expected lines and ">" the lines of this
        // run. Only the first 20 lines are shown, to keep the failure readable.
        const std::string diff =
            CommandOutput("xz -dc '" + (fixtures / "game.trace.xz").string() + "' | diff - '" +
                          (dir / "game.trace").string() + "' | head -20");
        ADD_FAILURE() << "the trace differs from tests/data/fixture-game/game.trace.xz:\n" << diff;
    }

    EXPECT_EQ(digests, ReadWholeFile(fixtures / "game.digests"));
}

// The fixture game recorded, then played from its replay alone: the same trace, snapshots and
// sound, and recorded again during playback, the same replay.
TEST(FixtureGame, ItsReplayPlaysItAgain) {
    const fs::path fixtures = fs::path(KORVAL_SOURCE_DIR) / "tests" / "data" / "fixture-game";
    SimFolder recording;
    const SimRun recorded =
        recording.Run(std::string("--seed 7 --keys '") + Script + "' --record game.korval-replay");
    // ASSERT stops here, because everything below needs a complete recording.
    ASSERT_EQ(recorded.status, 1) << recorded.err;
    const std::string replay = ReadWholeFile(recording.path() / "game.korval-replay");
    // The whole game, a pause and keys in the middle of shuffles among it, in under a KB.
    EXPECT_LT(replay.size(), 1024u);

    // A second folder keeps the recording run's files away from the playback.
    SimFolder folder;
    const fs::path& dir = folder.path();
    std::ofstream(dir / "game.korval-replay", std::ios::binary) << replay;
    // Neither keys nor seed are given: both have to come from the replay.
    const SimRun run = folder.Run("--replay game.korval-replay --trace game.trace --snap snaps "
                                  "--wav game.wav --record again.korval-replay",
                                  {.mergeErrors = true});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Thank you for playing KORVAL.\n");
    EXPECT_TRUE(ReadWholeFile(dir / "game.trace") ==
                CommandOutput("xz -dc '" + (fixtures / "game.trace.xz").string() + "'"))
        << "the replay's trace differs from tests/data/fixture-game/game.trace.xz";
    EXPECT_EQ(Digests(dir), ReadWholeFile(fixtures / "game.digests"));
    EXPECT_TRUE(ReadWholeFile(dir / "again.korval-replay") == replay);
}
