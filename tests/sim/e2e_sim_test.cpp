// Whole games played through korval-sim, judged by the trace and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game_test_support.h"
#include "sim_runner.h"
#include "whole_file.h"

namespace {

using namespace game_test;

// A whole run: its exit status, standard output and trace; its folder lives as long as it does.
struct GameRun {
    SimFolder folder;
    int exitCode = -1;
    std::string output;
    std::vector<TracedCall> calls;
};

// Runs korval-sim in a fresh folder that holds the game's speed table.
GameRun RunSim(const std::string& keys, uint32_t seed, const std::string& clock = "12:00:00.00") {
    GameRun run;
    const SimRun sim = run.folder.Run("--seed " + std::to_string(seed) + " --clock " + clock +
                                      " --keys '" + keys + "' --trace trace.txt");
    run.exitCode = sim.status;
    run.output = sim.out;
    run.calls = ParseTrace(ReadWholeFile(run.folder.path() / "trace.txt"));
    return run;
}

// The keys that move the choice's arrow from slot 1 to the given slot.
std::string ArrowTo(int slot) {
    std::string keys;
    for (int i = 1; i < slot; ++i) keys += "Right ";
    return keys;
}

// Indices in the trace where each round begins (the first of its two title copies).
std::vector<size_t> RoundStarts(const std::vector<TracedCall>& calls) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == "OutTextXY" && OutText(calls[i]) == "KORVAL" &&
            Numbers(calls[i].args)[2] == 2 && (i == 0 || OutText(calls[i - 1]) != "KORVAL"))
            starts.push_back(i);
    return starts;
}

// The score figures each round starts with, drawn whole right after the label.
std::vector<std::string> RoundStartScores(const std::vector<TracedCall>& calls) {
    std::vector<std::string> scores;
    for (size_t start : RoundStarts(calls))
        for (size_t i = start; i < calls.size(); ++i)
            if (calls[i].name == "OutTextXY" && Numbers(calls[i].args)[1] == 45 &&
                OutText(calls[i]).find('/') != std::string::npos) {
                scores.push_back(OutText(calls[i]));
                break;
            }
    return scores;
}

// Virtual ms of the shuffle's clock readings in the round that starts at the given index.
std::vector<TracedCall> ShuffleReadings(const std::vector<TracedCall>& calls, size_t roundStart) {
    std::vector<TracedCall> readings;
    for (size_t i = roundStart; i < calls.size(); ++i) {
        if (i > roundStart + 1 && calls[i].name == "OutTextXY" && OutText(calls[i]) == "KORVAL")
            break;
        if (calls[i].name == "GetTime") readings.push_back(calls[i]);
    }
    return readings;
}

constexpr const char* ToFirstChoice = "Enter Enter "; // instructions, then the gauge at level 3
constexpr uint32_t Seed = 7;

