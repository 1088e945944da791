/*
 * Keeps one current-backend pointer that a scope sets and clears, running ResetBackendState after
 * each change; asking for a backend while none is set aborts.
 */
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/program_state.h"

namespace {
Backend* current = nullptr;
}

BackendScope::BackendScope(Backend& backend) {
    current = &backend;
    ResetBackendState();
}

BackendScope::~BackendScope() {
    current = nullptr;
    ResetBackendState();
}

Backend& CurrentBackend() {
    if (current == nullptr) {
        std::fputs("korval: no platform backend set\n", stderr);
        std::abort();
    }
    return *current;
}
