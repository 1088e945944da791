// When a wait puts the newest picture up, and where a run of short waits starts. The backends
// only tell the time, show and sleep; the decisions are made here, the same on the desktop and
// the page.
#pragma once

#include <cstdint>

// The display's refreshes, and which of them each picture goes up at. A motion's frames keep
// the game's own deadlines; each ends at the refresh nearest its deadline shifted by the
// motion's phase: its first deadline put on a refresh, so that at the game's rate each
// deadline sits mid-way between two refreshes' turning points: a wake-up a few milliseconds
// late, or the display's rate a little off the game's, moves no picture to another refresh.
// Other waits put a picture up at most once per show interval.
class FramePacer {
  public:
    // The refresh period until refreshes are seen (or as the display reports it).
    explicit FramePacer(int64_t refreshMicros) { setRefreshMicros(refreshMicros); }

    // A display refreshing every refreshMicros: pictures between motion frames go up at most
    // once a refresh less an eighth, so a wait that draws at the display's rate shows each as
    // it comes, not a sleep later.
    static int64_t ShowIntervalForRefresh(int64_t refreshMicros) {
        return refreshMicros - refreshMicros / 8;
    }

    // The display reports its rate (opened, moved to another screen).
    void setRefreshMicros(int64_t micros);
    int64_t refreshMicros() const { return refreshMicros_; }

    // A refresh seen at atMicros on the game's clock (an animation frame's time): measures the
    // period from the refreshes seen one after the other, a change of rate included, and keeps
    // the refreshes' phase. Skipped refreshes (a busy page) count as whole periods.
    void refreshed(int64_t atMicros);
    // The refresh the game now runs in: the one it was last woken at.
    void entered(int64_t refreshAtMicros) { currentRefreshMicros_ = refreshAtMicros; }
    int64_t currentRefreshMicros() const { return currentRefreshMicros_; }

    // The refresh time nearest atMicros, on the phase of the refreshes seen.
    int64_t refreshNear(int64_t atMicros) const;
    // The refresh a motion frame due at deadlineMicros, waited for at nowMicros, ends at (a
    // frame more than a tenth of a second after the last, or before it, starts a motion and
    // sets its phase).
    int64_t frameDue(int64_t deadlineMicros, int64_t nowMicros);
    // Whether the refresh at refreshAtMicros is the one dueMicros names, or a later one.
    bool reached(int64_t dueMicros, int64_t refreshAtMicros) const {
        return refreshAtMicros >= dueMicros - refreshMicros_ / 2;
    }

    int64_t nextShowMicros() const { return lastShownMicros_ + showIntervalMicros_; }
    void shown(int64_t nowMicros) { lastShownMicros_ = nowMicros; }

  private:
    int64_t refreshMicros_ = 16667;
    int64_t showIntervalMicros_ = 14584;
    int64_t lastShownMicros_ = -1000000;
    int64_t currentRefreshMicros_ = -1000000;
    // The phase: a refresh seen (or assumed) at this time.
    int64_t refreshSeenMicros_ = 0;
    bool seen_ = false;
    // A different period seen on refreshes in a row: taken after a few (a new display).
    int64_t otherPeriodMicros_ = 0;
    int otherPeriods_ = 0;
    // The motion's phase: its deadlines less this land on refreshes.
    int64_t framePhaseMicros_ = 0;
    int64_t lastFrameDeadlineMicros_ = -1000000;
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
    // Sleep until the display's refresh at dueMicros (one seen at or after a half refresh before
    // it), or until something happens; returns the refresh woken in. By default a sleep to the
    // refresh's time, for a display whose refreshes the backend cannot see.
    virtual int64_t waitForRefresh(int64_t dueMicros, const FramePacer& pacer);
};

// Waits until deadlineMicros, putting a waiting picture up when the pacer allows. Returns the
// time it ended.
int64_t PacedSleep(int64_t deadlineMicros, const FramePacer& pacer, PacedWait& wait);

// The wait that ends a motion's frame: until the refresh its deadline falls due at. The picture
// drawn in a refresh's wake goes up in that refresh, as the game goes to sleep; a frame whose
// refresh has come already (a held-up turn catching up) ends at once, and its picture gives way
// to the next before it is shown. Returns the time it ended.
int64_t PacedFrameSleep(int64_t deadlineMicros, FramePacer& pacer, PacedWait& wait);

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
