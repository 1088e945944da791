#include "animation/shuffle.h"

#include "animation/board.h"
#include "animation/pair_motions.h"
#include "game/speed_table.h"
#include "platform/numbers.h"
#include "platform/random.h"

namespace {

// Beyond these a split never ends (below) or draws off the board (above).
constexpr int MinVerticalStep = 1;
constexpr int MaxVerticalStep = 119;

struct RiseAndSink {
    int riser;
    int sinker;
};

// Which shell of the pair rises and which sinks: one draw, the first rising on 0.
RiseAndSink ChooseRiser(int slotA, int slotB) {
    return Random(2) == 0 ? RiseAndSink{slotA, slotB} : RiseAndSink{slotB, slotA};
}

} // namespace

int VerticalStep(int speedValue) {
    const SpeedEntry& entry = SpeedTable[speedValue];
    // A zero second stops the program with run-time error 200 here, at the first move that
    // reads the entry.
    const double quotient = Divide(entry.first, entry.second);
    const int step = Round(quotient * speedValue) + 1;
    // A table entry out of range is brought back within the limits instead of hanging the
    // shuffle or painting outside the board.
    if (step < MinVerticalStep) return MinVerticalStep;
    if (step > MaxVerticalStep) return MaxVerticalStep;
    return step;
}

void SwapMove(int slotA, int slotB, int speedValue, int& markedSlot) {
    const auto [riser, sinker] = ChooseRiser(slotA, slotB);
    const int v = VerticalStep(speedValue);
    SplitPair(riser, sinker, v);
    CrossPair(riser, sinker, speedValue);
    JoinPair(sinker, riser, v);
    // Reached only when no key ended the round during the motions.
    if (markedSlot == slotA) {
        markedSlot = slotB;
    } else if (markedSlot == slotB) {
        markedSlot = slotA;
    }
}

void FeintMove(int slotA, int slotB, int speedValue) {
    const auto [riser, sinker] = ChooseRiser(slotA, slotB);
    const int v = VerticalStep(speedValue);
    SplitPair(riser, sinker, v);
    JoinPair(riser, sinker, v);
}

void DoubleFeintMove(int slotA, int slotB, int speedValue) {
    const auto [riser, sinker] = ChooseRiser(slotA, slotB);
    const int v = VerticalStep(speedValue);
    SplitPair(riser, sinker, v);
    JoinPair(riser, sinker, v);
    SplitPair(sinker, riser, v);
    JoinPair(sinker, riser, v);
}

void SwapBackMove(int slotA, int slotB, int speedValue) {
    const auto [riser, sinker] = ChooseRiser(slotA, slotB);
    const int v = VerticalStep(speedValue);
    // The crossing runs at the vertical step, slower than a real exchange's.
    for (int exchange = 0; exchange < 2; ++exchange) {
        SplitPair(riser, sinker, v);
        CrossPair(riser, sinker, v);
        JoinPair(sinker, riser, v);
    }
}

void ShuffleStep(int speedValue, int& markedSlot) {
    const int moveKind = Random(MoveKinds);
    const int slotA = Random(3) + 1;
    int slotB = Random(3) + 1;
    while (slotB == slotA) slotB = Random(3) + 1;

    switch (moveKind) {
    case NoMove:
        break;
    case FeintKind:
        FeintMove(slotA, slotB, speedValue);
        break;
    case DoubleFeintKind:
        DoubleFeintMove(slotA, slotB, speedValue);
        break;
    case SwapBackKind:
        SwapBackMove(slotA, slotB, speedValue);
        break;
    default:
        SwapMove(slotA, slotB, speedValue, markedSlot);
        break;
    }
}
