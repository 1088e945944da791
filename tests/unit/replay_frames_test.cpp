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
class FrameCounter : public Backend {
  public:
    explicit FrameCounter(HeadlessBackend& inner) : inner_(inner) {}
    int frames = 0;

    bool openScreen() override { return inner_.openScreen(); }
    void closeScreen() override { inner_.closeScreen(); }
    void present(const Picture& picture) override { inner_.present(picture); }
    std::vector<uint8_t> pollKeys() override { return inner_.pollKeys(); }
    std::vector<uint8_t> waitKeys() override { return inner_.waitKeys(); }
    void tone(int hz) override { inner_.tone(hz); }
    void silence() override { inner_.silence(); }
    int64_t nowMicros() override { return inner_.nowMicros(); }
    TimeOfDay timeOfDay() override { return inner_.timeOfDay(); }
    void sleepUntil(int64_t micros) override { inner_.sleepUntil(micros); }
    void sleepUntilFrame(int64_t micros) override {
        ++frames;
        inner_.sleepUntil(micros);
    }

  private:
    HeadlessBackend& inner_;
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
