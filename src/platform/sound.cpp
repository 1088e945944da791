/*
 * Forwards beeper requests to the current backend, after a trace line while tracing.
 */
#include "platform/sound.h"

#include "platform/backend.h"
#include "platform/trace.h"

void Sound(int hz) {
    if (Tracing()) TraceLine("Sound " + std::to_string(hz));
    CurrentBackend().tone(hz);
}

void NoSound() {
    if (Tracing()) TraceLine("NoSound");
    CurrentBackend().silence();
}
