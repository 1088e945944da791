/*
 * Draws come from one global seed, which Randomize sets from the clock and each Random call
 * advances, so the same seed and calls repeat the same draws.
 */
#include "platform/random.h"

#include "platform/backend.h"
#include "platform/program_state.h"
#include "platform/trace.h"

uint32_t RandSeed = 0;

namespace {
const ProgramStateReset seedReset([] { RandSeed = 0; });
}

void Randomize() {
    const TimeOfDay t = CurrentBackend().timeOfDay();
    // At 12:34:56.78 the high half is 14414 (56 * 256 + 78) and the low half 3106 (12 * 256 + 34).
    RandSeed = ((static_cast<uint32_t>(t.second) * 256u + static_cast<uint32_t>(t.sec100)) << 16) +
               static_cast<uint32_t>(t.hour) * 256u + static_cast<uint32_t>(t.minute);
}

int Random(int n) {
    // Steps even when n is 0 or less, so such a call still shifts later draws.
    RandSeed = RandSeed * 134775813u + 1u;
    const int result = n > 0 ? static_cast<int>((RandSeed >> 16) % static_cast<uint32_t>(n)) : 0;
    if (Tracing()) TraceLine("Random " + std::to_string(n) + " " + std::to_string(result));
    return result;
}

bool ParseSeed(std::string_view text, uint32_t& seed) {
    // Digit by digit, never through a double: "0.99999999999999999" is no seed at all, not 1.
    if (text.empty()) return false;
    uint64_t value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') return false;
        value = value * 10 + static_cast<uint64_t>(digit - '0');
        // Checked after each digit, so long input cannot overflow the 64 bits.
        if (value > 4294967295u) return false;
    }
    seed = static_cast<uint32_t>(value);
    return true;
}
