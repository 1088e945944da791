// A replay stands between the game and the real backend while it records or plays: a motion's
// frames must still reach the real backend as frames, which it may end on the display's refresh.
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/common/replay_backends.h"
#include "flow/run_game.h"
#include "game_test_support.h"

namespace {
namespace fs = std::filesystem;

// The headless backend, counting the frames of a motion that reach it as frames.
class FrameCounter : public ForwardingBackend {
  public:
    using ForwardingBackend::ForwardingBackend;
    int frames = 0;

    void sleepUntilFrame(int64_t micros) override {
        ++frames;
        inner_.sleepUntil(micros);
    }
};

class ReplayFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(fs::path(KORVAL_SOURCE_DIR) / "data");
    }
    void TearDown() override { fs::current_path(previous); }
    fs::path previous;
};

TEST_F(ReplayFrames, MotionFramesReachTheRealBackendRecordedAndPlayed) {
    // Into the round and out of it by Esc in the shuffle: the flip and a few seconds of moves.
    HeadlessBackend recorded;
    std::string error;
    ASSERT_TRUE(recorded.addScript("Enter Enter Enter Esc@8", error)) << error;
    FrameCounter recordedFrames(recorded);
    ReplayRecorder recorder(recordedFrames);
    {
        BackendScope scope(recorder);
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunProgram(), 1);
        testing::internal::GetCapturedStdout();
    }
    EXPECT_GT(recordedFrames.frames, 100);

    HeadlessBackend played;
    FrameCounter playedFrames(played);
    const Replay replay = recorder.replay();
    ReplayPlayer player(playedFrames, replay);
    BackendScope scope(player);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunProgram(), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(player.leftOver(), "");
    EXPECT_EQ(playedFrames.frames, recordedFrames.frames);
}
} // namespace
