#include "animation/pair_motions.h"

#include <algorithm>

#include "animation/board.h"
#include "game/game_keys.h"
#include "platform/clock.h"
#include "platform/graphics.h"

namespace {

constexpr int ShellWidth = 155; // right edge minus left edge of a shell column
constexpr int ShellHeight = 90; // bottom row minus top row of a standing shell

// Upper lane top: neighbours pass closer to the row than the outer pair, which must clear the
// middle shell by 19 rows. The lower lane mirrors it about the row's middle (y 245).
int UpperLaneTop(int slotA, int slotB) {
    return slotA - slotB == 1 || slotB - slotA == 1 ? 145 : 90;
}
int LowerLaneTop(int upperTop) {
    return 400 - upperTop;
}

// The fill is set before every bar: a pause during the key poll leaves it blue.
void FillBar(int colour, int x1, int y1, int x2, int y2) {
    SetFillStyle(1, colour);
    Bar(x1, y1, x2, y2);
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
        FillBar(BoardColour, a, y + ShellHeight, a + ShellWidth, y + ShellHeight + s);
        FillBar(BoardColour, b, y2 - s, b + ShellWidth, y2);
        FillBar(ShellColour, a, y, a + ShellWidth, y + s);
        FillBar(ShellColour, b, y2 + ShellHeight - s, b + ShellWidth, y2 + ShellHeight);
        EndFrame();
    }

    // A step taller than a shell makes frame 0 paint past the far edge of each shell (below
    // the riser, above the sinker). For the outer pair that strip lies beyond the usual clear
    // strips and would stay on the board, so the clear strips reach over it too.
    int riserTrailEnd = upper + ShellHeight + s;
    int sinkerTrailEnd = lower - s;
    if (s > ShellHeight) {
        riserTrailEnd = std::max(riserTrailEnd, RowTop + s);
        sinkerTrailEnd = std::min(sinkerTrailEnd, RowBottom - s);
    }
    FillBar(ShellColour, a, upper, a + ShellWidth, upper + ShellHeight);
    FillBar(ShellColour, b, lower, b + ShellWidth, lower + ShellHeight);
    FillBar(BoardColour, a, upper + ShellHeight, a + ShellWidth, riserTrailEnd);
    FillBar(BoardColour, b, sinkerTrailEnd, b + ShellWidth, lower);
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
            FillBar(BoardColour, u, upper, u + s, upper + ShellHeight);
            FillBar(BoardColour, w + ShellWidth - s, lower, w + ShellWidth, lower + ShellHeight);
            FillBar(ShellColour, u + ShellWidth, upper, u + ShellWidth + s,
                    upper + ShellHeight - 1);
            FillBar(ShellColour, w - s, lower + 1, w, lower + ShellHeight);
        } else {
            const int u = a - (j - 1) * s;
            const int w = b + (j - 1) * s;
            FillBar(BoardColour, w, lower, w + s, lower + ShellHeight);
            FillBar(BoardColour, u + ShellWidth - s, upper, u + ShellWidth, upper + ShellHeight);
            FillBar(ShellColour, w + ShellWidth, lower + 1, w + ShellWidth + s,
                    lower + ShellHeight);
            FillBar(ShellColour, u - s, upper, u, upper + ShellHeight - 1);
        }
        EndFrame();
    }

    if (upperMovesRight) {
        FillBar(BoardColour, b - s, upper, b - 1, upper + ShellHeight);
        FillBar(BoardColour, a + ShellWidth + 1, lower, a + ShellWidth + s, lower + ShellHeight);
    } else {
        FillBar(BoardColour, b + ShellWidth + 1, upper, b + ShellWidth + s, upper + ShellHeight);
        FillBar(BoardColour, a - s, lower, a - 1, lower + ShellHeight);
    }
    FillBar(ShellColour, b, upper, b + ShellWidth, upper + ShellHeight);
    FillBar(ShellColour, a, lower, a + ShellWidth, lower + ShellHeight);
}

void JoinPair(int upperSlot, int lowerSlot, int step) {
    const int s = step;
    const int upper = UpperLaneTop(upperSlot, lowerSlot);
    const int lower = LowerLaneTop(upper);
    const int a = SlotLeft(upperSlot);
    const int b = SlotLeft(lowerSlot);

    FillBar(ShellColour, a, upper, a + ShellWidth, upper + ShellHeight);
    FillBar(ShellColour, b, lower, b + ShellWidth, lower + ShellHeight);

    for (int j = 1; upper + j * s < RowTop; ++j) {
        const int y = upper + (j - 1) * s;
        const int y2 = lower - (j - 1) * s;
        FillBar(ShellColour, a, y + ShellHeight, a + ShellWidth, y + ShellHeight + s);
        FillBar(ShellColour, b, y2 - s, b + ShellWidth, y2);
        FillBar(BoardColour, a, y, a + ShellWidth, y + s);
        FillBar(BoardColour, b, y2 + ShellHeight - s, b + ShellWidth, y2 + ShellHeight);
        EndFrame();
    }

    FillBar(ShellColour, a, RowTop, a + ShellWidth, RowBottom);
    FillBar(ShellColour, b, RowTop, b + ShellWidth, RowBottom);
    FillBar(BoardColour, a, RowTop - s, a + ShellWidth, RowTop - 1);
    FillBar(BoardColour, b, RowBottom + 1, b + ShellWidth, RowBottom + s);
}
