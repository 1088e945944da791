// korval-sim under hostile and long runs: key storms (random scripts over many seeds) and a soak
// of thousands of rounds in one run. In the sanitizer build a fault anywhere in the game ends a
// run with the sanitizer status, which no run here may end with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "sim_runner.h"

namespace {

// ---- Key storms ----

// Every key token, the capitals that the gauge, the choice and the menu take for arrows (H Up,
// P Down, K Left, M Right, I PgUp, Q PgDn, G Home, O End) and every other printable character.
std::vector<std::string> AllTokens() {
    std::vector<std::string> tokens = {"Enter", "Esc",  "Space", "Backspace", "Tab",
                                       "Up",    "Down", "Left",  "Right",     "Home",
                                       "End",   "PgUp", "PgDn"};
    for (char c = 33; c < 127; ++c) tokens.emplace_back(1, c);
    return tokens;
}

struct Storm {
    std::vector<std::string> args;
    std::string script;
    bool fromFile;
};

// A random script and a random start. Enter is frequent, so runs get past the opening screens
// into rounds; Esc is rare, so most runs go on until the script or the time runs out.
Storm MakeStorm(uint32_t stormSeed) {
    std::mt19937 random(stormSeed);
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    static const std::vector<std::string> tokens = AllTokens();
    static const std::vector<std::string> arrowCapitals = {"H", "P", "K", "M", "I", "Q", "G", "O"};

    const int maxSeconds = 20 + static_cast<int>(below(280));
    Storm storm;
    double at = 0;
    const int count = 10 + static_cast<int>(below(190));
    for (int i = 0; i < count; ++i) {
        const uint32_t kind = below(100);
        std::string token = kind < 35   ? "Enter"
                            : kind < 50 ? arrowCapitals[below(8)]
                            : kind < 51 ? "Esc"
                                        : tokens[below(static_cast<uint32_t>(tokens.size()))];
        if (below(100) < 30) { // a timed key, in one of the plain decimal forms a time can take
            at = std::min<double>(maxSeconds, at + below(40000) / 1000.0);
            char time[40];
            const char* forms[] = {"%.0f", "%.1f", "%.6f", "%.3f"};
            std::snprintf(time, sizeof time, forms[below(4)], at);
            if (std::strtod(time, nullptr) > maxSeconds)
                std::snprintf(time, sizeof time, "%d", maxSeconds);
            token += "@" + std::string(time);
        }
        storm.script += token + (below(10) == 0 ? "\n" : " ");
    }

    char clock[16];
    const uint32_t clockKind = below(4);
    if (clockKind < 2) { // the shuffle's seventeen seconds run over midnight
        std::snprintf(clock, sizeof clock, "23:59:%02u.%02u", 20 + below(40), below(100));
    } else if (clockKind == 2) {
        std::snprintf(clock, sizeof clock, "00:00:%02u.%02u", below(2), below(100));
    } else {
        std::snprintf(clock, sizeof clock, "%02u:%02u:%02u.%02u", below(24), below(60), below(60),
                      below(100));
    }
    storm.args = {"--clock", clock, "--max-seconds", std::to_string(maxSeconds)};
    if (below(10) != 0) storm.args.insert(storm.args.end(), {"--seed", std::to_string(random())});
    storm.fromFile = below(2) == 0;
    if (storm.fromFile) {
        storm.args.insert(storm.args.end(), {"--keys-file", "storm.keys"});
    } else {
        storm.args.insert(storm.args.end(), {"--keys", storm.script});
    }
    return storm;
}

constexpr int StormShards = 8;
constexpr int StormsPerShard = 50;

class KeyStorm : public ::testing::TestWithParam<int> {};

// Every run ends with Quit (1), the script used up (3) or the time limit (4): never a crash, a
// hang, a run-time error, a sanitizer report or a refused script.
TEST_P(KeyStorm, EveryRunEndsWithQuitScriptUsedUpOrTimeLimit) {
    SimFolder dir;
    int endings[3] = {0, 0, 0};
    for (int i = 0; i < StormsPerShard; ++i) {
        const auto stormSeed = static_cast<uint32_t>(GetParam() * StormsPerShard + i);
        const Storm storm = MakeStorm(stormSeed);
        if (storm.fromFile) std::ofstream(dir.path() / "storm.keys") << storm.script;
        std::string args;
        for (const std::string& arg : storm.args) args += " " + ShellQuoted(arg);
        const SimRun run = dir.Run(args);
        const int status = run.status;
        if (status == 1 || status == 3 || status == 4) {
            ++endings[status == 1 ? 0 : status - 2];
            continue;
        }
        std::ofstream(dir.path() / ("storm-" + std::to_string(stormSeed) + ".keys"))
            << storm.script;
        ADD_FAILURE() << "storm " << stormSeed << " ended with status " << status << "\nkorval-sim"
                      << args << "\n"
                      << run.err << "script kept in " << dir.path().string();
    }
    std::printf("storms %d..%d: %d quit, %d used up their script, %d reached the time limit\n",
                GetParam() * StormsPerShard, (GetParam() + 1) * StormsPerShard - 1, endings[0],
                endings[1], endings[2]);
}

INSTANTIATE_TEST_SUITE_P(Shards, KeyStorm, ::testing::Range(0, StormShards));

// ---- The soak ----

// KORVAL_SOAK_ROUNDS rounds in one run, the keys from a file: at each choice Enter, in each menu
// Enter (same speed). The score each round starts with is read from the trace as it streams
// past; the round after the last shows the whole soak's score.
TEST(Soak, OneRunOfManyRoundsCountsEveryRound) {
    const int rounds = KORVAL_SOAK_ROUNDS;
    SimFolder dir;
    {
        std::ofstream keys(dir.path() / "soak.keys");
        keys << "Enter Enter\n"; // the instructions, then the gauge at its level 3
        for (int round = 1; round <= rounds; ++round) keys << "Enter Enter\n";
    }
    // The score figures, drawn whole at a round's start: `OutTextXY x 45 ... "W/L"`.
    const std::regex roundScore(R"re(^\d+ OutTextXY \d+ 45 .* "(\d+)/(\d+)"$)re");
    int starts = 0;
    long lastWins = -1, lastLosses = -1;
    auto look = [&](std::string_view line) {
        std::match_results<std::string_view::const_iterator> match;
        if (!std::regex_match(line.begin(), line.end(), match, roundScore)) return;
        const long wins = std::stol(match[1]), losses = std::stol(match[2]);
        EXPECT_EQ(wins + losses, starts) << "round " << starts + 1 << " starts with " << line;
        EXPECT_TRUE(wins >= lastWins && losses >= lastLosses) << line;
        lastWins = wins;
        lastLosses = losses;
        ++starts;
    };
    // The trace runs to gigabytes: read as it comes, and only lines with a text are looked at.
    std::string text;
    auto read = [&](std::string_view block) {
        text.append(block);
        const std::string_view all(text);
        std::size_t done = 0;
        for (std::size_t at; (at = all.find(" OutTextXY ", done)) != std::string_view::npos;) {
            const std::size_t begin =
                all.rfind('\n', at) == std::string_view::npos ? 0 : all.rfind('\n', at) + 1;
            const std::size_t end = all.find('\n', at);
            if (end == std::string_view::npos) break;
            look(all.substr(begin, end - begin));
            done = end + 1;
        }
        const std::size_t lastEnd = all.rfind('\n');
        text.erase(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
    };
    const int status =
        dir.Stream("--keys-file soak.keys --max-seconds 1000000000 --trace /dev/stdout", read,
                   {.wallSeconds = 0});
    EXPECT_EQ(status, 3) << "the script is used up at the choice of the round after the last";
    EXPECT_EQ(starts, rounds + 1);
    EXPECT_EQ(lastWins + lastLosses, rounds);
    std::printf("soak of %d rounds: %ld won, %ld lost\n", rounds, lastWins, lastLosses);
}
} // namespace
