#include "platform/random.h"

#include "platform/backend.h"
#include "platform/numbers.h"
#include "platform/program_state.h"
#include "platform/trace.h"

uint32_t RandSeed = 0;

namespace {
const ProgramStateReset seedReset([] { RandSeed = 0; });
}

void Randomize() {
    const TimeOfDay t = CurrentBackend().timeOfDay();
    RandSeed = ((static_cast<uint32_t>(t.second) * 256u + static_cast<uint32_t>(t.sec100)) << 16) +
               static_cast<uint32_t>(t.hour) * 256u + static_cast<uint32_t>(t.minute);
}

int Random(int n) {
    RandSeed = RandSeed * 134775813u + 1u;
    const int result = n > 0 ? static_cast<int>((RandSeed >> 16) % static_cast<uint32_t>(n)) : 0;
    if (Tracing()) TraceLine("Random " + std::to_string(n) + " " + std::to_string(result));
    return result;
}

bool ParseSeed(std::string_view text, uint32_t& seed) {
    double value = 0;
    if (!ParsePlainDecimal(text, value) || value > 4294967295.0 ||
        value != static_cast<double>(static_cast<uint32_t>(value)))
        return false;
    seed = static_cast<uint32_t>(value);
    return true;
}
