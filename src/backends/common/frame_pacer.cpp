#include "backends/common/frame_pacer.h"

#include <algorithm>

int64_t PacedSleep(int64_t deadlineMicros, const FramePacer& pacer, PacedWait& wait) {
    for (;;) {
        wait.beginTurn();
        int64_t now = wait.nowMicros();
        // A frame drawn before the wait goes up at the next show time, not after the wait.
        if (wait.pictureWaiting() && now >= pacer.nextShowMicros()) {
            wait.showPicture(now);
            now = wait.nowMicros();
        }
        if (now >= deadlineMicros) return now;
        int64_t wakeAt = deadlineMicros;
        if (wait.pictureWaiting()) wakeAt = std::min(wakeAt, pacer.nextShowMicros());
        wait.sleepUntil(wakeAt, now);
    }
}

int64_t DelayRun::startMicros(int64_t nowMicros) const {
    const bool run = nowMicros - lastWokeMicros_ <= GapMicros &&
                     lastWokeMicros_ - lastDeadlineMicros_ <= CatchUpMicros;
    return run ? lastDeadlineMicros_ : nowMicros;
}
