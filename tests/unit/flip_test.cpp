/*
 * Runs the turning of one shell, to its end or up to a chosen step, and compares the screen or the
 * trace of its bars with what that step should leave. A flip takes 180 steps and polls the keys
 * once ahead of the bars of a step, so a key or a snapshot planted at a numbered poll pins down a
 * single step. The fixture draws a fresh board, sets the shared probe, runs FlipShell and hands
 * back the screen, which the tests hold against a painted board or a second run. The probe's poll
 * numbers go back to 0 after use, so that a later flip in the same test runs undisturbed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "animation/board.h"
#include "animation/flip.h"
#include "animation_test_support.h"
#include "game/round_outcome.h"
#include "platform/graphics.h"
#include "platform/text_output.h"

namespace {

// Slots count from 1; entry 0 only fills the place so that the slot can serve as the index. The
// slot must lie in 1..3, as nothing here checks it.
int CentreColumn(int slot) {
    constexpr int Columns[4] = {0, 137, 312, 487};
    return Columns[slot];
}

class Flip : public BoardTest {
  protected:
    // The picture once the given step's bars are drawn, the flip stopped there by the N key.
    Screen StoppedAfterStep(int slot, ShellMark showMark, ShellTurn opening, int step) {
        DrawBoard();
        // The count starts over so that poll n is the poll of step n in this flip, whatever ran
        // before.
        probe.polls = 0;
        // No poll follows the bars of step 180, so no key could stop the flip there; it simply
        // runs to its end.
        if (step == 180) {
            FlipShell(slot, showMark, opening);
        } else {
            // A step polls before it draws, so a key at the next poll leaves exactly the wanted
            // bars: for step 45 it comes at poll 46, before any bar of step 46.
            probe.keyAtPoll = step + 1;
            probe.keyCodes = {'n'};
            EXPECT_THROW(FlipShell(slot, showMark, opening), RoundAbandoned);
            probe.keyAtPoll = 0;
        }
        return CurrentScreen();
    }
};

// Both ends belong to the span: {-77, -77} is one column and {-10, 10} is 21.
struct Span {
    int from, to, colour; // columns relative to the centre column, full height of the row
};

// One step of one kind of flip and the picture it leaves; without a mark value, no white is
// expected on the shell.
struct PictureCase {
    const char* what;
    bool showMark, opening;
    int step;
    std::vector<Span> spans;
    std::optional<Span> mark; // rows 231..259
};

// The turning shell's stretch of the row (cx - 96 .. cx + 96) as the step leaves it; the rest of
// the board as before.
Screen Expected(int slot, const PictureCase& c) {
    Screen screen = ThreeStandingShells();
    const int cx = CentreColumn(slot);
    // The standing shell has to go first, or its outer columns would show beside the narrowed one.
    // The stretch stays clear of the neighbours: for slot 1 it ends at 137 + 96 = 233, and the
    // shell of slot 2 starts at 312 - 77 = 235.
    Paint(screen, {cx - 96, RowTop, cx + 96, RowBottom}, BoardColour);
    for (const Span& s : c.spans)
        Paint(screen, {cx + s.from, RowTop, cx + s.to, RowBottom}, s.colour);
    // The mark is painted last because it lies over the faces: at step 90 of a closing flip its
    // columns 9 and 10 cover the end of the side face.
    if (c.mark) Paint(screen, {cx + c.mark->from, 231, cx + c.mark->to, 259}, c.mark->colour);
    return screen;
}

// The mark sits on the face that an opening flip brings round and a closing flip turns away.
// Opening, it is therefore missing at steps 45 and 90 and there at 180; closing, it is there up to
// step 90 and gone at 91. Running the three slots shows that the picture only shifts with the
// centre column.
TEST_F(Flip, PicturesAtTheWorkedSteps) {
    const PictureCase cases[] = {
        {"step 45: side face left of the front face",
         false,
         true,
         45,
         {{-62, -47, 10}, {-46, 62, 2}},
         {}},
        {"step 45 of a closing flip", false, false, 45, {{-62, -47, 10}, {-46, 62, 2}}, {}},
        {"step 45 of an opening marked flip: the mark is on the back",
         true,
         true,
         45,
         {{-62, -47, 10}, {-46, 62, 2}},
         {}},
        {"step 90: edge-on", false, true, 90, {{-10, 10, 10}}, {}},
        {"step 90 of an opening marked flip", true, true, 90, {{-10, 10, 10}}, {}},
        {"step 1 of a closing marked flip",
         true,
         false,
         1,
         {{-77, -77, 10}, {-76, 77, 2}},
         Span{-14, 14, 15}},
        {"step 89 of a closing marked flip: the mark's edges have crossed",
         true,
         false,
         89,
         {{-11, 9, 10}, {10, 11, 2}},
         Span{9, 11, 15}},
        {"step 90 of a closing marked flip: two white columns over the side face",
         true,
         false,
         90,
         {{-10, 10, 10}},
         Span{9, 10, 15}},
        {"step 91 of a closing marked flip: no mark, the back face covers the shared edge",
         true,
         false,
         91,
         {{-11, -9, 2}, {-8, 11, 10}},
         {}},
        {"end of an opening marked flip", true, true, 180, {{-77, 77, 2}}, Span{-15, 15, 15}},
        {"end of an opening flip", false, true, 180, {{-77, 77, 2}}, {}},
        {"end of a closing marked flip", true, false, 180, {{-77, 77, 2}}, {}},
    };
    for (const PictureCase& c : cases)
        for (int slot = 1; slot <= 3; ++slot) {
            SCOPED_TRACE(std::string(c.what) + ", slot " + std::to_string(slot));
            EXPECT_EQ(Differences(Expected(slot, c),
                                  StoppedAfterStep(
                                      slot, c.showMark ? ShellMark::Shown : ShellMark::Hidden,
                                      c.opening ? ShellTurn::Opening : ShellTurn::Closing, c.step)),
                      "");
        }
}

TEST_F(Flip, StepNinetyOneAndAfterTheSideFaceIsOnTheRight) {
    // Phase 2 draws the back face from the left of the side face; the columns are read from the
    // picture rather than worked out again.
    for (const int step : {91, 135, 170}) {
        SCOPED_TRACE("step " + std::to_string(step));
        const Screen picture = StoppedAfterStep(2, ShellMark::Hidden, ShellTurn::Opening, step);
        const int cx = CentreColumn(2);
        std::vector<int> colours;
        for (int x = cx - 96; x <= cx + 96; ++x) {
            // Row 245 stands for the full height; the loop over the rows below makes sure that it
            // may.
            const int colour = picture[static_cast<std::size_t>(245 * ScreenWidth + x)];
            // Neighbouring columns of one colour merge into one entry, so the list keeps the order
            // of the faces and drops their widths.
            if (colours.empty() || colours.back() != colour) colours.push_back(colour);
            for (int y = RowTop; y <= RowBottom; ++y)
                ASSERT_EQ(picture[static_cast<std::size_t>(y * ScreenWidth + x)], colour)
                    << "column " << x << " is not one colour";
        }
        // A board column between the two faces, or a stray piece beside them, would add entries to
        // the list.
        EXPECT_EQ(colours, (std::vector<int>{BoardColour, ShellColour, 10, BoardColour}));
    }
}

// Judges the traced bars and not the final screen, where a bar painted over by a later step would
// no longer be seen.
TEST_F(Flip, MarkShowsOnlyOnTheMarkedFaceAndNothingLeavesTheShellsStretch) {
    struct Case {
        ShellMark showMark;
        ShellTurn opening;
        int firstWhiteStep, lastWhiteStep; // 0: none
    };
    const Case cases[] = {{ShellMark::Hidden, ShellTurn::Opening, 0, 0},
                          {ShellMark::Hidden, ShellTurn::Closing, 0, 0},
                          {ShellMark::Shown, ShellTurn::Opening, 91, 180},
                          {ShellMark::Shown, ShellTurn::Closing, 1, 90}};
    for (const Case& c : cases)
        for (int slot = 1; slot <= 3; ++slot) {
            SCOPED_TRACE("showMark " + std::to_string(c.showMark == ShellMark::Shown) +
                         " opening " + std::to_string(c.opening == ShellTurn::Opening) + " slot " +
                         std::to_string(slot));
            // Drawn before the recorder starts, so that the board's own bars stay out of the
            // trace.
            DrawBoard();
            const int cx = CentreColumn(slot);
            TraceRecorder recorder;
            FlipShell(slot, c.showMark, c.opening);
            std::set<int> whiteSteps;
            int step = 0;
            for (const std::string& line : recorder.Stop()) {
                TracedBar bar;
                // Bars that follow the nth poll line belong to step n.
                if (line == "poll") ++step;
                if (!ParseBar(line, bar)) continue;
                if (bar.fill == White) whiteSteps.insert(step);
                EXPECT_TRUE(bar.fill == White || bar.fill == LightGreen ||
                            bar.fill == ShellColour || bar.fill == BoardColour)
                    << line;
                // The smaller and larger of the two coordinates are taken because a bar's corners
                // may come in either order.
                EXPECT_TRUE(
                    std::min(bar.x1, bar.x2) >= cx - 96 && std::max(bar.x1, bar.x2) <= cx + 96 &&
                    std::min(bar.y1, bar.y2) >= RowTop && std::max(bar.y1, bar.y2) <= RowBottom)
                    << line << " in step " << step;
            }
            EXPECT_EQ(step, 180);
            if (c.firstWhiteStep == 0) {
                EXPECT_TRUE(whiteSteps.empty());
            } else {
                // Ninety different steps whose first is 91 and last is 180 leave no room for a
                // gap, and the same goes for 1 to 90.
                ASSERT_EQ(whiteSteps.size(), 90u);
                EXPECT_EQ(*whiteSteps.begin(), c.firstWhiteStep);
                EXPECT_EQ(*whiteSteps.rbegin(), c.lastWhiteStep);
            }
        }
}

// A flip ends with the shell on columns -77..77 about its centre, while the shell of a fresh board
// also has the column ShellRight. That column is therefore the one difference after two flips,
// marked or not.
TEST_F(Flip, OpenAndCloseAgainLeavesTheShellOneColumnNarrower) {
    for (int slot = 1; slot <= 3; ++slot)
        for (const ShellMark showMark : {ShellMark::Hidden, ShellMark::Shown}) {
            DrawBoard();
            FlipShell(slot, showMark, ShellTurn::Opening);
            FlipShell(slot, showMark, ShellTurn::Closing);
            Screen expected = ThreeStandingShells();
            Paint(expected, {ShellRight[slot], RowTop, ShellRight[slot], RowBottom}, BoardColour);
            EXPECT_EQ(Differences(expected, CurrentScreen()), "")
                << "slot " << slot << " showMark " << (showMark == ShellMark::Shown);
        }
}

TEST_F(Flip, NewGameKeyStopsTheFlipAndNothingMoreIsDrawn) {
    // Step 180 is left out, as no later poll exists to take the snapshot or the key.
    for (const int step : {1, 45, 90, 91, 179}) {
        SCOPED_TRACE("stopped after step " + std::to_string(step));
        DrawBoard();
        probe.polls = 0;
        // The snapshot at the next poll shows the same moment at which the second run is stopped,
        // but in a flip that goes on.
        probe.snapshotAtPoll = step + 1;
        FlipShell(3, ShellMark::Shown, ShellTurn::Closing);
        probe.snapshotAtPoll = 0;
        const Screen undisturbed = probe.snapshot;

        TraceRecorder recorder;
        const Screen stopped = StoppedAfterStep(3, ShellMark::Shown, ShellTurn::Closing, step);
        const auto lines = recorder.Stop();
        EXPECT_EQ(Differences(undisturbed, stopped), "");
        ASSERT_FALSE(lines.empty());
        // 110 is the code of 'n'. With its reading as the last line of the trace, no bar can have
        // followed it.
        EXPECT_EQ(lines.back(), "ReadKey 110");
    }
}

TEST_F(Flip, PauseMidFlipChangesNothingOnTheBoard) {
    const Screen undisturbed = StoppedAfterStep(1, ShellMark::Shown, ShellTurn::Opening, 180);
    for (const int step : {1, 60, 91, 150, 180}) {
        SCOPED_TRACE("paused at step " + std::to_string(step));
        DrawBoard();
        probe.polls = 0;
        // Here the key comes at the step's own poll, so the pause falls before that step's bars
        // and step 180 can be tried too.
        probe.keyAtPoll = step;
        probe.keyCodes = {'p'};
        // The time -1 holds the space back until the program waits for a key, which makes it the
        // key that ends the pause.
        backend.addKey({{' '}, -1});
        FlipShell(1, ShellMark::Shown, ShellTurn::Opening);
        probe.keyAtPoll = 0;
        // A flip that never paused would leave the space unread, and the comparison below would
        // then prove nothing.
        EXPECT_TRUE(backend.scriptUsedUp());
        Screen actual = CurrentScreen();
        // Below the board the status line carries the pause's texts.
        std::copy(undisturbed.begin() + 420 * ScreenWidth, undisturbed.end(),
                  actual.begin() + 420 * ScreenWidth);
        EXPECT_EQ(Differences(undisturbed, actual), "");
    }
}

} // namespace
