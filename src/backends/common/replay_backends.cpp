/*
 * Records what a game asks of its backend, and plays it back. The recorder passes each call on to
 * the inner backend and adds the answer to the replay; the player takes its answers from the
 * replay and uses the inner backend for time, sleeping and, when asked to, watching for Esc.
 * Sleeps aren't answers: both sides count them since the last answer, which places a window's
 * closing at the same point in playback. The player ends by throwing: ReplayEnded where the
 * recording stops, ReplayStopped when the watcher quits, ReplayDesync when the game asks for
 * something else than the replay holds.
 */
#include "backends/common/replay_backends.h"

#include <algorithm>

namespace {
constexpr uint32_t HundredthsPerDay = 8'640'000;
// A watched wait sleeps in slices this long, so Esc ends it at once.
constexpr int64_t WatchSliceMicros = 20'000;

const char* Asked(AnswerKind kind) {
    switch (kind) {
    case AnswerKind::NoKeyPolls:
    case AnswerKind::PollKeys:
        return "asks whether a key is waiting";
    case AnswerKind::WaitKeys:
        return "waits for a key";
    case AnswerKind::TimeOfDay:
        return "reads the clock";
    case AnswerKind::WindowClosed:
        return "sleeps";
    }
    return "asks";
}

const char* Held(AnswerKind kind) {
    switch (kind) {
    case AnswerKind::NoKeyPolls:
    case AnswerKind::PollKeys:
        return "a poll's answer";
    case AnswerKind::WaitKeys:
        return "a wait's keys";
    case AnswerKind::TimeOfDay:
        return "a clock reading";
    case AnswerKind::WindowClosed:
        return "the window's closing";
    }
    return "an answer";
}

// The game can't know beforehand whether a poll will find keys, so the player accepts either kind
// for a poll.
bool IsPoll(AnswerKind kind) {
    return kind == AnswerKind::NoKeyPolls || kind == AnswerKind::PollKeys;
}
} // namespace

// ---- Recording

std::vector<uint8_t> ReplayRecorder::pollKeys() {
    std::vector<uint8_t> codes;
    try {
        codes = inner_.pollKeys();
    } catch (const WindowClosed&) {
        // The closing goes into the replay before the exception goes on to the game.
        closed();
        throw;
    }
    ReplayAnswer answer;
    answer.kind = codes.empty() ? AnswerKind::NoKeyPolls : AnswerKind::PollKeys;
    answer.count = 1;
    // A keys answer's count isn't stored in the file and decodes as 0; leaving 1 here would make
    // the recorded replay unequal to the decoded one.
    if (!codes.empty()) answer.count = 0;
    answer.codes = codes;
    AddAnswer(replay_, std::move(answer));
    sleepsSinceAnswer_ = 0;
    return codes;
}

std::vector<uint8_t> ReplayRecorder::waitKeys() {
    const int64_t start = inner_.nowMicros();
    std::vector<uint8_t> codes;
    try {
        codes = inner_.waitKeys();
    } catch (const WindowClosed&) {
        closed();
        throw;
    }
    ReplayAnswer answer;
    answer.kind = AnswerKind::WaitKeys;
    // A clock that stepped back would give a negative wait, which would be written as a huge
    // unsigned number that decoding refuses.
    answer.waitMicros = std::max<int64_t>(0, inner_.nowMicros() - start);
    answer.codes = codes;
    AddAnswer(replay_, std::move(answer));
    sleepsSinceAnswer_ = 0;
    return codes;
}

TimeOfDay ReplayRecorder::timeOfDay() {
    const TimeOfDay t = inner_.timeOfDay();
    ReplayAnswer answer;
    answer.kind = AnswerKind::TimeOfDay;
    // 13:05:07.25 becomes 4,710,725. The remainder keeps the value below a full day, the range
    // decoding accepts.
    answer.hundredths =
        static_cast<uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.sec100) %
        HundredthsPerDay;
    AddAnswer(replay_, std::move(answer));
    sleepsSinceAnswer_ = 0;
    return t;
}

// A motion's frame is a sleep as any other to the replay; the real backend may end it at the
// display's refresh.
void ReplayRecorder::sleep(int64_t micros, bool frame) {
    try {
        if (frame)
            inner_.sleepUntilFrame(micros);
        else
            inner_.sleepUntil(micros);
    } catch (const WindowClosed&) {
        closed();
        throw;
    }
    // Counts completed sleeps: one cut short by the closing throws before reaching this line.
    ++sleepsSinceAnswer_;
}

// The count tells the player how many sleeps to let pass first: with 2, the window closes at the
// third sleep, or at a question asked after the second.
void ReplayRecorder::closed() {
    ReplayAnswer answer;
    answer.kind = AnswerKind::WindowClosed;
    answer.count = sleepsSinceAnswer_;
    AddAnswer(replay_, std::move(answer));
    sleepsSinceAnswer_ = 0;
}

// ---- Playback

std::string ReplayPlayer::leftOver() const {
    // A run of empty polls that was partly used still counts as left, since at_ moves on at its
    // last poll.
    if (at_ < replay_.answers.size())
        return "the game ended with " + std::to_string(replay_.answers.size() - at_) +
               " of the replay's answers left (" + Held(replay_.answers[at_].kind) +
               " next): the replay does not fit this game";
    if (replay_.ending != ReplayEnding::GameEnded)
        return "the game ended where its recording went on";
    return "";
}

