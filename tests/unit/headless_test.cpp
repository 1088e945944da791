// The headless backend's own parts: the key script, the beeper changes it hands on, the WAV file
// written while a run goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "backends/common/beeper_synth.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/key_script.h"
#include "backends/headless/wav_file.h"
#include "whole_file.h"

namespace {
namespace fs = std::filesystem;

// codes and times run side by side, one entry for a key. After a failed parse they still hold the
// keys handed over before the bad token.
struct Parsed {
    bool ok;
    std::vector<std::vector<uint8_t>> codes;
    std::vector<int64_t> times;
    std::string error;
};

// The limit defaults to 3,600 million microseconds, one hour, which is the 3600 seconds named in
// the error texts.
Parsed Parse(const std::string& script, int64_t limitMicros = 3'600'000'000) {
    Parsed parsed;
    parsed.ok = ParseKeyScript(
        script, limitMicros,
        [&](const ScriptedKey& key) {
            parsed.codes.emplace_back(key.codes.begin(), key.codes.end());
            parsed.times.push_back(key.atMicros);
        },
        parsed.error);
    return parsed;
}

TEST(KeyScript, TokensGiveTheirCodesAndTimes) {
    const struct {
        const char* script;
        std::vector<uint8_t> codes;
        int64_t atMicros;
    } cases[] = {
        {"Enter", {13}, -1},
        {"Esc", {27}, -1},
        {"Space", {32}, -1},
        {"Backspace", {8}, -1},
        {"Tab", {9}, -1},
        {"Up", {0, 72}, -1},
        {"Down", {0, 80}, -1},
        {"Left", {0, 75}, -1},
        {"Right", {0, 77}, -1},
        {"Home", {0, 71}, -1},
        {"End", {0, 79}, -1},
        {"PgUp", {0, 73}, -1},
        {"PgDn", {0, 81}, -1},
        {"!", {33}, -1},
        {"~", {126}, -1},
        {"P", {80}, -1},
        {"@", {64}, -1}, // a lone "@" is the key itself
        {"@@2", {64}, 2'000'000},
        {"N@21.5", {78}, 21'500'000},
        {"N@.5", {78}, 500'000},
        {"N@2.", {78}, 2'000'000},
        {"n@0", {110}, 0},
        {"Enter@0.0000004", {13}, 0},
        {"Enter@0.0000005", {13}, 1},
        {"Up@3600", {0, 72}, 3'600'000'000},
        {"  \t\nEnter\r\n", {13}, -1},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.script);
        ASSERT_TRUE(parsed.ok) << c.script << ": " << parsed.error;
        // This has to stop the test on failure, since the lines below read entry 0.
        ASSERT_EQ(parsed.codes.size(), 1u) << c.script;
        EXPECT_EQ(parsed.codes[0], c.codes) << c.script;
        EXPECT_EQ(parsed.times[0], c.atMicros) << c.script;
    }
}

TEST(KeyScript, BadTokensStopTheParseWithTheirReason) {
    const struct {
        const char* script;
        const char* error;
        std::size_t keysBefore;
    } cases[] = {
        {"Enter Enter@nan", "bad key time in 'Enter@nan' (seconds from 0 to 3600)", 1},
        {"Enter@inf", "bad key time in 'Enter@inf' (seconds from 0 to 3600)", 0},
        {"Enter@-inf", "bad key time in 'Enter@-inf' (seconds from 0 to 3600)", 0},
        {"Enter@1e300", "bad key time in 'Enter@1e300' (seconds from 0 to 3600)", 0},
        {"Enter@-0.5", "bad key time in 'Enter@-0.5' (seconds from 0 to 3600)", 0},
        {"Enter@3600.0000006", "bad key time in 'Enter@3600.0000006' (seconds from 0 to 3600)", 0},
        {"Enter@", "bad key time in 'Enter@' (seconds from 0 to 3600)", 0},
        {"Enter@5s", "bad key time in 'Enter@5s' (seconds from 0 to 3600)", 0},
        {"a b enter", "unknown key 'enter'", 2},
        // Keys of the table that scripts do not name.
        {"F1", "unknown key 'F1'", 0},
        {"Insert", "unknown key 'Insert'", 0},
        {"Delete", "unknown key 'Delete'", 0},
        {"BackTab", "unknown key 'BackTab'", 0},
        {"\x7f", "unknown key '\\x7f'", 0},
        {"\xc3\xa9", "unknown key '\\xc3\\xa9'", 0},
        {"\x1b]0;title\a", "unknown key '\\x1b]0;title\\x07'", 0},
        {"Bogus@3", "unknown key 'Bogus@3'", 0},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.script);
        EXPECT_FALSE(parsed.ok) << c.script;
        EXPECT_EQ(parsed.error, c.error) << c.script;
        EXPECT_EQ(parsed.codes.size(), c.keysBefore) << c.script;
    }
    // The range in the message follows the limit passed in: 2,000,000 microseconds read as 2
    // seconds.
    EXPECT_EQ(Parse("x@2.5", 2'000'000).error, "bad key time in 'x@2.5' (seconds from 0 to 2)");
}

TEST(HeadlessBackend, AListenerTakesTheBeeperChangesAndNothingIsKept) {
    HeadlessBackend backend;
    std::vector<std::pair<int64_t, int>> heard;
    // With a listener set, the changes go to it and tones() stays empty; the second backend below
    // has none and keeps its change.
    backend.setOnTone([&](const ToneEvent& tone) { heard.emplace_back(tone.atMicros, tone.hz); });
    backend.tone(440);
    backend.sleepUntil(250'000);
    // Silence reaches the listener as a change to 0 Hz, stamped with the virtual time that
    // sleepUntil has just set.
    backend.silence();
    backend.sleepUntil(300'000);
    backend.tone(50);
    EXPECT_EQ(heard, (std::vector<std::pair<int64_t, int>>{{0, 440}, {250'000, 0}, {300'000, 50}}));
    EXPECT_TRUE(backend.tones().empty());

    HeadlessBackend keeping;
    keeping.tone(1600);
    ASSERT_EQ(keeping.tones().size(), 1u);
    EXPECT_EQ(keeping.tones()[0].hz, 1600);
}

// The hooks run inside the backend's own calls, so what they record shows the order of events as
// well as their values.
TEST(HeadlessBackend, HooksSeePollsSleepsPicturesAndClosesAsTheyHappen) {
    HeadlessBackend backend;
    backend.addKey({{'a'}, 0});
    int polls = 0;
    // Only the first poll adds a code; the second returns nothing, which shows that the hook runs
    // even when no key is due.
    backend.setOnPoll(
        [&] { return ++polls == 1 ? std::vector<uint8_t>{'z'} : std::vector<uint8_t>{}; });
    // The poll's own codes come before the script's due keys.
    EXPECT_EQ(backend.pollKeys(), (std::vector<uint8_t>{'z', 'a'}));
    EXPECT_TRUE(backend.pollKeys().empty());
    EXPECT_EQ(polls, 2);

    std::vector<std::pair<int64_t, int64_t>> sleeps; // (now, until) as the hook sees them
    // The hook runs before the clock moves: the first sleep is seen at 0 and the second at 1000,
    // the time the first one reached.
    backend.setOnSleep([&](int64_t until) { sleeps.emplace_back(backend.nowMicros(), until); });
    backend.sleepUntil(1000);
    backend.sleepUntil(500); // already past: still seen, time stays
    EXPECT_EQ(sleeps, (std::vector<std::pair<int64_t, int64_t>>{{0, 1000}, {1000, 500}}));
    EXPECT_EQ(backend.nowMicros(), 1000);

    const uint8_t pixels[2] = {3, 4};
    std::vector<uint8_t> shown;
    // The pixels are copied during the call. One width of them is the whole picture here, as it
    // has a single row.
    backend.setOnPresent([&](const Picture& p) { shown.assign(p.pixels, p.pixels + p.width); });
    backend.present({pixels, 2, 1});
    EXPECT_EQ(shown, (std::vector<uint8_t>{3, 4}));

    EXPECT_EQ(backend.screensClosed(), 0);
    backend.closeScreen();
    EXPECT_EQ(backend.screensClosed(), 1);
}

// The limit has to be set before the script is added, because addScript checks the times as it
// reads them. Exactly 10 s is accepted and 10.001 s is not.
TEST(HeadlessBackend, ScriptKeysPastTheTimeLimitAreRefused) {
    HeadlessBackend backend;
    backend.setTimeLimit(10'000'000);
    std::string error;
    EXPECT_TRUE(backend.addScript("Enter@10", error)) << error;
    EXPECT_FALSE(backend.addScript("Enter@10.001", error));
    EXPECT_EQ(error, "bad key time in 'Enter@10.001' (seconds from 0 to 10)");
}

// The process id in the directory name keeps test processes running side by side out of each
// other's files. The directory is made anew for each test and removed even when an ASSERT ends the
// test early.
class WavFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korval-wav-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

// The samples a single pass over the whole run gives, every change known from the start: what the
// file written on the way must hold, whatever the spacing of the changes.
std::string OnePass(const std::vector<ToneEvent>& tones, int64_t endMicros) {
    constexpr int64_t Rate = 44100;
    // The division drops the fraction, so close changes can share a sample: 1,000,000 and
    // 1,000,001 microseconds both give 44,100. The product needs 64 bits, as 14 s already makes
    // 617,400,000,000.
    auto sampleAt = [](int64_t micros) { return micros * Rate / 1'000'000; };
    BeeperSynth synth(static_cast<int>(Rate));
    // The changes are all placed before the first block is rendered, which is what makes this the
    // single pass to compare with.
    for (const ToneEvent& tone : tones) synth.setTone(sampleAt(tone.atMicros), tone.hz);
    const int64_t samples = sampleAt(endMicros);
    std::string data;
    for (int64_t done = 0; done < samples;) {
        // The last block may be shorter: 617,400 samples are 602 blocks of 1024 and one of 952.
        const int64_t count = std::min<int64_t>(1024, samples - done);
        int16_t block[1024];
        synth.render(block, static_cast<std::size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
            // Low byte first, as WAV data is stored. Going through uint16_t keeps the bits of
            // negative samples: -2 is 0xFFFE and is written as FE FF.
            data += static_cast<char>(static_cast<uint16_t>(block[i]) & 0xFF);
            data += static_cast<char>(static_cast<uint16_t>(block[i]) >> 8);
        }
        done += count;
    }
    return data;
}

TEST_F(WavFile, WrittenOnTheWayAsOnePassWouldWriteIt) {
    // Changes on block edges (1024 samples), inside blocks, several at one time, and silences
    // long enough for the beeper to fall quiet in between.
    const std::vector<ToneEvent> tones = {{0, 440},           {23'220, 0},        {23'220, 880},
                                          {46'440, 0},        {1'000'000, 1600},  {1'000'001, 1599},
                                          {1'001'000, 1598},  {1'002'000, 0},     {5'000'000, 50},
                                          {5'500'000, 0},     {9'000'000, 1000},  {9'000'000, 0},
                                          {12'345'678, 3000}, {12'345'678 + 1, 0}};
    // The end lies well after the last change, so finish also has to write the stretch that
    // follows it.
    const int64_t endMicros = 14'000'000;
    BeeperWavFile wav;
    std::string error;
    ASSERT_TRUE(wav.open((dir / "a.wav").string(), error)) << error;
    // The changes go in by rising time, as a run would give them, and some share a time.
    for (const ToneEvent& tone : tones) wav.tone(tone);
    ASSERT_TRUE(wav.finish(endMicros, error)) << error;

    const std::string file = ReadWholeFile(dir / "a.wav");
    const std::string data = OnePass(tones, endMicros);
    // The header takes 44 bytes and a sample two. Stopping here on a wrong size keeps the substr
    // calls below within the file.
    ASSERT_EQ(file.size(), 44 + data.size());
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(file.substr(36, 4), "data");
    // 617,400 samples: the data size 1,234,800 and the RIFF size 36 more, little-endian.
    EXPECT_EQ(file.substr(4, 4), std::string("\x94\xd7\x12\x00", 4));
    // The length 4 is given because the last byte is zero, and a plain C string would end before
    // it.
    EXPECT_EQ(file.substr(40, 4), std::string("\x70\xd7\x12\x00", 4));
    // Compared as a truth value, since EXPECT_EQ would print more than a megabyte of samples on a
    // mismatch.
    EXPECT_TRUE(file.substr(44) == data) << "the samples differ from one pass";
}

TEST_F(WavFile, AnUnfinishedFileLeavesWhatWasThere) {
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the WAV file is opened.
    std::ofstream(dir / "old.wav") << "kept";
    {
        // The inner block destroys the writer without a call to finish, as a run broken off midway
        // would.
        BeeperWavFile wav;
        std::string error;
        ASSERT_TRUE(wav.open((dir / "old.wav").string(), error)) << error;
        wav.tone({0, 440});
    }
    EXPECT_EQ(ReadWholeFile(dir / "old.wav"), "kept");
    // A single entry in the directory means that the unfinished file left nothing of its own
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);

    BeeperWavFile tooLong;
    std::string error;
    ASSERT_TRUE(tooLong.open((dir / "old.wav").string(), error)) << error;
    // One microsecond past the longest length is enough for finish to fail and give its reason.
    EXPECT_FALSE(tooLong.finish(BeeperWavFile::LongestMicros + 1, error));
    EXPECT_NE(error.find("more sound than a WAV file holds"), std::string::npos) << error;
}
} // namespace
