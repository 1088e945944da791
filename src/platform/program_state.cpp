#include "platform/program_state.h"

#include <vector>

namespace {
// Built on first use, so a registration from any file's static object finds it there.
std::vector<void (*)()>& Resets(ResetOn on) {
    static std::vector<void (*)()> resets[2];
    return resets[on == ResetOn::NewProgram ? 0 : 1];
}
} // namespace

ProgramStateReset::ProgramStateReset(void (*reset)(), ResetOn on) {
    Resets(on).push_back(reset);
}

void ResetProgramState() {
    for (void (*reset)() : Resets(ResetOn::NewProgram)) reset();
}

void ResetBackendState() {
    for (void (*reset)() : Resets(ResetOn::NewBackend)) reset();
}
