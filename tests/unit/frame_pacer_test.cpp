// The pacing both the desktop and the page use, in virtual time: when a wait puts its picture
// up, where a run of short waits starts, and the page's tones anchored to its audio stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backends/common/audio_clock.h"
#include "backends/common/frame_pacer.h"

namespace {

TEST(FramePacer, ShowsOnceARefreshLessAnEighth) {
    const struct {
        int64_t refreshMicros, showIntervalMicros;
    } Cases[] = {{16667, 14584}, {6944, 6076}, {33333, 29167}};
    for (const auto& c : Cases)
        EXPECT_EQ(FramePacer::ShowIntervalForRefresh(c.refreshMicros), c.showIntervalMicros)
            << c.refreshMicros;
}

// A backend in virtual time: sleeping moves the clock (lateMicros past the wake time, as a
// browser's turn can end late), showing takes showMicros.
enum class Waiting { Nothing, Picture };

struct VirtualWait final : PacedWait {
    FramePacer& pacer;
    int64_t now;
    bool waiting;
    int64_t lateMicros;
    int64_t showMicros;
    std::string log;

    VirtualWait(FramePacer& p, int64_t start, Waiting picture, int64_t late, int64_t showCost)
        : pacer(p), now(start), waiting(picture == Waiting::Picture), lateMicros(late),
          showMicros(showCost) {}
    int64_t nowMicros() override { return now; }
    bool pictureWaiting() override { return waiting; }
    void showPicture(int64_t at) override {
        log += "show " + std::to_string(at) + "; ";
        pacer.shown(at);
        waiting = false;
        now += showMicros;
    }
    void sleepUntil(int64_t wakeAt, int64_t) override {
        log += "sleep " + std::to_string(wakeAt) + "; ";
        now = std::max(now, wakeAt) + lateMicros;
    }
};

TEST(FramePacer, PutsAWaitingPictureUpWhenItsTimeComes) {
    const struct {
        const char* why;
        int64_t refreshMicros, lastShownMicros, startMicros, deadlineMicros;
        bool pictureWaiting;
        int64_t lateMicros, showMicros;
        const char* log;
        int64_t endMicros;
    } Cases[] = {
        {"no picture: one sleep", 16667, -1000000, 0, 10000, false, 0, 0, "sleep 10000; ", 10000},
        {"a picture long due goes up at once", 16667, -1000000, 0, 16000, true, 0, 500,
         "show 0; sleep 16000; ", 16000},
        {"60 Hz: the picture waits for its refresh, then the wait goes on", 16667, -5000, 0, 16667,
         true, 0, 0, "sleep 9584; show 9584; sleep 16667; ", 16667},
        {"every 12 ms: a 4 ms step ends before the next show", 13714, -2000, 0, 4000, true, 0, 0,
         "sleep 4000; ", 4000},
        {"every 12 ms: a 1/60 s wait shows its picture within it", 13714, -2000, 0, 16667, true, 0,
         300, "sleep 10000; show 10000; sleep 16667; ", 16667},
        {"a deadline already past: the picture still goes up first", 16667, -1000000, 5000, 4000,
         true, 0, 0, "show 5000; ", 5000},
        {"a browser turn that ends late", 13714, -1000000, 0, 10000, false, 3000, 0,
         "sleep 10000; ", 13000},
        {"a late show wake-up still shows before the deadline", 13714, -2000, 0, 16667, true, 2000,
         0, "sleep 10000; show 12000; sleep 16667; ", 18667},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.why);
        FramePacer pacer(c.refreshMicros);
        pacer.shown(c.lastShownMicros);
        VirtualWait wait(pacer, c.startMicros,
                         c.pictureWaiting ? Waiting::Picture : Waiting::Nothing, c.lateMicros,
                         c.showMicros);
        EXPECT_EQ(PacedSleep(c.deadlineMicros, pacer, wait), c.endMicros);
        EXPECT_EQ(wait.log, c.log);
    }
}

// A display refreshing every periodMicros and a page's animation frames on it, in virtual time:
// each refresh's callback runs 1 to 4 ms after the refresh (a fixed pseudo-random series), and
// every stallEveryMicros one runs 60 ms late, its engine skipping the refreshes meanwhile. A
// picture put up in a refresh's callback is that refresh's, as a browser paints a frame after
// its callbacks.
struct SimulatedDisplay final : PacedWait {
    FramePacer& pacer;
    int64_t periodMicros;
    int64_t stallEveryMicros;
    int64_t now = 0;
    uint32_t seed = 12345;
    int64_t nextStallMicros;
    int drawn = -1;                             // the picture the game drew last
    bool waiting = false;                       // drawn and not yet put up
    int64_t callbackRefresh = 0;                // the refresh whose callback runs now
    std::vector<std::pair<int64_t, int>> shows; // each picture put up, and its refresh