TEST(EndToEnd, WinThenLossThenQuit) {
    // Where the mark ends in round 1: play up to its choice and replay the draws.
    const GameRun probe1 = RunSim(ToFirstChoice, Seed);
    EXPECT_EQ(probe1.exitCode, 3); // the script ends at the choice
    const std::vector<int> marks1 = MarkedSlotsFromTrace(probe1.calls);
    ASSERT_EQ(marks1.size(), 1u);
    const std::string round1 = ToFirstChoice + ArrowTo(marks1[0]) + "Enter Enter ";

    const GameRun probe2 = RunSim(round1, Seed);
    const std::vector<int> marks2 = MarkedSlotsFromTrace(probe2.calls);
    ASSERT_EQ(marks2.size(), 2u);
    EXPECT_EQ(marks2[0], marks1[0]);
    const int miss = marks2[1] % 3 + 1;
    const std::string round2 = round1 + ArrowTo(miss) + "Enter Enter ";

    // Round 3 is chosen blindly, then Quit from the menu.
    const GameRun run = RunSim(round2 + "Enter Down Down Enter", Seed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(MarkedSlotsFromTrace(run.calls).size(), 3u);
    EXPECT_EQ(RoundStartScores(run.calls), (std::vector<std::string>{"0/0", "1/0", "1/1"}));
    // A sweep after the hit, a buzz after the miss.
    std::vector<int> verdictTones;
    for (const TracedCall& call : run.calls)
        if (call.name == "Sound" && (call.args == "1600" || call.args == "50"))
            verdictTones.push_back(Numbers(call.args)[0]);
    ASSERT_EQ(verdictTones.size(), 3u);
    EXPECT_EQ(verdictTones[0], 1600);
    EXPECT_EQ(verdictTones[1], 50);
    // The sign-off: the screen closes, one line on the text screen, a 1.5 s wait.
    ASSERT_GE(run.calls.size(), 2u);
    EXPECT_EQ(run.calls[run.calls.size() - 2].name, "CloseGraph");
    EXPECT_EQ(run.calls.back().name, "Delay");
    EXPECT_EQ(run.calls.back().args, "1500");
    EXPECT_GT(run.output.size(), 1u);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

TEST(EndToEnd, NDuringTheShuffleBringsTheGaugeAndKeepsTheScore) {
    const std::string round1 = std::string(ToFirstChoice) + "Enter Enter ";
    const GameRun probe = RunSim(round1, Seed);
    const std::vector<size_t> starts = RoundStarts(probe.calls);
    ASSERT_EQ(starts.size(), 2u);
    const std::vector<TracedCall> shuffle = ShuffleReadings(probe.calls, starts[1]);
    ASSERT_GE(shuffle.size(), 3u);
    const long nAt = (shuffle.front().ms + shuffle.back().ms) / 2;

    const GameRun run = RunSim(
        round1 + "N@" + std::to_string(static_cast<double>(nAt) / 1000.0) + " Up Enter", Seed);
    EXPECT_EQ(run.exitCode, 3); // the script ends at round 3's choice
    // Nothing more of round 2 after the N: the gauge follows at once.
    size_t readN = 0;
    for (size_t i = 0; i < run.calls.size(); ++i)
        if (run.calls[i].name == "ReadKey" && run.calls[i].args == "78") readN = i;
    ASSERT_GT(readN, 0u);
    ASSERT_LT(readN + 2, run.calls.size());
    EXPECT_EQ(run.calls[readN + 1].name, "ClearDevice");
    EXPECT_EQ(run.calls[readN + 2].name, "Bar");
    EXPECT_EQ(run.calls[readN + 2].args, "0 0 640 480 7");
    bool gauge = false;
    for (size_t i = readN; i < run.calls.size(); ++i)
        if (run.calls[i].name == "Rectangle" && run.calls[i].args == "70 20 250 380 15")
            gauge = true;
    EXPECT_TRUE(gauge);
    // Round 3 starts with round 1's score, which is not 0/0.
    const std::vector<std::string> scores = RoundStartScores(run.calls);
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_NE(scores[1], "0/0");
    EXPECT_EQ(scores[2], scores[1]);
}

TEST(EndToEnd, PauseDuringTheShuffleCountsTowardItsTime) {
    const GameRun probe = RunSim(ToFirstChoice, Seed);
    const std::vector<size_t> starts = RoundStarts(probe.calls);
    ASSERT_EQ(starts.size(), 1u);
    const long shuffleStart = ShuffleReadings(probe.calls, starts[0]).front().ms;
    const double pauseAt = static_cast<double>(shuffleStart + 3000) / 1000.0;
    const double resumeAt = static_cast<double>(shuffleStart + 40000) / 1000.0;

    const GameRun run = RunSim(std::string(ToFirstChoice) + "P@" + std::to_string(pauseAt) + " x@" +
                                   std::to_string(resumeAt),
                               Seed);
    EXPECT_EQ(run.exitCode, 3);
    size_t readP = 0;
    size_t readX = 0;
    for (size_t i = 0; i < run.calls.size(); ++i) {
        if (run.calls[i].name == "ReadKey" && run.calls[i].args == "80") readP = i;
        if (run.calls[i].name == "ReadKey" && run.calls[i].args == "120") readX = i;
    }
    ASSERT_GT(readP, 0u);
    ASSERT_GT(readX, readP);
    EXPECT_EQ(run.calls[readX].ms, static_cast<long>(shuffleStart + 40000));
    std::string pauseText;
    for (size_t i = readP; i < readX; ++i)
        if (run.calls[i].name == "OutTextXY") pauseText += OutText(run.calls[i]);
    EXPECT_EQ(pauseText.rfind("Game paused", 0), 0u) << pauseText;
    // The step that was paused finishes, the clock shows more than seventeen seconds, and the
    // shuffle ends there: one reading after the pause, then the choice's arrow.
    int readingsAfter = 0;
    size_t lastReading = 0;
    for (size_t i = readX; i < run.calls.size(); ++i)
        if (run.calls[i].name == "GetTime") {
            ++readingsAfter;
            lastReading = i;
        }
    EXPECT_EQ(readingsAfter, 1);
    ASSERT_LT(lastReading + 1, run.calls.size());
    EXPECT_EQ(run.calls[lastReading + 1].name, "FillPoly");
}

TEST(EndToEnd, ShuffleAcrossMidnightEndsAfterThatStep) {
    const GameRun probe = RunSim(ToFirstChoice, Seed);
    const std::vector<size_t> starts = RoundStarts(probe.calls);
    ASSERT_EQ(starts.size(), 1u);
    const long shuffleStart = ShuffleReadings(probe.calls, starts[0]).front().ms;
    // Start the game so that midnight comes five seconds into the shuffle.
    const long startMs = 24L * 3600 * 1000 - (shuffleStart + 5000);
    char clock[64];
    std::snprintf(clock, sizeof clock, "%02ld:%02ld:%02ld.%02ld", startMs / 3600000,
                  startMs / 60000 % 60, startMs / 1000 % 60, startMs / 10 % 100);

    const GameRun run = RunSim(ToFirstChoice, Seed, clock);
    EXPECT_EQ(run.exitCode, 3);
    const std::vector<TracedCall> readings = ShuffleReadings(run.calls, RoundStarts(run.calls)[0]);
    ASSERT_GE(readings.size(), 3u);
    EXPECT_EQ(Numbers(readings.front().args)[0], 23);
    EXPECT_EQ(Numbers(readings[readings.size() - 2].args)[0], 23);
    EXPECT_EQ(Numbers(readings.back().args)[0], 0);
    // Well short of seventeen seconds.
    EXPECT_GE(readings.back().ms - readings.front().ms, 5000);
    EXPECT_LT(readings.back().ms - readings.front().ms, 10000);
    // The choice follows the reading at once.
    size_t last = 0;
    for (size_t i = 0; i < run.calls.size(); ++i)
        if (run.calls[i].name == "GetTime") last = i;
    ASSERT_LT(last + 1, run.calls.size());
    EXPECT_EQ(run.calls[last + 1].name, "FillPoly");
}

} // namespace
