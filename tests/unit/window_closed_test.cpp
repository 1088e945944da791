// The window's close button: the backend only reports it, and the game quits as Esc makes it
// quit, from whatever wait it is in.
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/common/replay_backends.h"
#include "flow/run_game.h"
#include "game/speed_table.h"
#include "game_test_support.h"

namespace {
namespace fs = std::filesystem;
// A headless backend that plays the script and reports the window closed at the given wait for
// a key (1 = the first), after the given virtual time, or at the first sleep after it has
// pressed Esc itself at a poll (the sign-off's).
struct WindowCloser {
    HeadlessBackend backend;
    int closeAtWait = 0;
    int64_t closeAfterMicros = -1;
    int64_t escThenCloseAtMicros = -1;

    WindowCloser() {
        backend.setOnBlock([this] {
            if (++waits == closeAtWait) throw WindowClosed{};
        });
        backend.setOnPoll([this] {
            std::vector<uint8_t> codes;
            if (escThenCloseAtMicros >= 0 && backend.nowMicros() >= escThenCloseAtMicros) {
                escThenCloseAtMicros = -1;
                escGiven = true;
                codes.push_back(27);
            }
            return codes;
        });
        backend.setOnSleep([this](int64_t) {
            if ((closeAfterMicros >= 0 && backend.nowMicros() >= closeAfterMicros) || escGiven) {
                closeAfterMicros = -1;
                escGiven = false;
                throw WindowClosed{};
            }
        });
    }
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;

  private:
    int waits = 0;
    bool escGiven = false;
};

class WindowClosedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(fs::path(KORVAL_SOURCE_DIR) / "data");
    }
    void TearDown() override { fs::current_path(previous); }

    // The exit code and the lines on standard output of a whole run.
    std::pair<int, std::string> Run(WindowCloser& closer, const std::string& keys) {
        std::string error;
        EXPECT_TRUE(closer.backend.addScript(keys, error)) << error;
        BackendScope scope(closer.backend);
        testing::internal::CaptureStdout();
        const int code = RunProgram();
        return {code, testing::internal::GetCapturedStdout()};
    }

    // Plays into the round until the closer closes the window: the game quits as Esc makes it
    // quit, with exit code 1, the sign-off once and the table file closed. The traced calls.
    std::vector<TracedCall> ExpectQuitOnce(WindowCloser& closer) {
        TraceRecorder trace;
        const auto [code, output] = Run(closer, "Enter Enter");
        EXPECT_EQ(code, 1);
        EXPECT_EQ(output, "Thank you for playing KORVAL.\n");
        EXPECT_EQ(speedFile.handle, nullptr) << "the table file is closed";
        return trace.calls();
    }

    // The run ended in the sign-off's wait, after CloseGraph.
    static void ExpectEndsInTheSignOffsWait(const std::vector<TracedCall>& calls) {
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2].name, "CloseGraph");
        EXPECT_EQ(calls.back().args, "1500");
    }

    fs::path previous;
};

TEST_F(WindowClosedTest, QuitsWithTheSignOffFromAKeyWait) {
    // Closed at the speed gauge, where Esc itself would do nothing: the window still quits.
    WindowCloser closer;
    closer.closeAtWait = 2;
    ExpectEndsInTheSignOffsWait(ExpectQuitOnce(closer));
}

TEST_F(WindowClosedTest, QuitsWithTheSignOffFromAnAnimation) {
    // Closed during the shuffle, between two frames.
    WindowCloser closer;
    closer.closeAfterMicros = 10000000;
    ExpectQuitOnce(closer);
}

TEST_F(WindowClosedTest, ClosedDuringTheSignOffEndsItOnce) {
    // Esc in the shuffle, then the window closed (or a signal) while the sign-off shows: the
    // goodbye is only cut short.
    WindowCloser closer;
    closer.escThenCloseAtMicros = 10'000'000;
    ExpectEndsInTheSignOffsWait(ExpectQuitOnce(closer));
}

// Closed on the desktop, played from its replay: the replay says after how many sleeps the
// window closed, and the game quits at the same call with the same trace.
TEST_F(WindowClosedTest, AReplayClosesTheWindowWhereItWasClosed) {
    auto Flat = [](const std::vector<TracedCall>& calls) {
        std::string text;
        for (const TracedCall& call : calls)
            text += std::to_string(call.ms) + " " + call.name + " " + call.args + "\n";
        return text;
    };
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        WindowCloser closer;
        if (way == 0) closer.closeAtWait = 2;
        if (way == 1) closer.closeAfterMicros = 10'000'000;
        if (way == 2) closer.escThenCloseAtMicros = 10'000'000;
        std::string error;
        ASSERT_TRUE(closer.backend.addScript("Enter Enter", error)) << error;
        ReplayRecorder recorder(closer.backend);
        std::string recorded;
        {
            TraceRecorder trace;
            BackendScope scope(recorder);
            testing::internal::CaptureStdout();
            EXPECT_EQ(RunProgram(), 1);
            testing::internal::GetCapturedStdout();
            recorded = Flat(trace.calls());
        }
        const Replay replay = recorder.replay();
        EXPECT_EQ(replay.answers.back().kind, AnswerKind::WindowClosed);

        HeadlessBackend screen;
        ReplayPlayer player(screen, replay);
        TraceRecorder trace;
        BackendScope scope(player);
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunProgram(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Thank you for playing KORVAL.\n");
        EXPECT_EQ(player.leftOver(), "");
        EXPECT_TRUE(Flat(trace.calls()) == recorded) << "the played trace differs";
    }
}
} // namespace
