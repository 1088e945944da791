// The shell animations' tests: the board on a headless screen, its expected pictures, the key
// polls of the animation frames and the bars in the trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/board.h"
#include "backends/headless/headless_backend.h"
#include "platform/graphics.h"
#include "platform/text_output.h"
#include "platform/trace.h"
#include "platform_test_support.h"

struct Rect {
    int x1, y1, x2, y2;
};

inline Rect StandingShell(int slot) {
    return {ShellLeft[slot], RowTop, ShellRight[slot], RowBottom};
}

inline void Paint(Screen& screen, const Rect& r, int colour) {
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            screen[static_cast<std::size_t>(y * ScreenWidth + x)] = static_cast<uint8_t>(colour);
}

// The empty board with green shells at the given places, black around it.
inline Screen BoardWith(const std::vector<Rect>& shells) {
    Screen screen(ScreenWidth * ScreenHeight, 0);
    Paint(screen, {11, 80, 629, 409}, BoardColour);
    for (const Rect& r : shells) Paint(screen, r, ShellColour);
    return screen;
}

inline Screen ThreeStandingShells() {
    return BoardWith({StandingShell(1), StandingShell(2), StandingShell(3)});
}

struct TracedBar {
    int x1, y1, x2, y2, fill;
};

inline bool ParseBar(const std::string& line, TracedBar& bar) {
    return std::sscanf(line.c_str(), "Bar %d %d %d %d %d", &bar.x1, &bar.y1, &bar.x2, &bar.y2,
                       &bar.fill) == 5;
}

// Counts the key polls (one at the start of each animation frame) and marks them in the trace as
// "poll", so frames can be told apart; can hand over keys at one poll and keep the picture as it
// was at another.
struct PollProbe {
    explicit PollProbe(HeadlessBackend& backend) {
        backend.setOnPoll([this] {
            ++polls;
            if (Tracing()) TraceLine("poll");
            if (polls == snapshotAtPoll) snapshot = CurrentScreen();
            return polls == keyAtPoll ? keyCodes : std::vector<uint8_t>{};
        });
    }
    PollProbe(const PollProbe&) = delete;
    PollProbe& operator=(const PollProbe&) = delete;

    int polls = 0;
    int keyAtPoll = 0;
    std::vector<uint8_t> keyCodes;
    int snapshotAtPoll = 0;
    Screen snapshot;
};

// The board with three standing shells, drawn as a round draws it.
inline void DrawBoard() {
    SetFillStyle(SolidFill, BoardColour);
    Bar(11, 80, 629, 409);
    SetFillStyle(SolidFill, ShellColour);
    for (int slot = 1; slot <= 3; ++slot) Bar(ShellLeft[slot], 200, ShellRight[slot], 290);
}

// A headless screen with the board drawn and its polls probed, and the text settings a round
// leaves for a pause's texts.
class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scope = StartGraphics(backend);
        SetTextStyle(SmallFont, 0, 8);
        SetTextJustify(LeftText, 1);
        DrawBoard();
    }

    HeadlessBackend backend;
    PollProbe probe{backend};
    std::unique_ptr<BackendScope> scope;
};
