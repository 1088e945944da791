#include "platform/program_state.h"

#include <vector>

namespace {
// Built on first use, so a registration from any file's static object finds it there.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

ProgramStateReset::ProgramStateReset(void (*reset)()) {
    Resets().push_back(reset);
}

void ResetProgramState() {
    for (void (*reset)() : Resets()) reset();
}
