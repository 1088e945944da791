// When a wait puts the newest picture up, and where a run of short waits starts. The backends
// only tell the time, show and sleep; the decisions are made here, the same on the desktop and
// the page.
#pragma once

#include <cstdint>

// Pictures go up at most once per show interval: every frame of a motion drawn at the display's
// pace goes up on time, the quicker steps of a flip do not all.
class FramePacer {
  public:
    explicit FramePacer(int64_t showIntervalMicros) : showIntervalMicros_(showIntervalMicros) {}

    // A display refreshing every refreshMicros: one refresh less an eighth, so a game that draws
    // at the display's rate shows each frame as it comes, not a sleep later.
    static int64_t ShowIntervalForRefresh(int64_t refreshMicros) {
        return refreshMicros - refreshMicros / 8;
    }

    void setShowIntervalMicros(int64_t micros) { showIntervalMicros_ = micros; }
    int64_t nextShowMicros() const { return lastShownMicros_ + showIntervalMicros_; }
    void shown(int64_t nowMicros) { lastShownMicros_ = nowMicros; }

  private:
    int64_t showIntervalMicros_;
    int64_t lastShownMicros_ = -1000000;
};

// What a backend does for a paced wait.
class PacedWait {
  public:
    virtual ~PacedWait() = default;
    // Each turn of the wait starts here: fetch events, report a closed window.
    virtual void beginTurn() {}
    virtual int64_t nowMicros() = 0;
    virtual bool pictureWaiting() = 0;
    virtual void showPicture(int64_t nowMicros) = 0;
    // Sleep until wakeMicros (or until something happens).
    virtual void sleepUntil(int64_t wakeMicros, int64_t nowMicros) = 0;
};

// Waits until deadlineMicros, putting a waiting picture up when the pacer allows. Returns the
// time it ended.
int64_t PacedSleep(int64_t deadlineMicros, const FramePacer& pacer, PacedWait& wait);

// A run of short waits keeps one running deadline, however late each turn of the page ends: a
// wait goes on from the deadline of the one before when the game went on from that one at once
// (a poll, a few lines drawn) and it ended late by no more than a held-up turn of the browser
// (its first picture can take a few hundred milliseconds); a page held longer (in the
// background) starts again from now.
class DelayRun {
  public:
    static constexpr int64_t GapMicros = 4000;
    static constexpr int64_t CatchUpMicros = 500000;

    // A wait due at deadlineMicros ended at wokeMicros.
    void woke(int64_t deadlineMicros, int64_t wokeMicros) {
        lastDeadlineMicros_ = deadlineMicros;
        lastWokeMicros_ = wokeMicros;
    }
    // Where a wait that begins at nowMicros counts from.
    int64_t startMicros(int64_t nowMicros) const;

  private:
    int64_t lastDeadlineMicros_ = -1000000;
    int64_t lastWokeMicros_ = -1000000;
};
