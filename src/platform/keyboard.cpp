/*
 * Key codes from the backend queue in one buffer shared by the calls here, and the backend is
 * asked for more only when that buffer is empty.
 */
#include "platform/keyboard.h"

#include <cstdint>
#include <deque>

#include "platform/backend.h"
#include "platform/internal/present.h"
#include "platform/program_state.h"
#include "platform/trace.h"

namespace {
// The type-ahead buffer: an extended key sits here as 0 followed by its scan code.
std::deque<uint8_t> pending;

void Take(const std::vector<uint8_t>& codes) {
    pending.insert(pending.end(), codes.begin(), codes.end());
}

// Shows the latest drawing before blocking, and asks again if the backend returns no codes.
void WaitUntilPending() {
    if (!pending.empty()) return;
    PresentFrame();
    while (pending.empty()) Take(CurrentBackend().waitKeys());
}
const ProgramStateReset keyboardReset([] { pending.clear(); }, ResetOn::NewBackend);
} // namespace

bool KeyPressed() {
    if (pending.empty()) Take(CurrentBackend().pollKeys());
    return !pending.empty();
}

int ReadKey() {
    WaitUntilPending();
    const int code = pending.front();
    pending.pop_front();
    if (Tracing()) TraceLine("ReadKey " + std::to_string(code));
    return code;
}

int ReadKeyCode() {
    const int code = ReadKey();
    // The leading 0 is dropped, so the result alone doesn't tell a scan code from a character.
    return code == 0 ? ReadKey() : code;
}

void WaitForKey() {
    WaitUntilPending();
}
