/*
 * Turns a Replay into bytes and back. The bytes hold, in order, the magic, version, seed, speed
 * table, tagged answers, an end tag and the ending. Encoding appends these to a string; decoding
 * runs one small reader function per part over a shared Reader, which keeps the position and the
 * first refusal, and stops at the first that fails. While a replay is being recorded, AddAnswer
 * builds up the answer list, and SetReplayTable decides whether the table goes in as a digest or
 * as bytes.
 */
#include "backends/common/replay.h"

#include <utility>

namespace {
// "KORVAL", a byte no text file starts with, and a line end: a replay mangled as text shows.
constexpr std::string_view Magic = "KORVAL\x9e\n";
// Shares its byte with the answer kinds, which start at 1, so 0 can't be mistaken for an answer.
constexpr uint8_t EndTag = 0;
constexpr uint8_t ShippedTableTag = 0;
constexpr uint8_t TableBytesTag = 1;
// 24 * 60 * 60 * 100: readings run from 0 to one less than this.
constexpr uint32_t HundredthsPerDay = 8'640'000;
// A wait longer than a year is no player's.
constexpr uint64_t LongestWaitMicros = 366ULL * 86400 * 1'000'000;

// Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes AC 02. A
// value below 128 takes one byte, and 0 is still written as one.
void PutVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void PutCodes(std::string& out, const std::vector<uint8_t>& codes) {
    PutVarint(out, codes.size());
    out.append(codes.begin(), codes.end());
}

// A cursor over the replay's bytes. It holds a view, so the bytes must outlive it. Its reading
// methods return false on a refusal and leave the reason in why().
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool failed() const { return !why_.empty(); }
    const std::string& why() const { return why_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    std::size_t at() const { return at_; }

    // Keeps the first reason, the one nearest the cause, and returns false so that a caller can
    // refuse and return in one statement.
    bool fail(std::string why) {
        if (why_.empty()) why_ = std::move(why);
        return false;
    }
    bool byte(uint8_t& value) {
        if (at_ >= bytes_.size()) return fail("the replay is truncated");
        value = static_cast<uint8_t>(bytes_[at_++]);
        return true;
    }
    bool take(std::size_t count, std::string_view& out) {
        // Compared as what is left, not as at_ + count, which could wrap for a huge count. at_
        // never passes the size, so the subtraction can't wrap either.
        if (bytes_.size() - at_ < count) return fail("the replay is truncated");
        out = bytes_.substr(at_, count);
        at_ += count;
        return true;
    }
    // A varint of at most ten bytes, refused past `largest` (named for the message).
    bool varint(uint64_t& value, uint64_t largest, const char* what) {
        value = 0;
        // Nine bytes fill bits 0 to 62, leaving the tenth room for bit 63 alone. A tenth byte
        // above 1 would lose bits or ask for an eleventh, so it is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = 0;
            if (!byte(b)) return false;
            if (shift == 63 && b > 1)
                return fail(std::string("the replay's ") + what + " is too large");
            value |= uint64_t{b & 0x7fu} << shift;
            if ((b & 0x80) == 0) {
                if (value > largest)
                    return fail(std::string("the replay's ") + what + " is too large");
                return true;
            }
        }
        return fail(std::string("the replay's ") + what + " is too large");
    }
    bool codes(std::vector<uint8_t>& out) {
        uint64_t count = 0;
        if (!varint(count, LargestKeyAnswer, "key count")) return false;
        // A poll that found nothing has its own kind, NoKeyPolls, so an empty list isn't accepted
        // here.
        if (count == 0) return fail("the replay hands over an empty key answer");
        std::string_view bytes;
        if (!take(static_cast<std::size_t>(count), bytes)) return false;
        out.assign(bytes.begin(), bytes.end());
        return true;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::string why_;
};

// Reads what follows an answer's tag. lastHundredths carries the clock reading from one call to
// the next, because each reading is stored as a step from the one before.
bool ReadAnswer(Reader& in, uint8_t tag, uint32_t& lastHundredths, ReplayAnswer& answer) {
    uint64_t value = 0;
    answer.kind = static_cast<AnswerKind>(tag);
    switch (answer.kind) {
    case AnswerKind::NoKeyPolls:
        if (!in.varint(value, UINT32_MAX, "poll count")) return false;
        // The player moves past a run when the polls taken reach its count, which a count of 0
        // would never match.
        if (value == 0) return in.fail("the replay has a run of no polls");
        answer.count = static_cast<uint32_t>(value);
        return true;
    case AnswerKind::PollKeys:
        return in.codes(answer.codes);
    case AnswerKind::WaitKeys:
        if (!in.varint(value, LongestWaitMicros, "wait")) return false;
        answer.waitMicros = static_cast<int64_t>(value);
        return in.codes(answer.codes);
    case AnswerKind::TimeOfDay:
        if (!in.varint(value, HundredthsPerDay - 1, "time of day")) return false;
        // Wraps past midnight: from 8,639,990 a step of 15 gives 5.
        lastHundredths = static_cast<uint32_t>((lastHundredths + value) % HundredthsPerDay);
        answer.hundredths = lastHundredths;
        return true;
    case AnswerKind::WindowClosed:
        if (!in.varint(value, UINT32_MAX, "sleep count")) return false;
        answer.count = static_cast<uint32_t>(value);
        return true;
    }
    // An unknown tag matches no case and ends up here. Just the tag has been read by then, so at()
    // - 1 is its position.
    return in.fail("the replay holds an answer of unknown kind " + std::to_string(tag) +
                   " at byte " + std::to_string(in.at() - 1));
}

// The readers of a replay's parts, in the order the format holds them. Each leaves the first
// refusal in the reader and returns false.

// A whole file is checked for size and kind before any of it is read.
bool ReadMagic(Reader& in, std::string_view bytes) {
    if (bytes.size() > LargestReplayBytes)
        return in.fail("the replay is larger than " + std::to_string(LargestReplayBytes >> 20) +
                       " MiB");
    if (bytes.empty()) return in.fail("the replay is empty");
    // A file shorter than the magic but starting as it does is a truncated replay, not another.
    if (bytes.size() < Magic.size() ? bytes != Magic.substr(0, bytes.size())
                                    : bytes.substr(0, Magic.size()) != Magic)
        return in.fail("not a KORVAL replay");
    // For a file cut off inside the magic, the comparison above passes and this take reports it as
    // truncated.
    std::string_view magic;
    return in.take(Magic.size(), magic);
}

bool ReadVersionAndSeed(Reader& in, Replay& replay) {
    uint64_t version = 0;
    if (!in.varint(version, UINT32_MAX, "version")) return false;
    // Checked before anything else is read, since what follows depends on the version.
    if (version == 0 || version > ReplayVersion)
        return in.fail("the replay is of format version " + std::to_string(version) +
                       "; this KORVAL plays versions 1 to " + std::to_string(ReplayVersion));
    replay.version = static_cast<uint32_t>(version);
    std::string_view seed;
    if (!in.take(4, seed)) return false;
    // The seed is stored lowest byte first, so it is put together from the last byte down: 04 03
    // 02 01 gives 0x01020304.
    for (int i = 3; i >= 0; --i) replay.seed = replay.seed << 8 | static_cast<uint8_t>(seed[i]);
    return true;
}

// The shipped table by its digest alone, any other by its bytes.
bool ReadTable(Reader& in, Replay& replay) {
    uint8_t tableTag = 0;
    if (!in.byte(tableTag)) return false;
    if (tableTag == ShippedTableTag) {
        std::string_view digest;
        if (!in.take(32, digest)) return false;
        replay.shippedTable = true;
        // The digest is kept as the file gives it and isn't compared with this build's table here;
        // tableBytes stays empty.
        std::copy(digest.begin(), digest.end(), replay.tableDigest.begin());
        return true;
    }
    if (tableTag == TableBytesTag) {
        uint64_t size = 0;
        std::string_view table;
        if (!in.varint(size, LargestReplayTable, "speed table") ||
            !in.take(static_cast<std::size_t>(size), table))
            return false;
        replay.shippedTable = false;
        replay.tableBytes = table;
        // Worked out from the bytes, so tableDigest is filled in for either kind of table.
        replay.tableDigest = Sha256(table);
        return true;
    }
    return in.fail("the replay's speed table is of unknown kind " + std::to_string(tableTag));
}

bool ReadAnswers(Reader& in, Replay& replay) {
    // The first reading counts from midnight, as in EncodeReplay; the two must start from the same
    // value.
    uint32_t lastHundredths = 0;
    for (;;) {
        uint8_t tag = 0;
        if (!in.byte(tag)) return false;
        if (tag == EndTag) return true;
        ReplayAnswer answer;
        if (!ReadAnswer(in, tag, lastHundredths, answer)) return false;
        replay.answers.push_back(std::move(answer));
    }
}

bool ReadEnding(Reader& in, Replay& replay) {
    uint8_t ending = 0;
    if (!in.byte(ending)) return false;
    // Stopped is the highest ending; one added after it needs this bound moved.
    if (ending > static_cast<uint8_t>(ReplayEnding::Stopped))
        return in.fail("the replay ends in an unknown way " + std::to_string(ending));
    replay.ending = static_cast<ReplayEnding>(ending);
    if (replay.ending == ReplayEnding::TimeLimit) {
        uint64_t micros = 0;
        // The limit of 2^62 keeps the value within the signed endMicros.
        if (!in.varint(micros, uint64_t{1} << 62, "time limit")) return false;
        replay.endMicros = static_cast<int64_t>(micros);
    }
    return true;
}

bool ReadNothingAfter(Reader& in, std::size_t size) {
    if (in.atEnd()) return true;
    return in.fail("the replay has " + std::to_string(size - in.at()) + " bytes after its end");
}
} // namespace

