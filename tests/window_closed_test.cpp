// The window's close button: the backend only reports it, and the game quits as Esc makes it
// quit, from whatever wait it is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "flow/run_game.h"
#include "game/speed_table.h"
#include "game_test_support.h"

namespace {
namespace fs = std::filesystem;
using game_test::TracedCall;
using game_test::TraceRecorder;

// Plays the script and reports the window closed at the given wait for a key (1 = the first)
// or after the given virtual time.
class ClosingBackend : public HeadlessBackend {
  public:
    int closeAtWait = 0;
    int64_t closeAfterMicros = -1;
    bool closeAfterEsc = false; // at the first wait after Esc: the sign-off's

    std::vector<uint8_t> pollKeys() override { return NoteEsc(HeadlessBackend::pollKeys()); }
    std::vector<uint8_t> waitKeys() override {
        if (++waits == closeAtWait) throw WindowClosed{};
        return NoteEsc(HeadlessBackend::waitKeys());
    }
    void sleepUntil(int64_t micros) override {
        if ((closeAfterMicros >= 0 && nowMicros() >= closeAfterMicros) || escGiven) {
            closeAfterMicros = -1;
            escGiven = false;
            throw WindowClosed{};
        }
        HeadlessBackend::sleepUntil(micros);
    }

  private:
    std::vector<uint8_t> NoteEsc(std::vector<uint8_t> codes) {
        if (closeAfterEsc && std::find(codes.begin(), codes.end(), 27) != codes.end()) {
            closeAfterEsc = false;
            escGiven = true;
        }
        return codes;
    }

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
    std::pair<int, std::string> Run(ClosingBackend& backend, const std::string& keys) {
        std::string error;
        EXPECT_TRUE(backend.addScript(keys, error)) << error;
        BackendScope scope(backend);
        testing::internal::CaptureStdout();
        const int code = RunProgram();
        return {code, testing::internal::GetCapturedStdout()};
    }

    fs::path previous;
};

TEST_F(WindowClosedTest, QuitsWithTheSignOffFromAKeyWait) {
    // Closed at the speed gauge, where Esc itself would do nothing: the window still quits.
    ClosingBackend backend;
    backend.closeAtWait = 2;
    TraceRecorder trace;
    const auto [code, output] = Run(backend, "Enter Enter");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output, "Thank you for playing KORVAL.\n");
    const std::vector<TracedCall> calls = trace.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].name, "CloseGraph");
    EXPECT_EQ(calls.back().args, "1500");
    EXPECT_EQ(speedFile.handle, nullptr) << "the table file is closed";
}

TEST_F(WindowClosedTest, QuitsWithTheSignOffFromAnAnimation) {
    // Closed during the shuffle, between two frames.
    ClosingBackend backend;
    backend.closeAfterMicros = 10000000;
    const auto [code, output] = Run(backend, "Enter Enter");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output, "Thank you for playing KORVAL.\n");
    EXPECT_EQ(speedFile.handle, nullptr);
}

TEST_F(WindowClosedTest, ClosedDuringTheSignOffEndsItOnce) {
    // Esc in the shuffle, then the window closed (or a signal) while the sign-off shows: the
    // goodbye is only cut short.
    ClosingBackend backend;
    backend.closeAfterEsc = true;
    TraceRecorder trace;
    const auto [code, output] = Run(backend, "Enter Enter Esc@10");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output, "Thank you for playing KORVAL.\n");
    const std::vector<TracedCall> calls = trace.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].name, "CloseGraph");
    EXPECT_EQ(calls.back().args, "1500");
    EXPECT_EQ(speedFile.handle, nullptr);
}
} // namespace
