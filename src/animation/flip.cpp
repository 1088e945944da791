#include "animation/flip.h"

#include <cmath>
#include <numbers>

#include "animation/board.h"
#include "animation/game_keys.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/numbers.h"

namespace {

constexpr int SideColour = LightGreen;
constexpr int MarkColour = White;
constexpr int MarkTop = 231;
constexpr int MarkBottom = 259;
constexpr int FlipSteps = 180;
// The clear strips stop one column short of each neighbouring shell.
constexpr int ClearReach = 96;

// The shell seen from above: a box 154 wide and 20 deep, and the two edges of the mark.
struct ModelPoint {
    double x;
    double z;
};

// The marked face leaves the mark's place open: bands above and below it across the face,
// then the face on either side of it, full height.
void FaceAroundMark(int faceFrom, int faceTo, int firstSideFrom, int firstSideTo,
                    int secondSideFrom, int secondSideTo) {
    FillBar(ShellColour, faceFrom, RowTop, faceTo, MarkTop - 1);
    FillBar(ShellColour, faceFrom, MarkBottom + 1, faceTo, RowBottom);
    FillBar(ShellColour, firstSideFrom, RowTop, firstSideTo, RowBottom);
    FillBar(ShellColour, secondSideFrom, RowTop, secondSideTo, RowBottom);
}

} // namespace

void FlipShell(int slot, ShellMark showMark, ShellTurn opening) {
    const bool isOpening = opening == ShellTurn::Opening;
    const int cx = SlotCentre(slot);
    // Opening brings the back face, which carries the mark, to the front.
    const double zm = isOpening ? -10 : 10;
    ModelPoint p[6] = {{-77, -10}, {-77, 10}, {77, 10}, {77, -10}, {-15, zm}, {15, zm}};

    const double a = -std::numbers::pi / 180;
    const double sinA = std::sin(a);
    const double cosA = std::cos(a);

    int col[6];
    for (int i = 1; i <= FlipSteps; ++i) {
        PollIfKeyPending();

        // Turned from the previous values step by step, never from the total angle: the
        // accumulated error is part of the picture.
        for (ModelPoint& point : p) {
            const double x = point.x * cosA - point.z * sinA;
            const double z = point.x * sinA + point.z * cosA;
            point = {x, z};
        }
        for (int n = 0; n < 6; ++n) col[n] = cx + Round(p[n].x);
        const int x1 = col[0], x2 = col[1], x3 = col[2], x4 = col[3], x5 = col[4], x6 = col[5];

        const bool firstHalf = i <= 90;
        // The marked face is visible in the first half when closing, the second when opening.
        const bool markDrawn = showMark == ShellMark::Shown && firstHalf != isOpening;

        if (firstHalf) {
            if (markDrawn) {
                FaceAroundMark(x2, x3, x2, x5 + 1, x6 - 1, x3);
            } else {
                FillBar(ShellColour, x2, RowTop, x3, RowBottom);
            }
            FillBar(SideColour, x1, RowTop, x2, RowBottom);
            if (markDrawn) FillBar(MarkColour, x5 + 1, MarkTop, x6 - 1, MarkBottom);
            FillBar(BoardColour, cx - ClearReach, RowTop, x1 - 1, RowBottom);
            FillBar(BoardColour, x3 + 1, RowTop, cx + ClearReach, RowBottom);
        } else {
            if (markDrawn) FillBar(MarkColour, x5 + 1, MarkTop, x6 - 1, MarkBottom);
            FillBar(SideColour, x1, RowTop, x2, RowBottom);
            if (markDrawn) {
                FaceAroundMark(x4, x1, x5 + 1, x1, x4, x6 - 1);
            } else {
                FillBar(ShellColour, x4, RowTop, x1, RowBottom);
            }
            FillBar(BoardColour, cx - ClearReach, RowTop, x4 - 1, RowBottom);
            FillBar(BoardColour, x2 + 1, RowTop, cx + ClearReach, RowBottom);
        }
        PaceFlipStep();
    }
}
