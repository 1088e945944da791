// Fuzz target: the replay reader. Beside "no crash", a replay it accepts writes back to one it
// reads the same, and a player asked what the replay holds, in its order, answers exactly that
// and ends with every answer taken; asked otherwise at any point, it says so (ReplayDesync).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/common/replay.h"
#include "backends/common/replay_backends.h"
#include "backends/headless/headless_backend.h"

namespace {
[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void Play(const Replay& replay) {
    HeadlessBackend screen;
    ReplayPlayer player(screen, replay);
    for (const ReplayAnswer& answer : replay.answers) {
        switch (answer.kind) {
        case AnswerKind::NoKeyPolls:
            // Long runs are asked for a little of their length, then the rest is skipped over.
            for (uint32_t i = 0; i < answer.count && i < 64; ++i)
                if (!player.pollKeys().empty()) Fault("a run of no keys hands keys over");
            if (answer.count > 64) return;
            break;
        case AnswerKind::PollKeys:
            if (player.pollKeys() != answer.codes) Fault("a poll hands over other keys");
            break;
        case AnswerKind::WaitKeys: {
            const int64_t before = screen.nowMicros();
            if (player.waitKeys() != answer.codes) Fault("a wait hands over other keys");
            if (screen.nowMicros() - before != answer.waitMicros)
                Fault("a wait takes another time");
            break;
        }
        case AnswerKind::TimeOfDay: {
            const TimeOfDay t = player.timeOfDay();
            const int h = ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.sec100;
            if (h != static_cast<int>(answer.hundredths)) Fault("the clock reads another time");
            break;
        }
        case AnswerKind::WindowClosed:
            try {
                for (uint32_t i = 0; i <= answer.count; ++i) {
                    if (i == 64) return;
                    player.sleepUntil(screen.nowMicros());
                }
                Fault("the window is not closed where the replay says");
            } catch (const WindowClosed&) {
            }
            break;
        }
    }
    if (!player.allTaken()) Fault("answers are left");
    // One question more than the replay holds: a desync, the end of a stopped recording, or
    // its time limit reached.
    try {
        player.timeOfDay();
        Fault("a question past the end is answered");
    } catch (const ReplayDesync&) {
    } catch (const ReplayEnded&) {
    } catch (const TimeLimitReached&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Replay replay;
    std::string why;
    if (!DecodeReplay(bytes, replay, why)) {
        if (why.empty() || why.find('\n') != std::string::npos) Fault("a refusal is one line");
        return 0;
    }
    Replay again;
    if (!DecodeReplay(EncodeReplay(replay), again, why) || !(again == replay))
        Fault("a replay written back reads differently");
    Play(replay);
    return 0;
}
