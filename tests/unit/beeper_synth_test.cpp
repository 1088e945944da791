// The beeper's sound: pitch, timing, level, and the sweep and buzz the verdict plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "backends/common/beeper_synth.h"

namespace {

// These tests queue tone changes on a BeeperSynth by sample index, render the result into memory
// and measure the samples, so no sound device is involved. Frequency 0 stands for silence. Pitch
// is judged by counting zero crossings and level by the largest absolute sample, both over windows
// chosen to skip or isolate the onset and the fade. Rendering moves the synth forward, so changes
// are queued before the samples they should affect, except where late ones are the point.
constexpr int Rate = 48000;
constexpr int HalfScale = 16383;

// Successive calls on one synth continue where the last stopped, so index 0 of a later result is
// not sample 0 of the synth.
std::vector<int16_t> Render(BeeperSynth& synth, std::size_t count) {
    std::vector<int16_t> out(count);
    synth.render(out.data(), out.size());
    return out;
}

// Rising zero crossings per second over samples [from, to).
double Pitch(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
    int rising = 0;
    for (std::size_t i = from + 1; i < to; ++i) rising += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
    return rising * static_cast<double>(Rate) / static_cast<double>(to - from);
}

int Peak(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int{s[i]}));
    return peak;
}

TEST(BeeperSynth, ATonePlaysItsPitchBelowHalfScale) {
    for (int hz : {50, 100, 440, 1000, 1600, 4000}) {
        BeeperSynth synth(Rate);
        synth.setTone(0, hz);
        std::vector<int16_t> s = Render(synth, Rate);
        // The first tenth of a second is left out of the pitch and minimum level, but the upper
        // limit below covers the onset too.
        EXPECT_NEAR(Pitch(s, Rate / 10, Rate), hz, 2.0) << hz << " Hz";
        EXPECT_LE(Peak(s, 0, s.size()), HalfScale) << hz << " Hz";
        EXPECT_GE(Peak(s, Rate / 10, Rate), HalfScale / 2) << hz << " Hz is too quiet";
    }
}

TEST(BeeperSynth, SilenceIsZero) {
    BeeperSynth synth(Rate);
    std::vector<int16_t> s = Render(synth, 1000);
    EXPECT_EQ(Peak(s, 0, s.size()), 0);
    EXPECT_TRUE(synth.quiet());
    EXPECT_EQ(synth.position(), 1000);
}

TEST(BeeperSynth, ToneStartsAtItsSampleWithoutAClick) {
    BeeperSynth synth(Rate);
    synth.setTone(1000, 440);
    std::vector<int16_t> s = Render(synth, 4000);
    EXPECT_EQ(Peak(s, 0, 1000), 0);
    // Sample 1001 is checked because the tone's very first sample may still be zero.
    EXPECT_GT(std::abs(int{s[1001]}), 0);
    // The first samples rise gently instead of jumping to full level.
    EXPECT_LT(Peak(s, 1000, 1005), HalfScale / 10);
    EXPECT_GE(Peak(s, 1100, 1200), HalfScale / 2);
}

TEST(BeeperSynth, StoppedToneFadesToZero) {
    BeeperSynth synth(Rate);
    synth.setTone(0, 440);
    synth.setTone(Rate / 2, 0);
    std::vector<int16_t> s = Render(synth, Rate);
    EXPECT_GE(Peak(s, Rate / 2 - 200, Rate / 2), HalfScale / 2);
    EXPECT_LT(Peak(s, Rate / 2 + Rate / 10, Rate), 30);
    // Falling below 30 is not yet quiet; another second is rendered before the synth must report
    // it.
    Render(synth, Rate);
    EXPECT_TRUE(synth.quiet());
}

