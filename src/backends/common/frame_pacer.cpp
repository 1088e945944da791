#include "backends/common/frame_pacer.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Periods a display may have: 500 Hz down to 10 Hz.
constexpr int64_t ShortestRefreshMicros = 2000;
constexpr int64_t LongestRefreshMicros = 100000;
// A different period seen this many refreshes in a row is the display's new rate.
constexpr int OtherPeriodsToTake = 3;
// A frame further than this from the one before starts a motion.
constexpr int64_t MotionGapMicros = 100000;

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}
} // namespace

void FramePacer::setRefreshMicros(int64_t micros) {
    refreshMicros_ = std::clamp(micros, ShortestRefreshMicros, LongestRefreshMicros);
    showIntervalMicros_ = ShowIntervalForRefresh(refreshMicros_);
    otherPeriods_ = 0;
}

void FramePacer::refreshed(int64_t atMicros) {
    if (!seen_ || atMicros <= refreshSeenMicros_) {
        seen_ = true;
        refreshSeenMicros_ = atMicros;
        return;
    }
    const int64_t interval = atMicros - refreshSeenMicros_;
    const int64_t periods = (interval + refreshMicros_ / 2) / refreshMicros_;
    const int64_t predicted = refreshSeenMicros_ + periods * refreshMicros_;
    if (periods >= 1 && std::llabs(atMicros - predicted) <= refreshMicros_ / 10) {
        // On the rate known: the period and the phase follow slowly, so one late tick of the
        // engine's refresh moves neither much.
        if (periods == 1) refreshMicros_ += (interval - refreshMicros_) / 8;
        showIntervalMicros_ = ShowIntervalForRefresh(refreshMicros_);
        refreshSeenMicros_ = predicted + (atMicros - predicted) / 4;
        otherPeriods_ = 0;
        return;
    }
    refreshSeenMicros_ = atMicros;
    if (interval < ShortestRefreshMicros || interval > LongestRefreshMicros) return;
    if (otherPeriods_ > 0 && std::llabs(interval - otherPeriodMicros_) <= otherPeriodMicros_ / 10) {
        if (++otherPeriods_ >= OtherPeriodsToTake) setRefreshMicros(interval);
    } else {
        otherPeriodMicros_ = interval;
        otherPeriods_ = 1;
    }
}

int64_t FramePacer::refreshNear(int64_t atMicros) const {
    const int64_t base = seen_ ? refreshSeenMicros_ : 0;
    return base + FloorDiv(atMicros - base + refreshMicros_ / 2, refreshMicros_) * refreshMicros_;
}

int64_t FramePacer::frameDue(int64_t deadlineMicros, int64_t nowMicros) {
    if (deadlineMicros <= lastFrameDeadlineMicros_ ||
        deadlineMicros - lastFrameDeadlineMicros_ > MotionGapMicros) {
        // A motion's first frame ends at the refresh nearest its deadline, but never before
        // the refresh after the one its picture shows in: the refresh the game runs in, or,
        // woken otherwise (a key, a timer), the next.
        const int64_t showsIn = nowMicros - currentRefreshMicros_ < refreshMicros_
                                    ? currentRefreshMicros_
                                    : refreshNear(nowMicros + refreshMicros_ / 2);
        const int64_t first = std::max(refreshNear(deadlineMicros), showsIn + refreshMicros_);
        framePhaseMicros_ = deadlineMicros - first;
    }
    lastFrameDeadlineMicros_ = deadlineMicros;
    return refreshNear(deadlineMicros - framePhaseMicros_);
}

int64_t PacedWait::waitForRefresh(int64_t dueMicros, const FramePacer& pacer) {
    const int64_t now = nowMicros();
    if (now < dueMicros) sleepUntil(dueMicros, now);
    return pacer.refreshNear(nowMicros());
}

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

int64_t PacedFrameSleep(int64_t deadlineMicros, FramePacer& pacer, PacedWait& wait) {
    wait.beginTurn();
    const int64_t due = pacer.frameDue(deadlineMicros, wait.nowMicros());
    if (pacer.reached(due, pacer.currentRefreshMicros())) return wait.nowMicros();
    if (wait.pictureWaiting()) wait.showPicture(wait.nowMicros());
    for (;;) {
        const int64_t refresh = wait.waitForRefresh(due, pacer);
        pacer.entered(refresh);
        if (pacer.reached(due, refresh)) return wait.nowMicros();
        wait.beginTurn();
    }
}

int64_t DelayRun::startMicros(int64_t nowMicros) const {
    const bool run = nowMicros - lastWokeMicros_ <= GapMicros &&
                     lastWokeMicros_ - lastDeadlineMicros_ <= CatchUpMicros;
    return run ? lastDeadlineMicros_ : nowMicros;
}
