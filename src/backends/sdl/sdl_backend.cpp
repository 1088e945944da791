#include "backends/sdl/sdl_backend.h"

#include <algorithm>
#include <string>

#include "backends/common/frame_pacer.h"
#include "backends/sdl/picture_save.h"
#include "backends/sdl/sdl_time.h"

namespace {
// Keys and window events are fetched from the system about once per display refresh while the
// game animates: each fetch is a handful of system calls to the display server, which in a tight
// loop would cost more than the drawing.
constexpr int64_t PumpIntervalMicros = 15000;
// Waits longer than this sleep in the event wait, so keys and exposure are handled at once; the
// event wait has millisecond steps, so the last stretch before a deadline, and every short wait
// (a frame of motion, a step of a flip), is one precise sleep.
constexpr int64_t EventWaitMicros = 40000;
constexpr int64_t PreciseSleepMicros = 2000;
// How long the audio device runs on while the game waits for a key with nothing sounding.
constexpr int64_t AudioKeptMicros = 2'000'000;
// How long F12's sign stands over the picture.
constexpr int64_t PictureNoteMicros = 2'000'000;
} // namespace

SdlBackend::SdlBackend(ScaleRule rule) : epochNanos_(MonotonicNanos()), window_(rule) {}

SdlBackend::~SdlBackend() {
    window_.close();
    audio_.close();
    SDL_Quit();
}

int64_t SdlBackend::clockMicros() {
    return (MonotonicNanos() - epochNanos_) / 1000;
}

TimeOfDay SdlBackend::clockTimeOfDay(int64_t earlierByMicros) {
    return LocalTimeOfDay(earlierByMicros);
}

int64_t SdlBackend::nowMicros() {
    return clockMicros() - heldMicros_;
}

TimeOfDay SdlBackend::timeOfDay() {
    return clockTimeOfDay(heldMicros_);
}

// A minimised window holds the game's time still, pace and time of day alike, so the shuffle
// neither runs unseen nor jumps on. Shown again, it waits for a key or a click, which only
// resumes; the beeper is silent meanwhile.
void SdlBackend::holdWhileMinimised() {
    if (!window_.isOpen() || !events_.held() || holding_) return;
    holding_ = true;
    const int64_t heldFrom = clockMicros();
    audio_.tone(0);
    window_.setPausedNote(true);
    while (!events_.resumeRequested() && !events_.closeRequested()) {
        if (!events_.wait(-1)) SDL_Delay(10);
        events_.drain();
    }
    events_.drain(); // the text of the resuming key comes just after it
    events_.endHold();
    window_.setPausedNote(false);
    heldMicros_ += clockMicros() - heldFrom;
    holding_ = false;
    audio_.tone(toneHz_);
    lastPumpMicros_ = nowMicros();
}

bool SdlBackend::openScreen() {
    if (window_.isOpen()) return true;
    if (!window_.open()) return false;
    audio_.open();
    events_.openPads();
    return true;
}

void SdlBackend::closeScreen() {
    events_.closePads();
    window_.close();
}

void SdlBackend::present(const Picture& picture) {
    if (!window_.isOpen()) return;
    window_.setPicture(picture);
    if (nowMicros() >= window_.pacer().nextShowMicros()) window_.show(nowMicros());
}

// Saving a picture costs the game none of its time, as a minimised window does not.
void SdlBackend::savePictureIfAsked() {
    if (!events_.takePictureRequest()) return;
    const int64_t from = clockMicros();
    savePicture(ShownPicture());
    heldMicros_ += clockMicros() - from;
}

// F12's outcome also stands over the picture for a while: the terminal may be out of sight.
void SdlBackend::savePicture(const Picture& picture) {
    const SavedPicture saved = SavePicture(picture);
    const std::string words =
        saved.path.empty() ? "Picture not saved: " + saved.reason
                           : "Picture saved: " + saved.path.substr(saved.path.rfind('/') + 1);
    window_.showNote(words, clockMicros() + PictureNoteMicros);
}

void SdlBackend::drainEvents() {
    events_.drain();
    savePictureIfAsked();
    window_.endNoteBy(clockMicros());
    lastPumpMicros_ = nowMicros();
    holdWhileMinimised();
}

