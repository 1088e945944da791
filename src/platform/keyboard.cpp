#include "platform/keyboard.h"

#include <cstdint>
#include <deque>

#include "platform/backend.h"
#include "platform/present.h"
#include "platform/trace.h"

namespace {
// The type-ahead buffer: an extended key sits here as 0 followed by its scan code.
std::deque<uint8_t> pending;

void WaitUntilPending() {
    if (!pending.empty()) return;
    PresentFrame(true);
    while (pending.empty()) CurrentBackend().waitKey(pending);
}
} // namespace

void ResetKeyboard() {
    pending.clear();
}

bool KeyPressed() {
    if (pending.empty()) CurrentBackend().pollKeys(pending);
    return !pending.empty();
}

int ReadKey() {
    WaitUntilPending();
    const int code = pending.front();
    pending.pop_front();
    if (Tracing()) TraceLine("ReadKey " + std::to_string(code));
    return code;
}

void WaitForKey() {
    WaitUntilPending();
}