    SimulatedDisplay(FramePacer& p, int64_t period, int64_t stallEvery)
        : pacer(p), periodMicros(period), stallEveryMicros(stallEvery),
          nextStallMicros(stallEvery > 0 ? stallEvery : INT64_MAX) {}
    int64_t lateMicros() {
        seed = seed * 1103515245u + 12345u;
        return 1000 + static_cast<int64_t>(seed >> 16) % 3001;
    }
    int64_t nowMicros() override { return now; }
    bool pictureWaiting() override { return waiting; }
    void showPicture(int64_t) override {
        shows.emplace_back(callbackRefresh, drawn);
        waiting = false;
        pacer.shown(now);
    }
    void sleepUntil(int64_t wakeAt, int64_t) override { now = std::max(now, wakeAt); }
    // The next animation frame: the first refresh after now, its callback run late.
    int64_t waitForRefresh(int64_t, const FramePacer&) override {
        const int64_t refresh = (now / periodMicros + 1) * periodMicros;
        int64_t late = lateMicros();
        if (refresh >= nextStallMicros) {
            late = 60000;
            nextStallMicros += stallEveryMicros;
        }
        now = refresh + late;
        callbackRefresh = refresh;
        pacer.refreshed(refresh);
        return refresh;
    }
    // How many refreshes each picture stayed on screen (0: never shown), from the first
    // picture's refresh to the last's.
    std::vector<int> refreshesOnScreen(int pictures) const {
        std::vector<int> count(static_cast<std::size_t>(pictures), 0);
        std::size_t next = 0;
        int onScreen = -1;
        for (int64_t refresh = shows.front().first; refresh <= shows.back().first;
             refresh += periodMicros) {
            while (next < shows.size() && shows[next].first <= refresh)
                onScreen = shows[next++].second;
            if (onScreen >= 0) ++count[static_cast<std::size_t>(onScreen)];
        }
        return count;
    }
};

// The shuffle's 1,020 motion frames (17 s at the game's 16,667 us) against displays of several
// rates, wake-ups 1 to 4 ms late, some with a 60 ms stall every 2 s: how many pictures stay on
// screen for 0, 1, 2, 3 and more refreshes, and the game's clock at each frame's end.
TEST(FramePacer, MotionFramesOnSimulatedDisplays) {
    const struct {
        const char* why;
        int64_t periodMicros, stallEveryMicros;
        int never, once, twice, thrice, more;
    } Cases[] = {
        {"60 Hz: each picture one refresh", 16667, 0, 0, 1019, 0, 0, 0},
        {"59.94 Hz: one picture lost where the rates part", 16683, 0, 1, 1018, 0, 0, 0},
        {"50 Hz: one in six lost, none held", 20000, 0, 170, 849, 0, 0, 0},
        {"75 Hz: one in four held, none lost", 13333, 0, 0, 764, 255, 0, 0},
        {"120 Hz: each picture two refreshes", 8333, 0, 0, 0, 1019, 0, 0},
        {"144 Hz: two and three in turn", 6944, 0, 0, 0, 611, 408, 0},
        {"60 Hz, a 60 ms stall every 2 s: three pictures lost, the one before held by the stall",
         16667, 2000000, 24, 987, 0, 0, 8},
        {"144 Hz, stalled the same", 6944, 2000000, 16, 8, 595, 392, 8},
    };
    constexpr int Frames = 1020;
    constexpr int64_t FrameMicros = 16667;
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.why);
        FramePacer pacer(16667);
        SimulatedDisplay display(pacer, c.periodMicros, c.stallEveryMicros);
        // Frames seen before the shuffle (the gauge's arrows, the shells flipped) measure the
        // display's rate.
        for (int i = 0; i < 10; ++i) pacer.entered(display.waitForRefresh(0, pacer));
        const int64_t start = display.now + FrameMicros;
        int64_t earliest = INT64_MAX, latest = INT64_MIN;
        for (int k = 0; k < Frames; ++k) {
            display.drawn = k;
            display.waiting = true;
            display.now += 300; // drawing it
            const int64_t deadline = start + k * FrameMicros;
            const int64_t offBy = PacedFrameSleep(deadline, pacer, display) - deadline;
            earliest = std::min(earliest, offBy);
            latest = std::max(latest, offBy);
        }
        const std::vector<int> shown = display.refreshesOnScreen(Frames);
        // The last picture stays until the game draws again: it is not counted.
        int tally[5] = {};
        for (int k = 0; k + 1 < Frames; ++k)
            ++tally[std::min(shown[static_cast<std::size_t>(k)], 4)];
        EXPECT_EQ(tally[0], c.never);
        EXPECT_EQ(tally[1], c.once);
        EXPECT_EQ(tally[2], c.twice);
        EXPECT_EQ(tally[3], c.thrice);
        EXPECT_EQ(tally[4], c.more);
        // The game's own time: each frame ends within a refresh of its deadline, late by the
        // wake-up besides (or a stall); so a motion keeps its length.
        EXPECT_GE(earliest, -c.periodMicros);
        EXPECT_LE(latest, c.periodMicros + (c.stallEveryMicros > 0 ? 60000 : 4300));
    }
}

