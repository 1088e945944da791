#include "flow/round.h"

#include "animation/board.h"
#include "animation/flip.h"
#include "animation/game_keys.h"
#include "animation/shuffle.h"
#include "animation/status_line.h"
#include "flow/board_panels.h"
#include "flow/choice.h"
#include "flow/pointer_tables.h"
#include "flow/shuffle_clock.h"
#include "game/score.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/text_output.h"
#include "text/text_writer.h"

namespace {

constexpr int IdlePolls = 10000;
constexpr int ShuffleSeconds = 17;

void DrawTitle() {
    SetColor(White);
    SetTextStyle(SmallFont, 0, 10);
    SetTextJustify(LeftText, CenterText);
    int w = TextWidth("KORVAL");
    int x0 = Trunc(195.0 - w / 2.0);
    // The second copy one pixel to the right makes the word bold.
    OutTextXY(x0, 35, "KORVAL");
    OutTextXY(x0 + 1, 35, "KORVAL");
}

void DrawScoreLine() {
    SetColor(Yellow);
    SetTextStyle(SmallFont, 0, 8);
    WriteStatusText(ScoreTextX, ScoreTextY, "Score :");
    // Deliberate: the figures stand one space's width further right than the label's end,
    // because the offset is measured on "Score : " with its trailing space.
    OutTextXY(ScoreTextX + TextWidth("Score : "), ScoreTextY, ScoreText());
}

void IdleWait() {
    for (int i = 0; i < IdlePolls; ++i) {
        PollIfKeyPending();
        PaceIdlePoll();
    }
}

// Each shell grows down out of the board's top edge for 90 frames, then slides down one row
// per frame until it stands on rows 201 to 290; the shells start 100 frames apart.
void DropInShells() {
    for (int j = -10; j <= 400; ++j) {
        for (int k = 1; k <= 3; ++k) {
            int left = SlotLeft(k);
            int t = j - 100 * (k - 1);
            if (t >= -10 && t <= 200) {
                SetFillStyle(SolidFill, Green);
                Bar(left, t + ShellHeight - 1, SlotRight(k), t + ShellHeight - 1);
                if (t >= 80) {
                    SetFillStyle(SolidFill, DarkGray);
                    Bar(left, t, SlotRight(k), t);
                }
            }
        }
        Delay(3);
        PollIfKeyPending();
    }
}

void RevealMark(int markedSlot) {
    for (int k = 1; k <= 3; ++k)
        FlipShell(k, k == markedSlot ? ShellMark::Shown : ShellMark::Hidden, ShellTurn::Opening);
    Delay(500);
    for (int k = 1; k <= 3; ++k)
        FlipShell(k, k == markedSlot ? ShellMark::Shown : ShellMark::Hidden, ShellTurn::Closing);
}

// Shuffles until seventeen whole seconds have passed; the clock is read after each whole step,
// so the last move always finishes.
void TimedShuffle(int speedValue, int& markedSlot) {
    ClockReading start = ReadClock();
    int t;
    do {
        ShuffleStep(speedValue, markedSlot);
        uint16_t e = ElapsedHundredths(start, ReadClock());
        t = Trunc(e / 100.0);
    } while (t < ShuffleSeconds);
}

} // namespace

RoundOutcome PlayRound(int speedValue, Score resetScore) {
    if (resetScore == Score::Reset) ResetScore();
    DeclareScreen(RoundScreen());
    DrawBoardPanels();
    DrawTitle();
    DrawScoreLine();
    WriteKeyHelp();
    IdleWait();
    DropInShells();
    Delay(1000);
    int markedSlot = 1 + Random(3);
    RevealMark(markedSlot);
    TimedShuffle(speedValue, markedSlot);
    return AskForShell(markedSlot);
}
