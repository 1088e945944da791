// One call puts back all the program-wide state a game leaves behind, in every layer.
#include <gtest/gtest.h>

#include "game/score.h"
#include "game/speed_table.h"
#include "game_test_support.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/program_state.h"
#include "platform/random.h"
#include "platform/text_screen.h"
#include "text/text_writer.h"

namespace {

TEST(ProgramState, OneResetLeavesNothingOfTheLastGame) {
    // What a game that was won, seeded, and quit with its table open leaves.
    winCount = 3;
    lossCount = 2;
    game_test::FillSpeedTable();
    game_test::OpenSpeedFile();
    RandSeed = 1234;
    textBackground = Red;
    GotoXY(27, 12);
    WriteLine("Thank you for playing KORVAL.");

    ResetProgramState();

    EXPECT_EQ(ScoreText(), "0/0");
    for (const SpeedEntry& entry : SpeedTable) {
        EXPECT_EQ(entry.first, 0);
        EXPECT_EQ(entry.second, 0);
    }
    EXPECT_EQ(speedFile.handle, nullptr) << "the table's file is closed";
    EXPECT_EQ(RandSeed, 0u);
    EXPECT_EQ(textBackground, Black);
    EXPECT_EQ(PlatformTextScreen().cell(27, 12), ' ');
    EXPECT_EQ(PlatformTextScreen().cursorRow(), 1);
}

} // namespace
