#include <gtest/gtest.h>

#include "animation/board.h"
#include "flow/board_panels.h"
#include "flow/round.h"
#include "flow/shuffle_clock.h"
#include "game/score.h"
#include "game_test_support.h"
#include "platform/random.h"
#include "platform/text_output.h"

namespace {

using namespace game_test;

struct ElapsedCase {
    ClockReading start;
    ClockReading end;
    uint16_t hundredths;
};

TEST(ShuffleClock, ElapsedHundredthsIn16Bits) {
    const ElapsedCase cases[] = {
        {{12, 0, 0, 0}, {12, 0, 17, 0}, 1700},
        {{12, 0, 0, 0}, {12, 0, 16, 99}, 1699},
        {{12, 59, 59, 99}, {13, 0, 16, 99}, 1700},
        {{9, 30, 10, 50}, {9, 30, 12, 20}, 170},
        // Across midnight the hours run backwards: 0.70 s reads as 10752 + 70.
        {{23, 59, 59, 50}, {0, 0, 0, 20}, 10822},
        {{23, 59, 50, 0}, {0, 0, 5, 0}, 10752 + 1500},
        // 655.36 s wraps to zero.
        {{12, 0, 0, 0}, {12, 10, 55, 36}, 0},
        {{12, 0, 0, 0}, {12, 10, 55, 37}, 1},
    };
    for (const ElapsedCase& c : cases)
        EXPECT_EQ(ElapsedHundredths(c.start, c.end), c.hundredths)
            << c.start.hour << ":" << c.start.minute << ":" << c.start.second << "."
            << c.start.sec100 << " to " << c.end.hour << ":" << c.end.minute << ":" << c.end.second
            << "." << c.end.sec100;
}

TEST(BoardPanels, BevelsOverlapInDrawingOrderAndLeaveGaps) {
    ScriptedScreen screen;
    DrawBoardPanels();
    struct Probe {
        int x, y, colour;
    };
    const Probe probes[] = {
        {11, 10, Blue},
        {399, 69, Blue},
        {412, 10, Blue},
        {629, 69, Blue},
        {11, 80, DarkGray},
        {629, 409, DarkGray},
        {11, 420, Blue},
        {629, 469, Blue},
        // Title: light top and left, dark bottom and right; dark drawn last wins the corners.
        {8, 8, LightCyan},
        {6, 6, LightCyan},
        {401, 6, LightCyan},
        {8, 71, Cyan},
        {6, 73, Cyan},
        {400, 71, Cyan},
        {401, 8, Cyan},
        {403, 73, Cyan},
        // The dark bottom lines of the title stop at x 400 while the right lines run further.
        {402, 72, Cyan},
        {401, 72, Cyan},
        // Gaps between fill and bevel stay black: two columns left, one row or column elsewhere.
        {9, 30, Black},
        {10, 30, Black},
        {200, 9, Black},
        {200, 70, Black},
        {400, 30, Black},
        {410, 30, Black},
        {630, 30, Black},
        {500, 70, Black},
        // Board: white and light grey; the dark lines reach x 633 and y 410.
        {8, 78, White},
        {8, 411, LightGray},
        {633, 413, LightGray},
        {631, 78, LightGray},
        {633, 410, LightGray},
        {631, 411, LightGray},
        {9, 200, Black},
        {630, 200, Black},
        // Status panel.
        {6, 416, LightCyan},
        {633, 473, Cyan},
        {633, 470, Cyan},
        {9, 440, Black},
        // Between the panels nothing is drawn.
        {405, 40, Black},
        {406, 40, Black},
        {300, 74, Black},
        {300, 415, Black},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(GetPixel(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
}

struct RoundRun {
    RoundOutcome outcome = SameSpeed;
    std::vector<TracedCall> calls;
    Screen afterDropIn;
    std::vector<Screen> blockFrames;
};

// One round at speed 15 from the given seed, with the choice and menu keys given.
RoundRun PlayOneRound(uint32_t seed, const std::string& keys, Score resetScore = Score::Reset) {
    FillSpeedTable();
    ScriptedScreen screen(keys);
    RoundRun run;
    screen.backend.setOnSleep([&](int64_t until) {
        // The one-second wait after the drop-in is the round's first.
        const int64_t micros = until - screen.backend.nowMicros();
        if (micros == 1000000 && run.afterDropIn.empty()) run.afterDropIn = CurrentScreen();
    });
    TraceRecorder trace;
    RandSeed = seed;
    run.outcome = PlayRound(15, resetScore);
    run.calls = trace.calls();
    run.blockFrames = screen.blockFrames;
    return run;
}

TEST(Round, ShellsDropIntoTheirSlots) {
    const RoundRun run = PlayOneRound(5, "Enter Enter");
    ASSERT_FALSE(run.afterDropIn.empty());
    for (int k = 1; k <= 3; ++k) {
        const int left = ShellLeft[k];
        SCOPED_TRACE(k);
        for (int y = 201; y <= 290; ++y) {
            EXPECT_EQ(PixelOf(run.afterDropIn, left, y), Green) << y;
            EXPECT_EQ(PixelOf(run.afterDropIn, left + 155, y), Green) << y;
        }
        for (int y : {81, 150, 199, 200, 291, 400}) {
            EXPECT_EQ(PixelOf(run.afterDropIn, left + 70, y), DarkGray) << y;
        }
        EXPECT_EQ(PixelOf(run.afterDropIn, left - 1, 250), DarkGray);
        EXPECT_EQ(PixelOf(run.afterDropIn, left + 156, 250), DarkGray);
    }
}

TEST(Round, ScoreFiguresStandOneSpaceRightOfTheLabel) {
    winCount = 3;
    lossCount = 12;
    const RoundRun run = PlayOneRound(5, "Enter Enter", Score::Keep);
    ScriptedScreen measure;
    SetTextStyle(SmallFont, 0, 8);
    // Deliberately measured on "Score : " with its trailing space.
    const int figuresX = 420 + TextWidth("Score : ");
    bool found = false;
    for (const TracedCall& call : run.calls)
        if (call.name == "OutTextXY" && OutText(call) == "3/12") {
            const std::vector<int> v = Numbers(call.args);
            EXPECT_EQ(v[0], figuresX);
            EXPECT_EQ(v[1], 45);
            found = true;
            break;
        }
    EXPECT_TRUE(found);
}

TEST(Round, ResetScoreStartsFromNothing) {
    winCount = 3;
    lossCount = 12;
    const RoundRun run = PlayOneRound(5, "Enter Enter", Score::Reset);
    bool found = false;
    for (const TracedCall& call : run.calls)
        if (call.name == "OutTextXY" && OutText(call) == "0/0") found = true;
    EXPECT_TRUE(found);
    EXPECT_EQ(winCount + lossCount, 1);
}

TEST(Round, ShuffleEndsAfterTheFirstStepPastSeventeenSeconds) {
    const RoundRun run = PlayOneRound(11, "Enter Enter");
    std::vector<std::vector<int>> times; // the clock readings of the shuffle
    for (const TracedCall& call : run.calls)
        if (call.name == "GetTime") times.push_back(Numbers(call.args));
    ASSERT_GE(times.size(), 3u);
    auto hundredths = [](const std::vector<int>& t) {
        return ((t[0] * 60 + t[1]) * 60 + t[2]) * 100 + t[3];
    };
    const int start = hundredths(times.front());
    for (size_t i = 1; i + 1 < times.size(); ++i) EXPECT_LT(hundredths(times[i]) - start, 1700);
    EXPECT_GE(hundredths(times.back()) - start, 1700);
    // Right after the last reading the choice's arrow appears.
    size_t last = 0;
    for (size_t i = 0; i < run.calls.size(); ++i)
        if (run.calls[i].name == "GetTime") last = i;
    ASSERT_LT(last + 1, run.calls.size());
    EXPECT_EQ(run.calls[last + 1].name, "FillPoly");
    EXPECT_EQ(run.calls[last + 1].args, "3 138 305 118 325 158 325 4 15");
}

TEST(Round, NWhileTheBoardIsDrawnEndsTheRoundAtTheFirstPoll) {
    FillSpeedTable();
    ScriptedScreen screen;
    screen.backend.addKey({{'N'}, 0});
    TraceRecorder trace;
    EXPECT_THROW(PlayRound(15, Score::Reset), RoundAbandoned);
    // The idle wait polled it: no shell row was drawn.
    for (const TracedCall& call : trace.calls())
        EXPECT_FALSE(call.name == "Bar" && Numbers(call.args)[4] == Green) << call.args;
}

TEST(Round, NDuringTheDropInStopsItThere) {
    FillSpeedTable();
    ScriptedScreen screen;
    // The idle wait takes half a second; the third shell starts 600 ms into the drop-in.
    screen.backend.addKey({{'n'}, 1000000});
    TraceRecorder trace;
    EXPECT_THROW(PlayRound(15, Score::Reset), RoundAbandoned);
    const std::vector<TracedCall> calls = trace.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, "ReadKey");
    EXPECT_EQ(calls.back().args, "110");
    EXPECT_EQ(GetPixel(ShellLeft[1] + 70, 200), Green);
    EXPECT_EQ(GetPixel(ShellLeft[3] + 70, 81), DarkGray);
}

TEST(Round, PauseDuringTheDropInHoldsTheShells) {
    FillSpeedTable();
    ScriptedScreen screen;
    screen.backend.addKey({{'p'}, 1000000});
    screen.backend.addKey({{'x'}, 5000000});
    Screen paused;
    screen.backend.setOnBlock([&] {
        if (paused.empty()) paused = CurrentScreen();
    });
    TraceRecorder trace;
    // The script ends at the choice.
    EXPECT_EQ(ExitCodeOf([] { PlayRound(15, Score::Reset); }), 3);
    ASSERT_FALSE(paused.empty());
    // Paused at one second: the status line says so and the third shell has not started.
    EXPECT_EQ(PixelOf(paused, ShellLeft[3] + 70, 81), DarkGray);
    // Between the P and the key that ends the pause, the status line is rewritten.
    std::string statusText;
    int reads = 0;
    for (const TracedCall& call : trace.calls()) {
        if (call.name == "ReadKey" && ++reads == 2) {
            EXPECT_EQ(call.ms, 5000);
            break;
        }
        if (reads == 1 && call.name == "OutTextXY" && Numbers(call.args)[1] == 445)
            statusText += OutText(call);
    }
    EXPECT_EQ(statusText.rfind("Game paused", 0), 0u) << statusText;
}

TEST(Round, ChoiceAndMenuMatchReferenceImages) {
    const RoundRun run = PlayOneRound(5, "Enter Enter");
    ASSERT_EQ(run.blockFrames.size(), 2u);
    ExpectMatchesGolden("choice", run.blockFrames[0]);
    ExpectMatchesGolden("menu", run.blockFrames[1]);
}

} // namespace
