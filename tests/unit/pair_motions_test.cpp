/*
 * Plays the split, crossing and join of two shells on a drawn board and checks them in two ways:
 * the finished picture against one built from rectangles, and the trace of bars and key polls
 * recorded on the way. The motions depend on order, since each takes over the picture the one
 * before it left, so the tests draw the board afresh and replay the earlier motions before the one
 * under test. A probe counts polls and can deliver a key or keep a snapshot at a chosen one, which
 * is how new-game and pause keys are placed in an exact frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "animation/board.h"
#include "animation/pair_motions.h"
#include "animation_test_support.h"
#include "game/round_outcome.h"
#include "platform/graphics.h"
#include "platform/text_output.h"

namespace {

// The bars drawn between one key poll and the next: one entry per frame, the bars before the
// first poll (or after the last) as frames of their own.
std::vector<std::vector<TracedBar>> BarsBetweenPolls(const std::vector<std::string>& lines) {
    // Starts with one empty group and opens another at each poll, so there is one group more than
    // there are polls: a trace with 6 polls gives 7 groups, some of them possibly empty.
    std::vector<std::vector<TracedBar>> groups(1);
    for (const std::string& line : lines) {
        TracedBar bar;
        if (line == "poll") {
            groups.emplace_back();
        } else if (ParseBar(line, bar)) {
            groups.back().push_back(bar);
        }
    }
    return groups;
}

// Neighbours pass in lanes at 145 and 255; the outer pair at 90 and 310, clear of the middle.
int UpperLaneTop(int slotA, int slotB) {
    // Indexed by slots 1 to 3 in either order; the zeros stand for pairs that do not exist. The
    // lower lane is 400 minus the value, so 145 pairs with 255 and 90 with 310.
    constexpr int Tops[4][4] = {{}, {0, 0, 145, 90}, {0, 145, 0, 145}, {0, 90, 145, 0}};
    return Tops[slotA][slotB];
}

// The bounds are inclusive, so sharing a single edge pixel already counts as overlap. A bar's
// corners may come in either order, hence the min and max; the rectangle must have its smaller
// corner first.
bool Overlaps(const TracedBar& bar, const Rect& r) {
    const int left = std::min(bar.x1, bar.x2), right = std::max(bar.x1, bar.x2);
    const int top = std::min(bar.y1, bar.y2), bottom = std::max(bar.y1, bar.y2);
    return left <= r.x2 && right >= r.x1 && top <= r.y2 && bottom >= r.y1;
}

bool Inside(const TracedBar& bar, const Rect& r) {
    return std::min(bar.x1, bar.x2) >= r.x1 && std::max(bar.x1, bar.x2) <= r.x2 &&
           std::min(bar.y1, bar.y2) >= r.y1 && std::max(bar.y1, bar.y2) <= r.y2;
}

class PairMotions : public BoardTest {};

int OtherSlot(int a, int b) {
    // Slots 1, 2 and 3 add up to 6, so for 1 and 3 the one left over is 2. The two arguments must
    // differ.
    return 6 - a - b;
}

const int pairs[][2] = {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {1, 3}, {3, 1}};

TEST_F(PairMotions, ExchangeLeavesEachShellWhereTheNextMotionExpects) {
    // The values sit around the distances travelled: 55 rows to a neighbour lane and 110 to an
    // outer one. Steps of 54 and 109 leave one row for a second frame, while 55 and 110 arrive in
    // one.
    const int verticalSteps[] = {1, 2, 3, 10, 54, 55, 89, 109, 110, 118, 119};
    const int crossSteps[] = {1, 7, 50, 155};
    for (const auto& pair : pairs) {
        const int a = pair[0], b = pair[1], c = OtherSlot(a, b);
        const int upper = UpperLaneTop(a, b), lower = 400 - upper;
        const int la = ShellLeft[a], lb = ShellLeft[b];
        for (const int s : verticalSteps)
            for (const int s2 : crossSteps) {
                SCOPED_TRACE("pair " + std::to_string(a) + "," + std::to_string(b) + " step " +
                             std::to_string(s) + " cross " + std::to_string(s2));
                DrawBoard();
                // Started after the board is drawn, so the checks on single bars below see the
                // motions' drawing and not the board's own.
                TraceRecorder recorder;
                SplitPair(a, b, s);
                // The lower shell rests one row below its lane's top: for slots 1 and 3 the upper
                // covers rows 90 to 179 and the lower 311 to 400.
                EXPECT_EQ(Differences(BoardWith({StandingShell(c),
                                                 {la, upper, la + 155, upper + 89},
                                                 {lb, lower + 1, lb + 155, lower + 90}}),
                                      CurrentScreen()),
                          "")
                    << "after the split";
                CrossPair(a, b, s2);
                // The crossing has swapped the columns, and both shells are now 91 rows high, from
                // the lane's top to 90 below it. The join has to clear that extra row as well.
                EXPECT_EQ(Differences(BoardWith({StandingShell(c),
                                                 {lb, upper, lb + 155, upper + 90},
                                                 {la, lower, la + 155, lower + 90}}),
                                      CurrentScreen()),
                          "")
                    << "after the crossing";
                // The first argument is the slot under the upper lane. After the crossing that is
                // b, so the pair is given the other way round; a join without a crossing keeps the
                // split's order.
                JoinPair(b, a, s);
                EXPECT_EQ(
                    Differences(BoardWith({StandingShell(1), StandingShell(2), StandingShell(3)}),
                                CurrentScreen()),
                    "")
                    << "after the join";

                // Nothing is drawn off the board or on the shell that stands aside, not even
                // for a moment.
                for (const auto& frame : BarsBetweenPolls(recorder.Stop()))
                    for (const TracedBar& bar : frame) {
                        EXPECT_TRUE(Inside(bar, {11, 80, 629, 409}))
                            << bar.x1 << " " << bar.y1 << " " << bar.x2 << " " << bar.y2;
                        EXPECT_FALSE(Overlaps(bar, StandingShell(c)))
                            << bar.x1 << " " << bar.y1 << " " << bar.x2 << " " << bar.y2;
                        EXPECT_TRUE(bar.fill == BoardColour || bar.fill == ShellColour);
                    }
            }
    }
}

// A split followed by a join of the same pair, as a feint plays it: every trail of the split
// must be gone, since no crossing passes over it.
TEST_F(PairMotions, SplitAndJoinBackLeaveThreeCleanShells) {
    for (const auto& pair : pairs)
        for (int s = 1; s <= 119; ++s) {
            SCOPED_TRACE("pair " + std::to_string(pair[0]) + "," + std::to_string(pair[1]) +
                         " step " + std::to_string(s));
            DrawBoard();
            SplitPair(pair[0], pair[1], s);
            JoinPair(pair[0], pair[1], s);
            // Asserts rather than expects, so a broken motion stops at its first bad step instead
            // of reporting up to 714 of them.
            ASSERT_EQ(Differences(BoardWith({StandingShell(1), StandingShell(2), StandingShell(3)}),
                                  CurrentScreen()),
                      "");
        }
}

TEST_F(PairMotions, FrameCountsAndFourStripsPerFrame) {
    struct Case {
        int a, b, step, crossStep;
        int splitFrames, crossFrames, joinFrames;
    };
    // With a distance d, a split takes d / step frames rounded up, and a crossing or join (d - 1)
    // / step rounded down. Vertically d is 55 for neighbours and 110 for the outer pair; across it
    // is 175 and 350. For 1 and 2 at step 10 that gives 6, 17 and 5. A step that covers the
    // distance leaves a crossing or join no frames, as 175 does for neighbours.
    const Case cases[] = {
        {1, 2, 10, 10, 6, 17, 5},   {3, 2, 10, 10, 6, 17, 5},   {1, 3, 10, 10, 11, 34, 10},
        {3, 1, 10, 10, 11, 34, 10}, {2, 3, 5, 5, 11, 34, 10},   {3, 1, 5, 5, 22, 69, 21},
        {1, 2, 1, 50, 55, 3, 54},   {1, 3, 1, 50, 110, 6, 109}, {2, 1, 54, 155, 2, 1, 1},
        {2, 1, 55, 155, 1, 1, 0},   {1, 3, 109, 155, 2, 2, 1},  {3, 1, 110, 155, 1, 2, 0},
        {3, 1, 119, 1, 1, 349, 0},  {2, 3, 119, 175, 1, 0, 0},  {1, 3, 119, 350, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pair " + std::to_string(c.a) + "," + std::to_string(c.b) + " step " +
                     std::to_string(c.step) + " cross " + std::to_string(c.crossStep));
        DrawBoard();
        // These run in this order on one board, each from the picture the last one left, with a
        // fresh recorder so that the polls are counted per motion.
        const std::function<void()> motions[] = {[&] { SplitPair(c.a, c.b, c.step); },
                                                 [&] { CrossPair(c.a, c.b, c.crossStep); },
                                                 [&] { JoinPair(c.b, c.a, c.step); }};
        const int expectedFrames[] = {c.splitFrames, c.crossFrames, c.joinFrames};
        // Bars before the first frame (the join repaints both shells) and after the last (the
        // closing placement).
        const std::size_t openingBars[] = {0, 0, 2};
        for (int m = 0; m < 3; ++m) {
            TraceRecorder recorder;
            motions[m]();
            const auto groups = BarsBetweenPolls(recorder.Stop());
            ASSERT_EQ(static_cast<int>(groups.size()) - 1, expectedFrames[m]) << "motion " << m;
            // Without frames, the first group holds the closing placement instead.
            EXPECT_EQ(groups.front().size(), openingBars[m] + 4) << "motion " << m;
            // With no polls the last group is also the first, already checked above, and for a
            // join it holds 6 bars rather than 4.
            if (expectedFrames[m] > 0) {
                EXPECT_EQ(groups.back().size(), 4u) << "closing placement of motion " << m;
            }
            for (std::size_t f = 1; f + 1 < groups.size(); ++f)
                EXPECT_EQ(groups[f].size(), 4u) << "frame " << f << " of motion " << m;
        }
    }
}

// Each motion starts from the picture the motions before it leave.
struct MotionCase {
    const char* name;
    int a, b, step;
    // Plays the motions that must come first, with the same slots and step; a split needs none.
    // The step serves for both the vertical and the sideways travel.
    std::function<void(int, int, int)> before;
    std::function<void(int, int, int)> motion;
};

const MotionCase motionCases[] = {
    {"split", 1, 2, 10, [](int, int, int) {}, [](int a, int b, int s) { SplitPair(a, b, s); }},
    {"split", 3, 1, 10, [](int, int, int) {}, [](int a, int b, int s) { SplitPair(a, b, s); }},
    {"cross", 3, 2, 10, [](int a, int b, int s) { SplitPair(a, b, s); },
     [](int a, int b, int s) { CrossPair(a, b, s); }},
    {"cross", 1, 3, 10, [](int a, int b, int s) { SplitPair(a, b, s); },
     [](int a, int b, int s) { CrossPair(a, b, s); }},
    {"join", 2, 3, 10,
     [](int a, int b, int s) {
         SplitPair(a, b, s);
         CrossPair(a, b, s);
     },
     [](int a, int b, int s) { JoinPair(b, a, s); }},
    {"join", 3, 1, 10,
     [](int a, int b, int s) {
         SplitPair(a, b, s);
         CrossPair(a, b, s);
     },
     [](int a, int b, int s) { JoinPair(b, a, s); }},
};

// Draws the board and plays the motions before the case's own; the key polls count from here.
void PrepareMotion(const MotionCase& c, PollProbe& probe) {
    DrawBoard();
    c.before(c.a, c.b, c.step);
    // Reset last, because the earlier motions poll too. Callers clear the probe's key and snapshot
    // numbers before coming here, so that neither is still set while those motions run.
    probe.polls = 0;
}

TEST_F(PairMotions, NewGameKeyStopsTheMotionAtItsFrame) {
    for (const MotionCase& c : motionCases) {
        // Count the motion's frames once without a key.
        PrepareMotion(c, probe);
        c.motion(c.a, c.b, c.step);
        const int frames = probe.polls;
        // With a single frame, frames / 2 would be 0, which is no frame at all. A split of 1 and 2
        // at step 10 has 6 frames, so its keys come at 1, 3 and 6.
        ASSERT_GT(frames, 1);

        for (const int stopFrame : {1, frames / 2, frames}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.a) + "," +
                         std::to_string(c.b) + " stopped after frame " + std::to_string(stopFrame));
            // The picture as the frame leaves it, from an undisturbed run.
            PrepareMotion(c, probe);
            probe.snapshotAtPoll = stopFrame;
            c.motion(c.a, c.b, c.step);
            // Copied out, since this run plays on to its end and the next one is compared with the
            // picture at the stop frame.
            const Screen atFrame = probe.snapshot;
            probe.snapshotAtPoll = 0;

            PrepareMotion(c, probe);
            probe.keyAtPoll = stopFrame;
            probe.keyCodes = {'n'};
            TraceRecorder recorder;
            // The exception has to leave the motion from the poll itself; catching it there and
            // drawing the closing placement would change the picture compared below.
            EXPECT_THROW(c.motion(c.a, c.b, c.step), RoundAbandoned);
            const auto lines = recorder.Stop();
            probe.keyAtPoll = 0;

            EXPECT_EQ(Differences(atFrame, CurrentScreen()), "");
            ASSERT_FALSE(lines.empty());
            // 110 is the code of 'n'. With the key's reading as the last line of the trace, even a
            // bar that left the picture unchanged would be caught.
            EXPECT_EQ(lines.back(), "ReadKey 110") << "something was drawn after the key";
        }
    }
}

TEST_F(PairMotions, PauseInAnyFrameLeavesThePictureOfAnUndisturbedRun) {
    for (const MotionCase& c : motionCases) {
        PrepareMotion(c, probe);
        c.motion(c.a, c.b, c.step);
        const int frames = probe.polls;
        Screen undisturbed = CurrentScreen();

        for (const int pauseFrame : {1, frames / 2, frames}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.a) + "," +
                         std::to_string(c.b) + " paused in frame " + std::to_string(pauseFrame));
            PrepareMotion(c, probe);
            probe.keyAtPoll = pauseFrame;
            probe.keyCodes = {'p'};
            // The pause waits for a further key, and this one ends it. The script being used up
            // afterwards shows that the pause really took place.
            backend.addKey({{'x'}, -1});
            c.motion(c.a, c.b, c.step);
            probe.keyAtPoll = 0;
            EXPECT_TRUE(backend.scriptUsedUp());

            // The status line below the board shows the pause's texts; the board is as if no
            // key had come.
            Screen actual = CurrentScreen();
            // Rows from 420 down are copied from the undisturbed run, so the comparison of whole
            // screens can only fail on the rows above.
            for (int y = 420; y < ScreenHeight; ++y)
                for (int x = 0; x < ScreenWidth; ++x)
                    actual[static_cast<std::size_t>(y * ScreenWidth + x)] =
                        undisturbed[static_cast<std::size_t>(y * ScreenWidth + x)];
            EXPECT_EQ(Differences(undisturbed, actual), "");
        }
    }
}

TEST_F(PairMotions, PauseInTheOnlyFrameOfAnOuterSplitLeavesBothLaneShellsGreen) {
    probe.keyAtPoll = 1;
    probe.keyCodes = {'P'};
    backend.addKey({{27}, -1}); // Esc only ends the pause
    // At step 110 the outer split covers its whole distance in one frame, so no later frame can
    // repaint what the pause left; slot 3 goes to the upper lane and slot 1 to the lower.
    SplitPair(3, 1, 110);
    EXPECT_EQ(probe.polls, 1);
    Screen actual = CurrentScreen();
    Screen expected = BoardWith({StandingShell(2),
                                 {ShellLeft[3], 90, ShellRight[3], 179},
                                 {ShellLeft[1], 311, ShellRight[1], 400}});
    for (int y = 420; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            actual[static_cast<std::size_t>(y * ScreenWidth + x)] =
                expected[static_cast<std::size_t>(y * ScreenWidth + x)];
    EXPECT_EQ(Differences(expected, actual), "");
}

} // namespace
