#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/internal/present.h"
#include "platform/program_state.h"
#include "platform/trace.h"

namespace {
constexpr int64_t MotionFrameMicros = 16667;
constexpr int64_t FlipStepMicros = 4000;
constexpr int64_t IdlePollMicros = 50;
constexpr int64_t SweepToneMicros = 1000;
// Behind the pace by more than this, the game was held up (a wait, a key read): start again
// from now instead of rushing through the missed frames.
constexpr int64_t StallMicros = 50000;
// Within a run of paced waits (the game went on at once from the last with the same pace), a
// turn the machine held up catches up on the game's own deadlines, dropping pictures rather
// than time, unless it was held longer than this.
constexpr int64_t RunGapMicros = 20000;
constexpr int64_t CatchUpMicros = 500000;

enum class PaceKind { Frame, Wait };

int64_t paceDeadline = 0;
int64_t pacePeriod = 0;
int64_t paceEnded = 0;

void SleepUntil(int64_t deadline, PaceKind kind = PaceKind::Wait) {
    PresentFrame();
    if (kind == PaceKind::Frame)
        CurrentBackend().sleepUntilFrame(deadline);
    else
        CurrentBackend().sleepUntil(deadline);
}

void Pace(int64_t periodMicros, PaceKind kind) {
    Backend& backend = CurrentBackend();
    const int64_t now = backend.nowMicros();
    const bool run = periodMicros == pacePeriod && now - paceEnded <= RunGapMicros;
    paceDeadline += periodMicros;
    if (paceDeadline < now - (run ? CatchUpMicros : StallMicros) ||
        paceDeadline > now + StallMicros)
        paceDeadline = now + periodMicros;
    pacePeriod = periodMicros;
    SleepUntil(paceDeadline, kind);
    paceEnded = backend.nowMicros();
}
const ProgramStateReset paceReset(
    [] {
        paceDeadline = 0;
        pacePeriod = 0;
        paceEnded = 0;
    },
    ResetOn::NewBackend);
} // namespace

void Delay(int ms) {
    if (Tracing()) TraceLine("Delay " + std::to_string(ms));
    Backend& backend = CurrentBackend();
    SleepUntil(backend.delayStartMicros(backend.nowMicros()) + int64_t{ms} * 1000);
}

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& sec100) {
    const TimeOfDay t = CurrentBackend().timeOfDay();
    hour = static_cast<uint16_t>(t.hour);
    minute = static_cast<uint16_t>(t.minute);
    second = static_cast<uint16_t>(t.second);
    sec100 = static_cast<uint16_t>(t.sec100);
    if (Tracing())
        TraceLine("GetTime " + std::to_string(hour) + " " + std::to_string(minute) + " " +
                  std::to_string(second) + " " + std::to_string(sec100));
}

void PaceMotionFrame() {
    Pace(MotionFrameMicros, PaceKind::Frame);
}
void PaceFlipStep() {
    Pace(FlipStepMicros, PaceKind::Frame);
}
void PaceIdlePoll() {
    Pace(IdlePollMicros, PaceKind::Wait);
}
void PaceSweepTone() {
    Pace(SweepToneMicros, PaceKind::Wait);
}
