#include "flow/choice.h"

#include "animation/board.h"
#include "animation/flip.h"
#include "flow/pointer_tables.h"
#include "flow/round_menu.h"
#include "game/score.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/text_output.h"
#include "text/text_writer.h"

// ---- The arrow the player moves under the shells ----

void DrawArrow(int slot) {
    int x = ArrowX(slot);
    SetColor(White);
    SetFillStyle(SolidFill, Red);
    const PointType head[3] = {{x, 305}, {x - 20, 325}, {x + 20, 325}};
    FillPoly(3, head);
    Bar(x - 10, 325, x + 10, 355);
    Line(x, 305, x - 20, 325);
    MoveTo(x - 20, 325);
    LineTo(x - 10, 325);
    LineTo(x - 10, 355);
    LineTo(x + 10, 355);
    LineTo(x + 10, 325);
    LineTo(x + 20, 325);
    LineTo(x, 305);
}

void EraseArrow(int slot) {
    int x = ArrowX(slot);
    SetFillStyle(SolidFill, DarkGray);
    Bar(x - 25, 305, x + 25, 360);
}

int ArrowSlotAfterKey(int slot, int code) {
    // Deliberate: a scan code and a character of the same value are not told apart, so the
    // capitals "K" and "M" move the arrow like Left and Right.
    if (code == ScanLeft) return slot == 1 ? 3 : slot - 1;
    if (code == ScanRight) return slot == 3 ? 1 : slot + 1;
    return slot;
}

namespace {

void DrawChoicePrompt() {
    SetFillStyle(SolidFill, Blue);
    BarOver(StatusPanel);
    SetColor(Yellow);
    OutTextXY(StatusTextX, StatusTextY, "Indicate the marked shell");
    // Deliberate: "<" and ">" are drawn over the two dashes so they read as a double-headed
    // arrow before "Enter".
    int a = 620 - TextWidth("-- Enter");
    OutTextXY(a, StatusTextY, "-- Enter");
    OutTextXY(a, StatusTextY, "<");
    OutTextXY(625 - TextWidth("- Enter"), StatusTextY, ">");
}

// Moves the arrow until Enter; returns the slot it points at.
int ChooseShell() {
    int arrowSlot = 1;
    int previousSlot = 1;
    DrawArrow(arrowSlot);
    DrawChoicePrompt();
    // Deliberate: a blocking read, so Esc, N and P have no meaning here.
    int code;
    do {
        SetPointerAreas(ShellAreas(arrowSlot));
        DeclareScreen(ChoiceScreen(arrowSlot));
        code = ReadKeyCode();
        if (code == ScanLeft || code == ScanRight) {
            previousSlot = arrowSlot;
            arrowSlot = ArrowSlotAfterKey(arrowSlot, code);
        }
        // Every key redraws the arrow, even one that does not move it.
        EraseArrow(previousSlot);
        DrawArrow(arrowSlot);
    } while (code != KeyEnter);
    ClearPointerAreas();
    return arrowSlot;
}

void FlashScorePanel() {
    SetFillStyle(SolidFill, LightBlue);
    BarOver(ScorePanel);
}

void RewriteScore() {
    SetFillStyle(SolidFill, Blue);
    BarOver(ScorePanel);
    SetColor(Yellow);
    WriteStatusText(ScoreTextX, ScoreTextY, "Score : ");
    WriteStatusText(ScoreTextX + TextWidth("Score : "), ScoreTextY, ScoreText());
}

void SweepWinTone() {
    for (int hz = 1600; hz >= 1000; --hz) {
        Sound(hz);
        PaceSweepTone();
    }
    NoSound();
}

void ShowHit(int chosenSlot) {
    winCount = static_cast<int16_t>(winCount + 1);
    DeclareScreen(VerdictScreen(Verdict::Won));
    FlashScorePanel();
    SweepWinTone();
    RewriteScore();
    FlipShell(chosenSlot, ShellMark::Shown, ShellTurn::Closing);
}

void ShowMiss(int markedSlot) {
    lossCount = static_cast<int16_t>(lossCount + 1);
    DeclareScreen(VerdictScreen(Verdict::Lost));
    FlashScorePanel();
    Sound(50);
    Delay(150);
    NoSound();
    RewriteScore();
    // The chosen shell stays open, empty, while the marked one shows where the mark was.
    FlipShell(markedSlot, ShellMark::Shown, ShellTurn::Opening);
    Delay(1000);
    FlipShell(markedSlot, ShellMark::Shown, ShellTurn::Closing);
}

// Turns the chosen shell over and tells the verdict by panel, sound and score.
void JudgeChoice(int chosenSlot, int markedSlot) {
    const bool won = chosenSlot == markedSlot;
    FlipShell(chosenSlot, won ? ShellMark::Shown : ShellMark::Hidden, ShellTurn::Opening);
    EraseArrow(chosenSlot);
    if (won)
        ShowHit(chosenSlot);
    else
        ShowMiss(markedSlot);
}

} // namespace

RoundOutcome AskForShell(int markedSlot) {
    JudgeChoice(ChooseShell(), markedSlot);
    Delay(1000);
    return AfterRoundMenu();
}
