#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/internal/resets.h"

namespace {
Backend* current = nullptr;
}

BackendScope::BackendScope(Backend& backend) {
    current = &backend;
    ResetKeyboard();
    ResetPace();
    ResetPointerAreas();
    ResetWaitScreen();
}

BackendScope::~BackendScope() {
    current = nullptr;
    ResetKeyboard();
    ResetPace();
    ResetPointerAreas();
    ResetWaitScreen();
}

Backend& CurrentBackend() {
    if (current == nullptr) {
        std::fputs("korval: no platform backend set\n", stderr);
        std::abort();
    }
    return *current;
}