// Takes the real keys waiting and looks for code 27, Esc; the others are dropped and don't reach
// the game. Closing the real window also stops the replay, and isn't passed on as WindowClosed,
// which is kept for a closing the replay holds.
void ReplayPlayer::watch() {
    if (!escStops_) return;
    try {
        const std::vector<uint8_t> codes = inner_.pollKeys();
        if (std::find(codes.begin(), codes.end(), uint8_t{27}) != codes.end())
            throw ReplayStopped{};
    } catch (const WindowClosed&) {
        throw ReplayStopped{};
    }
}

void ReplayPlayer::sleepWatching(int64_t micros, bool frame) {
    try {
        // A motion's frame is short: Esc is looked for once, and the frame ends on the refresh.
        if (frame) {
            watch();
            return inner_.sleepUntilFrame(micros);
        }
        if (!escStops_) return inner_.sleepUntil(micros);
        // micros is a point in time, not a length. A wait of 50 ms sleeps about 20, 20 and 10 ms,
        // looking for Esc before each slice and once more at the end.
        for (;;) {
            watch();
            const int64_t now = inner_.nowMicros();
            if (now >= micros) return;
            inner_.sleepUntil(std::min(micros, now + WatchSliceMicros));
        }
    } catch (const WindowClosed&) {
        throw ReplayStopped{};
    }
}

void ReplayPlayer::closeIfDue() {
    if (at_ < replay_.answers.size() && replay_.answers[at_].kind == AnswerKind::WindowClosed &&
        replay_.answers[at_].count == sleepsSinceAnswer_) {
        // Moved on before throwing, so the closing is delivered once.
        ++at_;
        sleepsSinceAnswer_ = 0;
        throw WindowClosed{};
    }
}

// Gives the answer that fits the question, or throws. It doesn't advance at_: the callers do,
// because a run of empty polls serves several calls. A closing that is due goes first, as it would
// otherwise be taken for a mismatch.
const ReplayAnswer& ReplayPlayer::next(AnswerKind asked) {
    watch();
    closeIfDue();
    if (at_ >= replay_.answers.size()) {
        switch (replay_.ending) {
        case ReplayEnding::GameEnded:
            throw ReplayDesync{std::string("the game ") + Asked(asked) +
                               " after the replay's last answer: the replay does not fit this "
                               "game"};
        case ReplayEnding::KeysUsedUp:
            // The recording stopped at a wait for a key, so any other question here means the game
            // took a different course.
            if (asked != AnswerKind::WaitKeys)
                throw ReplayDesync{std::string("the game ") + Asked(asked) +
                                   " where its recording waited for a key"};
            if (onWait_) onWait_();
            throw ReplayEnded{};
        case ReplayEnding::TimeLimit:
            if (asked == AnswerKind::WaitKeys && onWait_) onWait_();
            // The recording ran on to its time limit without another answer, so playback lasts
            // until then too.
            sleepWatching(replay_.endMicros, false);
            throw ReplayEnded{};
        case ReplayEnding::Stopped:
            throw ReplayEnded{};
        }
    }
    const ReplayAnswer& answer = replay_.answers[at_];
    const bool fits = IsPoll(asked) ? IsPoll(answer.kind) : answer.kind == asked;
    if (!fits)
        throw ReplayDesync{"at answer " + std::to_string(at_ + 1) + " the game " + Asked(asked) +
                           " where the replay holds " + Held(answer.kind) +
                           ": the replay does not fit this game"};
    sleepsSinceAnswer_ = 0;
    return answer;
}

std::vector<uint8_t> ReplayPlayer::pollKeys() {
    const ReplayAnswer& answer = next(AnswerKind::NoKeyPolls);
    if (answer.kind == AnswerKind::NoKeyPolls) {
        // A run of 3 answers three calls, and the third moves on to the next answer.
        if (++pollsTaken_ == answer.count) {
            pollsTaken_ = 0;
            ++at_;
        }
        return {};
    }
    ++at_;
    return answer.codes;
}

std::vector<uint8_t> ReplayPlayer::waitKeys() {
    const ReplayAnswer& answer = next(AnswerKind::WaitKeys);
    ++at_;
    if (onWait_) onWait_();
    // The recorded wait is a length, so it is added to the present time.
    sleepWatching(inner_.nowMicros() + answer.waitMicros, false);
    return answer.codes;
}

TimeOfDay ReplayPlayer::timeOfDay() {
    const ReplayAnswer& answer = next(AnswerKind::TimeOfDay);
    ++at_;
    // Undoes the recorder's sum: 4,710,725 gives 13, 5, 7 and 25.
    const auto h = static_cast<int>(answer.hundredths);
    return {h / 360000, h / 6000 % 60, h / 100 % 60, h % 100};
}

void ReplayPlayer::sleep(int64_t micros, bool frame) {
    // Checked before sleeping, since the recorder didn't count the sleep that the closing
    // interrupted.
    closeIfDue();
    sleepWatching(micros, frame);
    ++sleepsSinceAnswer_;
}
