// The replay format: what is written reads back the same, every cut or damaged file is refused
// with its reason, and the speed table is named by a digest that is SHA-256's.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backends/common/replay.h"
#include "backends/common/sha256.h"

namespace {
// Two lowercase digits a byte, upper half first, the form in which digests are usually published.
std::string Hex(const Sha256Digest& digest) {
    std::string hex;
    for (const uint8_t b : digest) {
        static const char* const Digits = "0123456789abcdef";
        hex += Digits[b >> 4];
        hex += Digits[b & 15];
    }
    return hex;
}

// Fields that the kind does not use keep their defaults, so that comparing whole replays stays
// meaningful.
ReplayAnswer Answer(AnswerKind kind, uint32_t count = 0, std::vector<uint8_t> codes = {}) {
    ReplayAnswer answer;
    answer.kind = kind;
    answer.count = count;
    answer.codes = std::move(codes);
    return answer;
}

// Hundredths of a second since midnight: 23:59:59.99 is 24 * 360000 - 1 = 8639999, the largest
// value EveryKind uses.
ReplayAnswer Clock(uint32_t hundredths) {
    ReplayAnswer answer = Answer(AnswerKind::TimeOfDay);
    answer.hundredths = hundredths;
    return answer;
}

// The microseconds waited go with the key codes that ended the wait; EveryKind's longest wait is
// 24 hours.
ReplayAnswer Wait(int64_t micros, std::vector<uint8_t> codes) {
    ReplayAnswer answer = Answer(AnswerKind::WaitKeys, 0, std::move(codes));
    answer.waitMicros = micros;
    return answer;
}

// One of each answer, the largest values each may hold, a table of its own and a time limit.
Replay EveryKind() {
    Replay replay;
    replay.seed = 4294967295u;
    // Gives the replay a table of its own, so the encoding has to carry the text and not just a
    // digest.
    SetReplayTable(replay, "8\r\n5\r\n");
    replay.answers = {
        Clock(8'639'999),
        Answer(AnswerKind::NoKeyPolls, 4294967295u),
        Answer(AnswerKind::PollKeys, 0, {0, 72}),
        Clock(3),
        Wait(86'400'000'000, {13}),
        Answer(AnswerKind::WindowClosed, 0),
    };
    replay.ending = ReplayEnding::TimeLimit;
    replay.endMicros = 3'600'000'000;
    return replay;
}
} // namespace

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length needs a block of its own.
    EXPECT_EQ(Hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Reading the hex back must give the same bytes, which also checks Hex against the library's
    // own parser.
    EXPECT_EQ(Sha256FromHex(Hex(Sha256("abc"))), Sha256("abc"));
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
    // The two extremes: a default replay with no answers, and one with each kind of answer at its
    // limits.
    for (const Replay& replay : {Replay{}, EveryKind()}) {
        Replay read;
        std::string why;
        ASSERT_TRUE(DecodeReplay(EncodeReplay(replay), read, why)) << why;
        EXPECT_EQ(read, replay);
    }
    // The shipped table goes by its digest alone.
    Replay shipped;
    SetReplayTable(shipped, "");
    EXPECT_FALSE(shipped.shippedTable);
    // SetReplayTable has just marked the table as the replay's own, so the flag and the digest are
    // set by hand to name the shipped one.
    shipped.shippedTable = true;
    shipped.tableDigest = ShippedTableDigest();
    // The opening mark, version, seed, table kind and digest, then two bytes that close a replay
    // without answers. Table text written by mistake would make it longer.
    EXPECT_EQ(EncodeReplay(shipped).size(), 8u + 1 + 4 + 1 + 32 + 2);
}

TEST(ReplayFormat, PollsThatFindNothingAreOneRun) {
    Replay replay;
    // Each call adds one poll, and AddAnswer folds it into the run before it. The key answer below
    // breaks the run, so the poll after it starts a third entry.
    for (int i = 0; i < 1000; ++i) AddAnswer(replay, Answer(AnswerKind::NoKeyPolls, 1));
    AddAnswer(replay, Answer(AnswerKind::PollKeys, 0, {27}));
    AddAnswer(replay, Answer(AnswerKind::NoKeyPolls, 1));
    ASSERT_EQ(replay.answers.size(), 3u);
    EXPECT_EQ(replay.answers[0].count, 1000u);
}

TEST(ReplayFormat, EveryCutIsRefusedAsTruncated) {
    const std::string whole = EncodeReplay(EveryKind());
    // Starts at 1 because a replay of no bytes has a reason of its own, "the replay is empty".
    // Using EveryKind puts cuts inside each kind of answer.
    for (std::size_t size = 1; size < whole.size(); ++size) {
        Replay read;
        std::string why;
        EXPECT_FALSE(DecodeReplay(whole.substr(0, size), read, why)) << size;
        EXPECT_EQ(why, "the replay is truncated") << size;
    }
}

TEST(ReplayFormat, DamagedReplaysSayWhy) {
    const std::string whole = EncodeReplay(Replay{});
    // Offset of the first answer, 46, in a replay that names its table by digest alone. A new
    // field in front of the answers moves this and the cuts at 8, 9 and 13 below.
    const std::size_t answers = 8 + 1 + 4 + 1 + 32;
    // Most cases keep a good replay up to one field and put a bad value there. Nothing need follow
    // it: the decoder must refuse at that field, with its own reason and not as truncated.
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {"", "the replay is empty"},
        {"KORVAL!\n", "not a KORVAL replay"},
        {whole.substr(0, 8) + std::string("\0", 1) + whole.substr(9),
         "the replay is of format version 0; this KORVAL plays versions 1 to 1"},
        {whole.substr(0, 8) + "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01",
         "the replay's version is too large"},
        {whole.substr(0, 13) + "\x07", "the replay's speed table is of unknown kind 7"},
        {whole.substr(0, 13) + "\x01\x81\x80\x04", "the replay's speed table is too large"},
        {whole.substr(0, answers) + "\x01" + std::string("\0", 1),
         "the replay has a run of no polls"},
        {whole.substr(0, answers) + "\x02" + std::string("\0", 1),
         "the replay hands over an empty key answer"},
        {whole.substr(0, answers) + "\x04\x80\xaf\x8f\x04",
         "the replay's time of day is too large"},
        {whole.substr(0, answers) + "\x03\xff\xff\xff\xff\xff\xff\xff\x01",
         "the replay's wait is too large"},
        {whole.substr(0, answers) + "\x06",
         "the replay holds an answer of unknown kind 6 at byte 46"},
        {whole.substr(0, answers + 1) + "\x04", "the replay ends in an unknown way 4"},
        {whole + '\0', "the replay has 1 bytes after its end"},
        {std::string(LargestReplayBytes + 1, 'K'), "the replay is larger than 16 MiB"},
    };
    for (const auto& c : cases) {
        Replay read;
        std::string why;
        EXPECT_FALSE(DecodeReplay(c.bytes, read, why)) << c.why;
        // The whole wording is compared, so a changed message in the decoder has to be changed
        // here too.
        EXPECT_EQ(why, c.why);
    }
}