TEST(BeeperSynth, WinSweepFallsAndLossBuzzIsLow) {
    // 601 tones a millisecond each, 1600 Hz down to 1000 Hz, then silence.
    BeeperSynth sweep(Rate);
    for (int f = 1600; f >= 1000; --f) sweep.setTone((1600 - f) * Rate / 1000, f);
    sweep.setTone(601 * Rate / 1000, 0);
    std::vector<int16_t> s = Render(sweep, Rate);
    double previous = 2000.0;
    for (int window = 0; window < 6; ++window) {
        std::size_t from = static_cast<std::size_t>(window * Rate / 10);
        double pitch = Pitch(s, from, from + Rate / 10);
        // Each window spans 100 tones: the first holds 1600 down to 1501 Hz, averaging about 1550.
        double expected = 1600.0 - 100.0 * window - 50.0;
        EXPECT_NEAR(pitch, expected, 20.0) << "window " << window;
        EXPECT_LT(pitch, previous);
        previous = pitch;
    }
    EXPECT_LE(Peak(s, 0, s.size()), HalfScale);

    // 150 ms of 50 Hz.
    BeeperSynth buzz(Rate);
    buzz.setTone(0, 50);
    buzz.setTone(150 * Rate / 1000, 0);
    std::vector<int16_t> b = Render(buzz, Rate / 2);
    // The window holds 7.5 periods, so 7 or 8 crossings give 46.7 or 53.3 Hz, both within the
    // tolerance.
    EXPECT_NEAR(Pitch(b, 0, 150 * Rate / 1000), 50.0, 7.0);
    EXPECT_LE(Peak(b, 0, b.size()), HalfScale);
    EXPECT_LT(Peak(b, Rate * 9 / 20, b.size()), 30); // the tail settles within a beat
}

TEST(BeeperSynth, ChangesTakeEffectInTimeOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, int>> changes; // given in this order
        bool soundingEarly;                           // around sample 4000
        bool soundingLate;                            // around sample 40000
    };
    const Case cases[] = {
        {"in order", {{0, 440}, {20000, 0}}, true, false},
        {"given backwards", {{20000, 0}, {0, 440}}, true, false},
        {"same sample, last wins", {{0, 440}, {0, 0}, {0, 880}}, true, true},
        {"start late", {{20000, 440}}, false, true},
        {"one sample apart", {{100, 440}, {101, 0}}, false, false},
    };
    for (const Case& c : cases) {
        BeeperSynth synth(Rate);
        for (auto [at, hz] : c.changes) synth.setTone(at, hz);
        std::vector<int16_t> s = Render(synth, 48000);
        EXPECT_EQ(Peak(s, 3000, 5000) > 1000, c.soundingEarly) << c.name;
        EXPECT_EQ(Peak(s, 39000, 41000) > 1000, c.soundingLate) << c.name;
    }
}

TEST(BeeperSynth, ChangesInThePastApplyAtOnceInOrder) {
    BeeperSynth synth(Rate);
    Render(synth, 1000);
    // Both times are already past; the silence must apply before the tone, or nothing would sound.
    synth.setTone(10, 0);
    synth.setTone(20, 440);
    std::vector<int16_t> s = Render(synth, 4800);
    EXPECT_GE(Peak(s, 200, 4800), HalfScale / 2);
}

TEST(BeeperSynth, BufferSizeDoesNotChangeTheSound) {
    BeeperSynth whole(Rate);
    BeeperSynth pieces(Rate);
    for (BeeperSynth* synth : {&whole, &pieces}) {
        synth->setTone(300, 1234);
        synth->setTone(5000, 50);
        synth->setTone(9000, 0);
    }
    std::vector<int16_t> a = Render(whole, 12000);
    std::vector<int16_t> b;
    // The sizes add up to 12000, and the changes at 300, 5000 and 9000 all fall inside a piece,
    // not on a boundary.
    for (std::size_t n : {1u, 511u, 512u, 4000u, 6976u}) {
        std::vector<int16_t> part = Render(pieces, n);
        b.insert(b.end(), part.begin(), part.end());
    }
    EXPECT_EQ(a, b);
}

} // namespace