Sha256Digest ShippedTableDigest() {
    return Sha256FromHex(KORVAL_SHIPPED_TABLE_SHA256);
}

// Sets the three table fields together, so that tableBytes is empty exactly when the digest is the
// shipped one.
void SetReplayTable(Replay& replay, std::string_view tableBytes) {
    replay.tableDigest = Sha256(tableBytes);
    replay.shippedTable = replay.tableDigest == ShippedTableDigest();
    replay.tableBytes = replay.shippedTable ? std::string() : std::string(tableBytes);
}

void AddAnswer(Replay& replay, ReplayAnswer answer) {
    if (answer.kind == AnswerKind::NoKeyPolls && !replay.answers.empty()) {
        ReplayAnswer& last = replay.answers.back();
        // A run of 3 followed by a single empty poll becomes a run of 4. If the sum would reach
        // UINT32_MAX, a new run is started instead, so the count can't wrap.
        if (last.kind == AnswerKind::NoKeyPolls && last.count < UINT32_MAX - answer.count) {
            last.count += answer.count;
            return;
        }
    }
    replay.answers.push_back(std::move(answer));
}

// Writes the current ReplayVersion whatever replay.version holds. The order and widths here must
// match the Read functions above.
std::string EncodeReplay(const Replay& replay) {
    std::string out(Magic);
    PutVarint(out, ReplayVersion);
    for (int i = 0; i < 4; ++i) out += static_cast<char>(replay.seed >> (8 * i));
    if (replay.shippedTable) {
        out += static_cast<char>(ShippedTableTag);
        out.append(replay.tableDigest.begin(), replay.tableDigest.end());
    } else {
        out += static_cast<char>(TableBytesTag);
        PutVarint(out, replay.tableBytes.size());
        out += replay.tableBytes;
    }
    uint32_t lastHundredths = 0;
    for (const ReplayAnswer& answer : replay.answers) {
        out += static_cast<char>(answer.kind);
        switch (answer.kind) {
        case AnswerKind::NoKeyPolls:
        case AnswerKind::WindowClosed:
            PutVarint(out, answer.count);
            break;
        case AnswerKind::PollKeys:
            PutCodes(out, answer.codes);
            break;
        case AnswerKind::WaitKeys:
            PutVarint(out, static_cast<uint64_t>(answer.waitMicros));
            PutCodes(out, answer.codes);
            break;
        case AnswerKind::TimeOfDay:
            // As the step from the reading before: most are a few hundredths on.
            PutVarint(out,
                      (answer.hundredths + HundredthsPerDay - lastHundredths) % HundredthsPerDay);
            // The next step is taken from this reading. The day added before subtracting keeps the
            // unsigned difference from wrapping when the clock passes midnight: from 8,639,990 to
            // 5 is stored as 15.
            lastHundredths = answer.hundredths;
            break;
        }
    }
    out += static_cast<char>(EndTag);
    out += static_cast<char>(replay.ending);
    if (replay.ending == ReplayEnding::TimeLimit)
        PutVarint(out, static_cast<uint64_t>(replay.endMicros));
    return out;
}

// On false, replay holds the parts read before the refusal and shouldn't be used; on true, why is
// left as it was.
bool DecodeReplay(std::string_view bytes, Replay& replay, std::string& why) {
    replay = Replay{};
    Reader in(bytes);
    // The order is the file's, and && stops at the first refusal, so no part is read from a wrong
    // position.
    const bool read = ReadMagic(in, bytes) && ReadVersionAndSeed(in, replay) &&
                      ReadTable(in, replay) && ReadAnswers(in, replay) && ReadEnding(in, replay) &&
                      ReadNothingAfter(in, bytes.size());
    if (!read) why = in.why();
    return read;
}
