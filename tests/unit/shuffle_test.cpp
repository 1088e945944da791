/*
 * Drives the shuffle moves on a drawn board and judges them by what they leave behind: the
 * recorded trace lines, the final picture, the key polls and the marked slot. The trace gives both
 * the random draws, from which a test works out which move was picked, and the bars, which are
 * compared with motions played directly or followed shell by shell. The speed table and the random
 * seed are globals, so a test sets both before it starts a move. A board redrawn inside a test is
 * drawn before recording starts, which keeps its own bars out of the trace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "animation/board.h"
#include "animation/pair_motions.h"
#include "animation/shuffle.h"
#include "animation_test_support.h"
#include "game/round_outcome.h"
#include "game/speed_table.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/random.h"

namespace {

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
    std::vector<std::string> found;
    // A prefix counts only at position 0, and the order of the lines is kept. "Bar" without a
    // space also takes longer names that begin so; callers that need the exact name add the space.
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// One random draw: n is the exclusive upper limit and result lies in 0..n-1, so a slot is result +
// 1.
struct Draw {
    int n, result;
};

std::vector<Draw> RandomDraws(const std::vector<std::string>& lines) {
    std::vector<Draw> draws;
    for (const std::string& line : LinesStartingWith(lines, "Random ")) {
        Draw d{};
        // "Random 11 4" becomes n 11, result 4.
        std::sscanf(line.c_str(), "Random %d %d", &d.n, &d.result);
        draws.push_back(d);
    }
    return draws;
}

// Follows each shell through the trace by the bars that paint a shell whole (156 x 91 in the
// shell colour): the closing placements put shells into lanes and back into the row, and from
// where each one is placed we can tell which shell it is.
class ShellTracker {
  public:
    ShellTracker() {
        for (int slot = 1; slot <= 3; ++slot) at_[Row][slot] = slot;
    }

    // The shell that stands in the row at the slot, 0 when none.
    int StandingIn(int slot) const { return at_[Row][slot]; }

    // False, with a reason, when a placement fits no motion.
    bool See(const TracedBar& bar, std::string& error) {
        // Corners are inclusive, so a width of 156 is a difference of 155 and a height of 91 one
        // of 90. Bars of other sizes or colours are the frames of a motion and pass without
        // changing the state.
        if (bar.fill != ShellColour || bar.x2 - bar.x1 != 155 || bar.y2 - bar.y1 != 90) return true;
        int column = 0;
        for (int slot = 1; slot <= 3; ++slot)
            if (bar.x1 == ShellLeft[slot]) column = slot;
        const int lane = bar.y1 == RowTop                 ? Row
                         : bar.y1 == 145 || bar.y1 == 90  ? Upper
                         : bar.y1 == 255 || bar.y1 == 310 ? Lower
                                                          : -1;
        if (column == 0 || lane < 0) {
            error = "a whole shell off its places at " + std::to_string(bar.x1) + "," +
                    std::to_string(bar.y1);
            return false;
        }
        // Landing in the row: the shell must come from a lane of the same column, and that lane
        // becomes free. The upper lane is tried first; if neither holds a shell, the trace fits no
        // motion.
        if (lane == Row) {
            if (at_[Row][column] != 0) {
                error = "a shell placed on a standing one";
                return false;
            }
            const int from = at_[Upper][column] != 0 ? Upper : Lower;
            if (at_[from][column] == 0) {
                error = "a shell placed in the row from nowhere";
                return false;
            }
            at_[Row][column] = at_[from][column];
            at_[from][column] = 0;
            return true;
        }
        if (at_[lane][column] != 0) return true; // painted again where it lies
        // This search must come before the lift below. When 1 and 3 change places, the upper lane
        // is painted at column 1 (shell 1 lifted), then at column 3: slot 3 is already empty in
        // the row, so only the shell held at column 1 can have arrived. The later bar in the row
        // at column 3 then sets shell 1 down there.
        for (int other = 1; other <= 3; ++other)
            if (at_[lane][other] != 0) { // the crossing brought it over
                at_[lane][column] = at_[lane][other];
                at_[lane][other] = 0;
                return true;
            }
        if (at_[Row][column] == 0) {
            error = "a shell lifted from an empty slot";
            return false;
        }
        at_[lane][column] = at_[Row][column];
        at_[Row][column] = 0;
        return true;
    }

  private:
    enum { Row, Upper, Lower };
    // Indexed by lane and column, with column 0 unused. A value is the slot in which the shell
    // started, 0 for no shell, and each shell is in one place at a time.
    int at_[3][4] = {};
};

// Tests here overwrite entries of the global speed table, so the fixture saves the whole table
// before each test and puts it back afterwards; otherwise one test's speeds would leak into the
// next.
class Shuffle : public BoardTest {
  protected:
    void SetUp() override {
        std::copy(std::begin(SpeedTable), std::end(SpeedTable), savedTable_);
        BoardTest::SetUp();
    }

    void TearDown() override {
        std::copy(std::begin(savedTable_), std::end(savedTable_), SpeedTable);
    }

    // Ten entries in use: slow and fast, steps that turn the shells over more than their own
    // height in one frame, and entries out of range that the step is brought back from.
    void UseTestSpeeds() {
        // {first, second} each
        const SpeedEntry entries[] = {{0, 7}, {1, 3},  {1, 1},  {1, 4},  {2, 1},
                                      {3, 1}, {-1, 1}, {11, 4}, {23, 9}, {100, 1}};
        // Speed values run 5, 10 .. 50 and index the table directly, so entry i belongs at 5 * (i
        // + 1); the slots between are left as they were.
        for (int i = 0; i < 10; ++i) SpeedTable[5 * (i + 1)] = entries[i];
    }

  private:
    // Must be as long as SpeedTable, since both copies run over whole arrays.
    SpeedEntry savedTable_[51];
};

TEST_F(Shuffle, VerticalStepFromTheSpeedEntry) {
    struct Case {
        int speedValue;
        SpeedEntry entry; // {first, second}: the step is Round(speedValue * first / second) + 1
        int step;
    };
    const Case cases[] = {
        {10, {1, 3}, 4},       // 3.33 rounds to 3
        {10, {1, 4}, 4},       // 2.5 rounds away from zero
        {5, {1, 2}, 4},        // 2.5 again
        {25, {1, 2}, 14},      // 12.5
        {5, {0, 7}, 1},        // the slowest split and join
        {50, {0, 7}, 1},       //
        {15, {1, 1}, 16},      //
        {45, {23, 9}, 116},    // 115
        {50, {59, 25}, 119},   // 118: the largest step in range
        {50, {12, 5}, 119},    // 120 + 1: brought back to the largest step
        {50, {32767, 1}, 119}, //
        {50, {-32768, 1}, 1},  // a negative step would never end a split
        {10, {-5, 1}, 1},      //
        {5, {-1, 10}, 1},      // -0.5 rounds to -1, the step to 0
        {20, {1, -2}, 1},      //
        {40, {-1, -40}, 2},    // two negatives make a positive quotient
    };
    // The cases fix three rules: halves round away from zero, the result is never below 1, and
    // never above 119. For 25 and {1, 2}, 12.5 rounds to 13 and the step is 14.
    for (const Case& c : cases) {
        SpeedTable[c.speedValue] = c.entry;
        EXPECT_EQ(VerticalStep(c.speedValue), c.step)
            << c.speedValue << " x " << c.entry.first << " / " << c.entry.second;
    }
}

TEST_F(Shuffle, ZeroSecondStopsWithRunTimeError200AtTheFirstMoveThatReadsIt) {
    SpeedTable[20] = {.first = 3, .second = 0};
    // Capture starts before either call because the error message goes to standard output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitCodeOf([] { VerticalStep(20); }), 200);

    // A move draws its riser first, then reads the entry; nothing is drawn.
    int markedSlot = 1;
    RandSeed = 1;
    TraceRecorder recorder;
    EXPECT_EQ(ExitCodeOf([&] { ShuffleStep(20, markedSlot); }), 200);
    const auto lines = recorder.Stop();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Runtime error 200 at "), std::string::npos) << output;
    const auto draws = RandomDraws(lines);
    // A real move draws its kind, two slots and the riser; the second slot is drawn again while it
    // equals the first, so four is the least. A last draw below 2 shows that the halt came after
    // the riser was chosen.
    ASSERT_GE(draws.size(), 4u);
    EXPECT_NE(draws.front().result, 0) << "pick a seed whose first move is a real one";
    EXPECT_EQ(draws.back().n, 2);
    EXPECT_TRUE(LinesStartingWith(lines, "Bar").empty());
}

TEST_F(Shuffle, NoMoveDrawsNothingAndPollsNoKey) {
    // The zero divisor serves as a trap: had the step been worked out, the program would have
    // ended with error 200.
    SpeedTable[20] = {.first = 3, .second = 0}; // not even read
    backend.addKey({{'n'}, 0});
    int markedSlot = 3;
    RandSeed = 0; // the first draw below 11 is 0
    TraceRecorder recorder;
    ShuffleStep(20, markedSlot);
    const auto lines = recorder.Stop();

    EXPECT_EQ(markedSlot, 3);
    EXPECT_EQ(probe.polls, 0);
    const auto draws = RandomDraws(lines);
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws[0].n, 11);
    EXPECT_EQ(draws[0].result, 0);
    for (std::size_t i = 1; i < draws.size(); ++i) EXPECT_EQ(draws[i].n, 3);
    // With as many trace lines as draws, no drawing or key call can be among them.
    EXPECT_EQ(lines.size(), draws.size()) << "nothing but the draws";
    EXPECT_EQ(Differences(ThreeStandingShells(), CurrentScreen()), "");
    // The key was waiting all along and is still in the queue, so the step neither read nor
    // discarded it.
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'n');
}

struct Motion {
    char kind; // 'S'plit, 'C'ross, 'J'oin
    int first, second, step;
};

// The motions of each move, for slots a and b, riser choice r, vertical step v.
std::vector<Motion> MovesMotions(int moveKind, int a, int b, int r, int v, int speedValue) {
    // p is the slot whose shell rises, q the other. After a crossing the risen shell hangs over q,
    // so the join names q first. With a 1, b 3 and r 1: split 3,1, cross 3,1, join 1,3.
    const int p = r == 0 ? a : b, q = r == 0 ? b : a;
    if (moveKind == 0) return {};
    if (moveKind <= 7) return {{'S', p, q, v}, {'C', p, q, speedValue}, {'J', q, p, v}};
    if (moveKind == 8) return {{'S', p, q, v}, {'J', p, q, v}};
    if (moveKind == 9) return {{'S', p, q, v}, {'J', p, q, v}, {'S', q, p, v}, {'J', q, p, v}};
    // Two exchanges in a row bring both shells home, which is why this move leaves the marked slot
    // unchanged. Its crossings use the vertical step, unlike those of kinds 1 to 7.
    return {{'S', p, q, v}, {'C', p, q, v}, {'J', q, p, v},
            {'S', p, q, v}, {'C', p, q, v}, {'J', q, p, v}};
}

// Calls the motions directly, so the expected bars do not depend on how ShuffleStep chooses them.
void Play(const Motion& m) {
    if (m.kind == 'S') SplitPair(m.first, m.second, m.step);
    if (m.kind == 'C') CrossPair(m.first, m.second, m.step);
    if (m.kind == 'J') JoinPair(m.first, m.second, m.step);
}

TEST_F(Shuffle, EachStepPlaysTheMoveItsDrawsPick) {
    SpeedTable[25] = {.first = 2, .second = 1}; // vertical step 51, crossing of an exchange 25
    std::set<std::pair<int, int>> seen;         // move kind group and riser choice
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        DrawBoard();
        RandSeed = seed;
        // Goes through slots 1 to 3 with the seed, so the marked shell is sometimes in the pair
        // and sometimes outside it.
        const int markedBefore = static_cast<int>(seed % 3) + 1;
        int markedSlot = markedBefore;
        TraceRecorder recorder;
        ShuffleStep(25, markedSlot);
        const auto lines = recorder.Stop();

        // moveKind, slotA, slotB again while equal, then the riser choice of a real move.
        const auto draws = RandomDraws(lines);
        ASSERT_GE(draws.size(), 3u);
        ASSERT_EQ(draws[0].n, 11);
        const int moveKind = draws[0].result;
        ASSERT_EQ(draws[1].n, 3);
        const int a = draws[1].result + 1;
        // Skips repeats of the first slot. Draws 11:4, 3:0, 3:0, 3:2, 2:1 read as kind 4, a 1, b
        // 3, r 1.
        std::size_t i = 2;
        while (i < draws.size() && draws[i].n == 3 && draws[i].result + 1 == a) ++i;
        ASSERT_LT(i, draws.size());
        ASSERT_EQ(draws[i].n, 3);
        const int b = draws[i].result + 1;
        ++i;
        int r = 0;
        if (moveKind != 0) {
            ASSERT_EQ(draws.size(), i + 1);
            ASSERT_EQ(draws[i].n, 2);
            r = draws[i].result;
        } else {
            ASSERT_EQ(draws.size(), i);
        }
        // Kinds 1 to 7 are the same exchange and count as one group, which leaves nine
        // combinations to reach.
        seen.insert({moveKind == 0 ? 0 : moveKind <= 7 ? 1 : moveKind, r});

        // The replay starts from the same fresh board as the step did, and after the first
        // recorder has stopped.
        DrawBoard();
        TraceRecorder expected;
        for (const Motion& m : MovesMotions(moveKind, a, b, r, 51, 25)) Play(m);
        EXPECT_EQ(LinesStartingWith(lines, "Bar"), LinesStartingWith(expected.Stop(), "Bar"))
            << "move " << moveKind << " of " << a << "," << b << " r " << r;

        int markedAfter = markedBefore;
        // Only a single exchange moves the mark. For slots 1 and 3, a mark on 1 goes to 3, and a
        // mark on 2 stays.
        if (moveKind >= 1 && moveKind <= 7)
            markedAfter = markedBefore == a ? b : markedBefore == b ? a : markedBefore;
        EXPECT_EQ(markedSlot, markedAfter) << "move " << moveKind << " of " << a << "," << b;
    }
    const std::set<std::pair<int, int>> all = {{0, 0}, {1, 0}, {1, 1},  {8, 0}, {8, 1},
                                               {9, 0}, {9, 1}, {10, 0}, {10, 1}};
    EXPECT_EQ(seen, all) << "the seeds do not reach every move";
}

TEST_F(Shuffle, SwapMoveFollowsTheMarkedShell) {
    struct Case {
        int a, b, marked, after;
    };
    const Case cases[] = {{1, 3, 2, 2}, {1, 3, 3, 1}, {1, 3, 1, 3}, {3, 1, 1, 3}, {3, 1, 2, 2},
                          {1, 2, 1, 2}, {2, 1, 1, 2}, {1, 2, 3, 3}, {2, 3, 2, 3}, {3, 2, 3, 2}};
    SpeedTable[10] = {.first = 1, .second = 3};
    for (const Case& c : cases)
        for (const uint32_t seed : {1u, 2u}) { // the first draw below 2 gives 0, then 1
            RandSeed = seed;
            int markedSlot = c.marked;
            SwapMove(c.a, c.b, 10, markedSlot);
            EXPECT_EQ(markedSlot, c.after) << c.a << "," << c.b << " marked " << c.marked;
            EXPECT_EQ(Differences(ThreeStandingShells(), CurrentScreen()), "");
        }
}

TEST_F(Shuffle, NewGameKeyDuringAnExchangeLeavesMarkedSlotAlone) {
    SpeedTable[10] = {.first = 1, .second = 3};
    RandSeed = 5;
    int markedSlot = 1;
    SwapMove(1, 3, 10, markedSlot);
    // An undisturbed run gives the number of polls. The same seed and slots repeat it exactly, so
    // the key can be placed at the first, the middle and the very last poll.
    const int polls = probe.polls;
    ASSERT_EQ(markedSlot, 3);

    for (const int stopPoll : {1, polls / 2, polls}) {
        DrawBoard();
        RandSeed = 5;
        probe.polls = 0;
        probe.keyAtPoll = stopPoll;
        probe.keyCodes = {'N'};
        markedSlot = 1;
        EXPECT_THROW(SwapMove(1, 3, 10, markedSlot), RoundAbandoned);
        // Even at the last poll the mark has not moved yet: the slot may change only once the
        // exchange can no longer be abandoned.
        EXPECT_EQ(markedSlot, 1) << "stopped at poll " << stopPoll << " of " << polls;
        EXPECT_NE(Differences(ThreeStandingShells(), CurrentScreen()), "")
            << "the exchange cannot have finished";
    }
}

TEST_F(Shuffle, SameSeedSameMoves) {
    UseTestSpeeds();
    auto run = [&](uint32_t seed) {
        DrawBoard();
        RandSeed = seed;
        int markedSlot = 2;
        TraceRecorder recorder;
        for (int step = 0; step < 40; ++step) ShuffleStep(20, markedSlot);
        auto lines = recorder.Stop();
        // The final slot is added as a line of its own, so one comparison covers both the trace
        // and the mark.
        lines.push_back("marked " + std::to_string(markedSlot));
        return lines;
    };
    const auto first = run(4711);
    EXPECT_EQ(run(4711), first);
    // Another seed must give another trace, or the equality above would prove nothing.
    EXPECT_NE(run(4712), first);
}

TEST_F(Shuffle, LongShuffleAtEverySpeedKeepsTheMarkedShellInMarkedSlot) {
    UseTestSpeeds();
    for (int speedValue = 5; speedValue <= 50; speedValue += 5) {
        SCOPED_TRACE("speed " + std::to_string(speedValue));
        DrawBoard();
        RandSeed = static_cast<uint32_t>(1000 + speedValue);
        int markedSlot = 2;
        // Lives across all the steps of one speed, since each step starts from where the last one
        // left the shells. It assumes shells 1 to 3 in their own slots, as on the board just
        // drawn.
        ShellTracker tracker;
        const int markedShell = tracker.StandingIn(markedSlot);
        int moves = 0;
        for (int step = 0; step < 300; ++step) {
            TraceRecorder recorder;
            ShuffleStep(speedValue, markedSlot);
            const auto lines = recorder.Stop();
            // Counts the steps that drew something; a step that picks kind 0 has no bars.
            moves += !lines.empty() && LinesStartingWith(lines, "Bar").size() > 0;
            for (const std::string& line : lines) {
                TracedBar bar;
                if (!ParseBar(line, bar)) continue;
                std::string error;
                ASSERT_TRUE(tracker.See(bar, error)) << error << " in step " << step;
                // The limits are the inclusive edges of the board's fill. Minimum and maximum are
                // taken because a bar's corners may come in either order.
                ASSERT_TRUE(std::min(bar.x1, bar.x2) >= 11 && std::max(bar.x1, bar.x2) <= 629 &&
                            std::min(bar.y1, bar.y2) >= 80 && std::max(bar.y1, bar.y2) <= 409)
                    << line << " is off the board, in step " << step;
            }
            // Checked only between steps: during a move the marked shell may be in a lane, with
            // its slot in the row empty.
            ASSERT_EQ(tracker.StandingIn(markedSlot), markedShell) << "after step " << step;
        }
        // About ten steps in eleven should be real moves, roughly 270 of 300, so this guards
        // against a run that passes because hardly anything moved.
        EXPECT_GT(moves, 200);
        EXPECT_EQ(Differences(ThreeStandingShells(), CurrentScreen()), "");
    }
}

} // namespace
