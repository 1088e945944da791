#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "animation/game_keys.h"
#include "backends/headless/headless_backend.h"
#include "game/round_outcome.h"
#include "game/speed_table.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/program_state.h"
#include "platform/text_file.h"
#include "platform/text_output.h"
#include "platform_test_support.h"
#include "text/text_writer.h"

namespace {

const char* const PausedText = "Game paused - press any key ...";
const char* const KeysText = "Esc - Quit, N - New game, P - Pause";

// The status panel as a round leaves it, with the text settings a round uses.
void DrawStatusPanel() {
    SetTextStyle(SmallFont, 0, 8);
    SetTextJustify(LeftText, 1);
    SetFillStyle(SolidFill, Blue);
    Bar(11, 420, 629, 469);
    SetColor(Yellow);
    WriteStatusText(20, 445, KeysText);
}

// What the status line shows with the given text written on it, drawn here directly.
Screen StatusLineWith(const std::string& text) {
    ClearDevice();
    DrawStatusPanel();
    SetFillStyle(SolidFill, Blue);
    Bar(20, 435, 620, 465);
    SetColor(Yellow);
    WriteStatusText(20, 445, text);
    return CurrentScreen();
}

class GameKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        scope = StartGraphics(backend);
        DrawStatusPanel();
        backend.setOnBlock([this] {
            ++blocks;
            screenWhenBlocked = CurrentScreen();
        });
    }

    // The code of the next key, or -1 when none is waiting; never blocks.
    int NextPendingKey() { return KeyPressed() ? ReadKey() : -1; }

    HeadlessBackend backend;
    std::unique_ptr<BackendScope> scope;
    int blocks = 0;
    Screen screenWhenBlocked;
};

enum Effect { Nothing, Abandon, Quit, Pause };

TEST_F(GameKeys, EachKeyCodeHasItsEffect) {
    struct Case {
        int code;
        Effect effect;
    };
    const Case cases[] = {
        {'n', Abandon},
        {'N', Abandon},
        {27, Quit},
        {'p', Pause},
        {'P', Pause},
        {'x', Nothing},
        {'q', Nothing},
        {'Q', Nothing},
        {13, Nothing},
        {' ', Nothing},
        {'0', Nothing},
        {0, Nothing},
        {'M', Nothing},
        {'O', Nothing},
        {'o', Nothing},
        {14, Nothing},
        {46, Nothing},
        {206, Nothing},
        {238, Nothing},
        {240, Nothing},
        {'{', Nothing},
        {'m', Nothing},
        {112 - 32 + 128, Nothing},
    };
    const std::string dataDir = std::string(KORVAL_SOURCE_DIR) + "/data/vysl.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE("key code " + std::to_string(c.code));
        ResetProgramState(); // the table's file closed, as a Quit leaves it
        ASSERT_EQ(OpenTextFile(speedFile, dataDir), 0);
        DrawStatusPanel();
        const Screen before = CurrentScreen();
        blocks = 0;
        // The key and one more behind it, both waiting: a poll reads one, a pause one more.
        backend.addKey({{static_cast<uint8_t>(c.code), 'z'}, 0});
        ASSERT_TRUE(KeyPressed());

        Effect effect = Nothing;
        testing::internal::CaptureStdout();
        TraceRecorder recorder;
        try {
            PollGameKeys();
            // The pause clears the status line twice: for its own text and for the keys.
            const auto lines = recorder.Stop();
            const auto clears = std::count(lines.begin(), lines.end(), "Bar 20 435 620 465 1");
            if (clears == 2) effect = Pause;
            EXPECT_TRUE(clears == 0 || clears == 2);
            EXPECT_TRUE(CurrentScreen() == before) << "the status line reads as before";
        } catch (const RoundAbandoned&) {
            effect = Abandon;
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
            effect = Quit;
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(blocks, 0) << "the key behind it ends a pause without waiting";
        // A pause reads the key behind it; nothing else does.
        EXPECT_EQ(NextPendingKey(), c.effect == Pause ? -1 : 'z');
        if (c.effect == Quit) {
            EXPECT_NE(output.find("Thank you for playing KORVAL."), std::string::npos);
            int driver = 3, mode = 2;
            InitGraph(driver, mode, "");
        }
    }
}

TEST_F(GameKeys, PauseShowsItsTextUntilAKeyThenTheKeysAgain) {
    backend.addKey({{'p'}, 0});
    backend.addKey({{'n'}, -1}); // ends the pause and does nothing else
    TraceRecorder recorder;
    PollIfKeyPending();
    const auto lines = recorder.Stop();
    const Screen resumed = CurrentScreen();

    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(GetColor(), Yellow);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ReadKey 112"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ReadKey 110"), 1);
    EXPECT_FALSE(KeyPressed());
    EXPECT_TRUE(screenWhenBlocked == StatusLineWith(PausedText));
    EXPECT_TRUE(resumed == StatusLineWith(KeysText));
}

TEST_F(GameKeys, ExtendedKeysAreJudgedByTheirScanCodeAtTheNextPoll) {
    struct Case {
        const char* name;
        uint8_t scanCode;
        bool pauses;
    };
    const Case cases[] = {{"Down", 80, true},   {"Up", 72, false},   {"Left", 75, false},
                          {"Right", 77, false}, {"Home", 71, false}, {"PgDn", 81, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blocks = 0;
        backend.addKey({{0, c.scanCode}, 0});
        PollIfKeyPending(); // the 0 does nothing
        EXPECT_EQ(blocks, 0);
        EXPECT_TRUE(KeyPressed());
        if (c.pauses) backend.addKey({{'x'}, -1});
        PollIfKeyPending();
        EXPECT_EQ(blocks, c.pauses ? 1 : 0);
        EXPECT_FALSE(KeyPressed());
    }
}

TEST_F(GameKeys, EscEndingAPauseOnlyEndsItASecondEscQuits) {
    ASSERT_EQ(OpenTextFile(speedFile, std::string(KORVAL_SOURCE_DIR) + "/data/vysl.txt"), 0);
    backend.addKey({{'p'}, 0});
    backend.addKey({{27}, -1});
    PollIfKeyPending();
    EXPECT_EQ(blocks, 1);
    EXPECT_TRUE(CurrentScreen() == StatusLineWith(KeysText));

    backend.addKey({{27}, 0});
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitCodeOf(PollIfKeyPending), 1);
    testing::internal::GetCapturedStdout();
}

TEST_F(GameKeys, AnArrowEndingAPauseLeavesItsScanCodeToPauseAgain) {
    backend.addKey({{'P'}, 0});
    backend.addKey({{0, 80}, -1}); // Down ends the pause with its 0; its 80 stays pending
    PollIfKeyPending();
    EXPECT_EQ(blocks, 1);
    EXPECT_TRUE(KeyPressed());

    backend.addKey({{0, 72}, -1}); // Up ends the second pause; its 72 does nothing
    PollIfKeyPending();
    EXPECT_EQ(blocks, 2);
    PollIfKeyPending();
    EXPECT_EQ(blocks, 2);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(GameKeys, NoKeyPendingNoRead) {
    // With an empty script a read would stop the run; the poll must not read at all.
    TraceRecorder recorder;
    for (int i = 0; i < 3; ++i) PollIfKeyPending();
    EXPECT_TRUE(recorder.Stop().empty());
    EXPECT_EQ(blocks, 0);

    // A timed key is seen only once its time has come.
    backend.addKey({{'n'}, 1000});
    PollIfKeyPending();
    backend.sleepUntil(1000);
    EXPECT_THROW(PollIfKeyPending(), RoundAbandoned);
}

} // namespace