// The page's running deadline: a run of short waits counts from the last deadline while the
// game went on at once and the browser held it up for less than half a second.
TEST(DelayRun, KeepsOneRunningDeadline) {
    const struct {
        const char* why;
        int64_t deadlineMicros, wokeMicros; // the wait before; -1: none
        int64_t nowMicros, startMicros;
    } Cases[] = {
        {"no wait before: from now", -1, -1, 0, 0},
        {"on at once after a turn 0.5 ms late: from the deadline", 10000, 10500, 12000, 10000},
        {"4 ms after waking is still at once", 10000, 10500, 14500, 10000},
        {"later than that: from now", 10000, 10500, 14501, 14501},
        {"held up half a second: still caught up", 10000, 510000, 511000, 10000},
        {"held up longer (in the background): from now", 10000, 510001, 510001, 510001},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.why);
        DelayRun run;
        if (c.deadlineMicros >= 0) run.woke(c.deadlineMicros, c.wokeMicros);
        EXPECT_EQ(run.startMicros(c.nowMicros), c.startMicros);
    }
}

// A run of 16 ms waits whose turns each end 3 ms late keeps the 16 ms pace.
TEST(DelayRun, ARunOfLateTurnsDoesNotDrift) {
    FramePacer pacer(13714);
    VirtualWait wait(pacer, 0, Waiting::Nothing, 3000, 0);
    DelayRun run;
    std::vector<int64_t> deadlines;
    for (int i = 0; i < 4; ++i) {
        const int64_t deadline = run.startMicros(wait.now) + 16000;
        run.woke(deadline, PacedSleep(deadline, pacer, wait));
        deadlines.push_back(deadline);
    }
    EXPECT_EQ(deadlines, (std::vector<int64_t>{16000, 32000, 48000, 64000}));
    EXPECT_EQ(wait.now, 67000);
}

// 48 kHz, the game's now 768 samples past the audio's first request: the run's first tone lands
// there, less how late that request came; later tones keep their spacing from it.
TEST(AudioRunClock, AnchorsEachRunAtTheAudiosFirstRequest) {
    using Tone = AudioRunClock::ToneChange;
    const struct {
        const char* why;
        int64_t startMicros;
        std::vector<Tone> held; // at: micros
        int64_t askMicros, firstSample;
        std::vector<Tone> placed; // at: sample
        int64_t laterMicros, laterSample;
    } Cases[] = {
        {"asked 1 ms after the first tone",
         1000,
         {{1000, 440}, {3000, 0}},
         2000,
         0,
         {{720, 440}, {816, 0}},
         5000,
         912},
        {"asked at once", 1000, {{1000, 880}}, 1000, 2048, {{2816, 880}}, 1500, 2840},
        {"asked after more than a buffer and a half: from the request",
         0,
         {{0, 440}, {1000, 660}},
         100000,
         4096,
         {{4096, 440}, {4144, 660}},
         100000,
         8896},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.why);
        AudioRunClock clock(48000);
        clock.runStarted(c.startMicros);
        for (const Tone& t : c.held) clock.hold(t.at, t.hz);
        EXPECT_FALSE(clock.anchored());
        const std::vector<Tone> placed = clock.anchor(c.askMicros, c.firstSample, 768);
        EXPECT_TRUE(clock.anchored());
        ASSERT_EQ(placed.size(), c.placed.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].at, c.placed[i].at) << i;
            EXPECT_EQ(placed[i].hz, c.placed[i].hz) << i;
        }
        EXPECT_EQ(clock.sampleAt(c.laterMicros), c.laterSample);
    }
}

TEST(AudioRunClock, ANewRunForgetsTheLastAndAudioThatNeverStartsHoardsNothing) {
    AudioRunClock clock(48000);
    clock.runStarted(0);
    clock.hold(0, 440);
    clock.anchor(1000, 0, 768);
    clock.runStarted(50000);
    EXPECT_FALSE(clock.anchored());
    for (int i = 0; i < 10001; ++i) clock.hold(50000 + i, 440 + i % 2);
    EXPECT_EQ(clock.anchor(50000, 0, 768).size(), 1u);
}

} // namespace
