#include "animation/pair_motions.h"

#include <algorithm>

#include "animation/board.h"
#include "animation/game_keys.h"
#include "platform/clock.h"
#include "platform/graphics.h"

namespace {

// From a shell's left edge to its right edge, and from its top row to its bottom row.
constexpr int RightEdge = ShellWidth - 1;
constexpr int BottomRow = ShellHeight - 1;

// Upper lane top: neighbours pass closer to the row than the outer pair, which must clear the
// middle shell by 19 rows. The lower lane mirrors it about the row's middle (y 245).
int UpperLaneTop(int slotA, int slotB) {
    return slotA - slotB == 1 || slotB - slotA == 1 ? 145 : 90;
}
int LowerLaneTop(int upperTop) {
    return 400 - upperTop;
}

void EndFrame() {
    PollIfKeyPending();
    PaceMotionFrame();
}

} // namespace

void SplitPair(int riser, int sinker, int step) {
    const int s = step;
    const int upper = UpperLaneTop(riser, sinker);
    const int lower = LowerLaneTop(upper);
    const int a = SlotLeft(riser);
    const int b = SlotLeft(sinker);

    // Frame 0 moves nothing: it trims both shells to 90 rows.
    for (int k = 0; RowTop - k * s > upper; ++k) {
        const int y = RowTop - k * s;
        const int y2 = RowTop + k * s;
        FillBar(BoardColour, a, y + BottomRow, a + RightEdge, y + BottomRow + s);
        FillBar(BoardColour, b, y2 - s, b + RightEdge, y2);
        FillBar(ShellColour, a, y, a + RightEdge, y + s);
        FillBar(ShellColour, b, y2 + BottomRow - s, b + RightEdge, y2 + BottomRow);
        EndFrame();
    }

    // A step taller than a shell makes frame 0 paint past the far edge of each shell (below
    // the riser, above the sinker). For the outer pair that strip lies beyond the usual clear
    // strips and would stay on the board, so the clear strips reach over it too.
    int riserTrailEnd = upper + BottomRow + s;
    int sinkerTrailEnd = lower - s;
    if (s > BottomRow) {
        riserTrailEnd = std::max(riserTrailEnd, RowTop + s);
        sinkerTrailEnd = std::min(sinkerTrailEnd, RowBottom - s);
    }
    FillBar(ShellColour, a, upper, a + RightEdge, upper + BottomRow);
    FillBar(ShellColour, b, lower, b + RightEdge, lower + BottomRow);
    FillBar(BoardColour, a, upper + BottomRow, a + RightEdge, riserTrailEnd);
    FillBar(BoardColour, b, sinkerTrailEnd, b + RightEdge, lower);
}

void CrossPair(int upperFrom, int lowerFrom, int step) {
    const int s = step;
    const int upper = UpperLaneTop(upperFrom, lowerFrom);
    const int lower = LowerLaneTop(upper);
    const int a = SlotLeft(upperFrom);
    const int b = SlotLeft(lowerFrom);
    const bool upperMovesRight = upperFrom < lowerFrom;
    const int distance = upperMovesRight ? b - a : a - b;

    // Each shell stops short of its destination by less than a step; the closing placement
    // puts it there.
    for (int j = 1; j * s < distance; ++j) {
        if (upperMovesRight) {
            const int u = a + (j - 1) * s;
            const int w = b - (j - 1) * s;
            FillBar(BoardColour, u, upper, u + s, upper + BottomRow);
            FillBar(BoardColour, w + RightEdge - s, lower, w + RightEdge, lower + BottomRow);
            FillBar(ShellColour, u + RightEdge, upper, u + RightEdge + s, upper + BottomRow - 1);
            FillBar(ShellColour, w - s, lower + 1, w, lower + BottomRow);
        } else {
            const int u = a - (j - 1) * s;
            const int w = b + (j - 1) * s;
            FillBar(BoardColour, w, lower, w + s, lower + BottomRow);
            FillBar(BoardColour, u + RightEdge - s, upper, u + RightEdge, upper + BottomRow);
            FillBar(ShellColour, w + RightEdge, lower + 1, w + RightEdge + s, lower + BottomRow);
            FillBar(ShellColour, u - s, upper, u, upper + BottomRow - 1);
        }
        EndFrame();
    }

    if (upperMovesRight) {
        FillBar(BoardColour, b - s, upper, b - 1, upper + BottomRow);
        FillBar(BoardColour, a + RightEdge + 1, lower, a + RightEdge + s, lower + BottomRow);
    } else {
        FillBar(BoardColour, b + RightEdge + 1, upper, b + RightEdge + s, upper + BottomRow);
        FillBar(BoardColour, a - s, lower, a - 1, lower + BottomRow);
    }
    FillBar(ShellColour, b, upper, b + RightEdge, upper + BottomRow);
    FillBar(ShellColour, a, lower, a + RightEdge, lower + BottomRow);
}

void JoinPair(int upperSlot, int lowerSlot, int step) {
    const int s = step;
    const int upper = UpperLaneTop(upperSlot, lowerSlot);
    const int lower = LowerLaneTop(upper);
    const int a = SlotLeft(upperSlot);
    const int b = SlotLeft(lowerSlot);

    FillBar(ShellColour, a, upper, a + RightEdge, upper + BottomRow);
    FillBar(ShellColour, b, lower, b + RightEdge, lower + BottomRow);

    for (int j = 1; upper + j * s < RowTop; ++j) {
        const int y = upper + (j - 1) * s;
        const int y2 = lower - (j - 1) * s;
        FillBar(ShellColour, a, y + BottomRow, a + RightEdge, y + BottomRow + s);
        FillBar(ShellColour, b, y2 - s, b + RightEdge, y2);
        FillBar(BoardColour, a, y, a + RightEdge, y + s);
        FillBar(BoardColour, b, y2 + BottomRow - s, b + RightEdge, y2 + BottomRow);
        EndFrame();
    }

    FillBar(ShellColour, a, RowTop, a + RightEdge, RowBottom);
    FillBar(ShellColour, b, RowTop, b + RightEdge, RowBottom);
    FillBar(BoardColour, a, RowTop - s, a + RightEdge, RowTop - 1);
    FillBar(BoardColour, b, RowBottom + 1, b + RightEdge, RowBottom + s);
}