// The close button quits the game as Esc does, once, from whatever wait it is in. Once the
// screen is closed the game is already on its way out.
void SdlBackend::reportClose() {
    if (!events_.closeRequested() || closeReported_ || !window_.isOpen()) return;
    closeReported_ = true;
    silence();
    throw WindowClosed{};
}

std::vector<uint8_t> SdlBackend::pollKeys() {
    if (window_.isOpen() && nowMicros() - lastPumpMicros_ >= PumpIntervalMicros) drainEvents();
    reportClose();
    return events_.takeKeys();
}

std::vector<uint8_t> SdlBackend::waitKeys() {
    if (window_.isOpen() && window_.pictureWaiting()) window_.show(nowMicros());
    const int64_t waitFrom = clockMicros();
    for (;;) {
        if (window_.isOpen()) drainEvents();
        reportClose();
        // No window, no keys: nothing left but to end as the close button would.
        if (!window_.isOpen()) throw WindowClosed{};
        if (events_.haveKeys()) {
            reopenAudio_ = true;
            return events_.takeKeys();
        }
        // The audio runs on through a short wait, so the tones after a quick key find it
        // running; once the wait has gone on, or the tone sounding has ended, it closes.
        int timeoutMs = -1; // none: until an event
        if (clockMicros() - waitFrom < AudioKeptMicros || !audio_.closeIfQuiet()) timeoutMs = 100;
        if (window_.noteUntil() >= 0) {
            // A note stands: wake to take it down.
            const int64_t left = window_.noteUntil() - clockMicros();
            const int noteMs = static_cast<int>(std::clamp<int64_t>(left / 1000 + 1, 1, 1000));
            timeoutMs = timeoutMs < 0 ? noteMs : std::min(timeoutMs, noteMs);
        }
        if (timeoutMs >= 0) {
            events_.wait(timeoutMs);
        } else if (!events_.wait(-1)) {
            SDL_Delay(10); // the event queue failed; do not spin
        }
    }
}

namespace {
// The desktop's waits: events fetched now and then, a long wait asleep in the event wait.
struct Turns final : PacedWait {
    SdlBackend& b;
    SdlWindow& window;
    explicit Turns(SdlBackend& backend, SdlWindow& w) : b(backend), window(w) {}
    void beginTurn() override { b.turnBegins(); }
    int64_t nowMicros() override { return b.nowMicros(); }
    bool pictureWaiting() override { return window.isOpen() && window.pictureWaiting(); }
    void showPicture(int64_t now) override { window.show(now); }
    void sleepUntil(int64_t wakeAt, int64_t now) override { b.sleepTurn(wakeAt, now); }
};
} // namespace

void SdlBackend::turnBegins() {
    if (window_.isOpen() && nowMicros() - lastPumpMicros_ >= PumpIntervalMicros) drainEvents();
    reportClose();
}

void SdlBackend::sleepTurn(int64_t wakeAt, int64_t now) {
    // The game runs on after a key: the audio opens in its first sleep, once the key's picture
    // is up, so the next tone finds it running.
    if (reopenAudio_) {
        reopenAudio_ = false;
        audio_.reopen();
        now = nowMicros();
        if (now >= wakeAt) return;
    }
    const int64_t remaining = wakeAt - now;
    if (window_.isOpen() && remaining >= EventWaitMicros) {
        const int timeoutMs = static_cast<int>((remaining - PreciseSleepMicros / 2) / 1000);
        if (events_.wait(timeoutMs)) drainEvents();
    } else {
        SleepUntilNanos(epochNanos_ + wakeAt * 1000);
    }
}

void SdlBackend::sleepUntil(int64_t micros) {
    Turns turns(*this, window_);
    PacedSleep(micros, window_.pacer(), turns);
}

void SdlBackend::sleepUntilFrame(int64_t micros) {
    // Through a renderer that waits for the refresh, each present ends at a refresh and the
    // pacer keeps their rate and phase; on the window's surface the refreshes are the display's
    // reported rate on a phase of the pacer's own, each picture going up as its refresh begins.
    Turns turns(*this, window_);
    PacedFrameSleep(micros, window_.pacer(), turns);
}

void SdlBackend::tone(int hz) {
    toneHz_ = hz;
    audio_.tone(hz);
}

void SdlBackend::silence() {
    toneHz_ = 0;
    audio_.tone(0);
}
