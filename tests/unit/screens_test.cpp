#include <gtest/gtest.h>

#include "game_test_support.h"
#include "platform/keyboard.h"
#include "screens/opening_screens.h"
#include "screens/speed_gauge.h"

namespace {

using namespace game_test;

// Every key rule of the gauge: the level before, a key read whole, the level after. Capital
// letters share their codes with the arrow and page keys' scan codes and act as them; small
// letters and the game keys do nothing here.
struct LevelCase {
    int level;
    int code;
    int expected;
};

const LevelCase LevelCases[] = {
    {3, ScanUp, 4},    {10, ScanUp, 10}, {3, ScanDown, 2}, {1, ScanDown, 1},  {3, '1', 1},
    {3, '5', 5},       {3, '9', 9},      {3, '0', 10},     {7, '2', 2},       {3, ScanPgUp, 10},
    {3, ScanLeft, 10}, {3, ScanEnd, 10}, {3, ScanPgDn, 1}, {3, ScanRight, 1}, {3, ScanHome, 1},
    {3, 'H', 4},       {3, 'P', 2},      {3, 'I', 10},     {3, 'K', 10},      {3, 'O', 10},
    {3, 'Q', 1},       {3, 'M', 1},      {3, 'G', 1},      {3, 'h', 3},       {3, 'p', 3},
    {3, 'k', 3},       {3, KeyEsc, 3},   {3, 'N', 3},      {3, 'n', 3},       {3, ' ', 3},
    {3, KeyEnter, 3},  {5, 0, 5},
};

TEST(SpeedGauge, KeyTableSetsTheLevel) {
    for (const LevelCase& c : LevelCases)
        EXPECT_EQ(LevelAfterKey(c.level, c.code), c.expected)
            << "level " << c.level << ", code " << c.code;
}

// The keys as the player types them, through to the band on screen.
TEST(SpeedGauge, KeysSetTheLevelAndTheBand) {
    ScriptedScreen screen("0 G Esc n Up PgDn Up Enter");
    EXPECT_EQ(ChooseSpeed(), 10);
    ASSERT_FALSE(screen.blockFrames.empty());
    // The band as the player saw it before Enter: light cyan from the tick of level 2 (row 340)
    // down to the frame, black above, the frame's top row white.
    const Screen& gauge = screen.blockFrames.back();
    EXPECT_EQ(PixelOf(gauge, 160, 20), White);
    for (int y = 21; y <= 379; ++y) {
        const int expected = y >= 340 ? LightCyan : Black;
        if (PixelOf(gauge, 71, y) != expected || PixelOf(gauge, 249, y) != expected) {
            ADD_FAILURE() << "band row " << y << " is " << PixelOf(gauge, 71, y);
            break;
        }
    }
    // The gauge is left on a cleared screen.
    EXPECT_EQ(GetPixel(160, 300), Black);
    EXPECT_EQ(GetPixel(600, 470), Black);
}

TEST(SpeedGauge, OpensAtThreeOnEveryVisit) {
    ScriptedScreen screen("0 Enter Enter");
    EXPECT_EQ(ChooseSpeed(), 50);
    EXPECT_EQ(ChooseSpeed(), 15);
}

TEST(SpeedGauge, DiscardsKeysTypedBeforeIt) {
    ScriptedScreen screen;
    screen.backend.addKey({{'0'}, 0});
    screen.backend.addKey({{0, ScanUp}, 0});
    screen.addKeys("Enter");
    EXPECT_EQ(ChooseSpeed(), 15);
    EXPECT_EQ(screen.blockFrames.size(), 1u);
}

TEST(SpeedGauge, BandGrowsAndShrinksRowByRow) {
    ScriptedScreen screen("7 2 Enter");
    TraceRecorder trace;
    ChooseSpeed();
    std::vector<int> rows;
    for (const TracedCall& call : trace.calls()) {
        const std::vector<int> v = Numbers(call.args);
        if (call.name == "Line" && v[0] == 71 && v[2] == 249) rows.push_back(v[1]);
    }
    // Level 3 grows from row 379 up to 300, 7 from 299 up to 140; back to 2, rows 139 down
    // to 339 are blacked out from the top.
    ASSERT_EQ(rows.size(), 80u + 160u + 201u);
    EXPECT_EQ(rows[0], 379);
    EXPECT_EQ(rows[79], 300);
    EXPECT_EQ(rows[80], 299);
    EXPECT_EQ(rows[239], 140);
    EXPECT_EQ(rows[240], 139);
    EXPECT_EQ(rows.back(), 339);
}

TEST(OpeningScreens, TitleStaysThreeSecondsWithoutAKey) {
    ScriptedScreen screen("Enter Enter");
    int64_t instructionsAt = -1;
    screen.backend.setOnBlock([&] {
        if (instructionsAt < 0) instructionsAt = screen.backend.nowMicros();
    });
    EXPECT_EQ(ShowOpeningScreens(Intro::Show), 15);
    EXPECT_GE(instructionsAt, 3000000);
    EXPECT_LT(instructionsAt, 3100000);
}

TEST(OpeningScreens, KeyEndsTitleAndIsDiscarded) {
    // The Enter typed on the title ends it at once but does not pass the instructions.
    ScriptedScreen screen("Enter@1.0 Esc Right Enter Enter");
    std::vector<int64_t> blockTimes;
    std::vector<int> blockCorner;
    screen.backend.setOnBlock([&] {
        blockTimes.push_back(screen.backend.nowMicros());
        blockCorner.push_back(GetPixel(5, 5));
    });
    EXPECT_EQ(ShowOpeningScreens(Intro::Show), 15);
    ASSERT_EQ(blockTimes.size(), 4u);
    EXPECT_LT(blockTimes[0], 1010000);
    // Esc and an arrow leave the instructions standing (light grey corner); Enter leads to the
    // gauge (dark grey).
    EXPECT_EQ(blockCorner, (std::vector<int>{LightGray, LightGray, LightGray, DarkGray}));
}

TEST(OpeningScreens, SkipIntroGoesStraightToTheGauge) {
    ScriptedScreen screen("Up Enter");
    int blocks = 0;
    screen.backend.setOnBlock([&] { ++blocks; });
    EXPECT_EQ(ShowOpeningScreens(Intro::Skip), 20);
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(screen.backend.nowMicros(), 0);
}

TEST(OpeningScreens, MatchReferenceImages) {
    ScriptedScreen screen("Enter Enter");
    Screen title;
    screen.backend.setOnSleep([&](int64_t) {
        if (title.empty()) title = CurrentScreen();
    });
    ShowOpeningScreens(Intro::Show);
    ASSERT_EQ(screen.blockFrames.size(), 2u);
    ExpectMatchesGolden("title", title);
    ExpectMatchesGolden("instructions", screen.blockFrames[0]);
    ExpectMatchesGolden("gauge", screen.blockFrames[1]);
}

} // namespace
