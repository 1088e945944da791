// What a backend supplies: the screen, keys, the beeper and time. No library type crosses here.
// The game is blocking and single-threaded; every wait it makes reaches the backend through
// waitKeys or sleepUntil, so a backend that must hand control back to its host (a web page)
// does so there.
#pragma once

#include <cstdint>
#include <vector>

struct TimeOfDay {
    int hour, minute, second, sec100;
};

// An indexed picture in the 16-colour palette (`Palette` in graphics.h): the 640 x 480
// graphics screen, or the 640 x 400 text screen.
struct Picture {
    const uint8_t* pixels = nullptr; // width * height colour indices, row by row
    int width = 0;
    int height = 0;
};

// Thrown by a backend out of a wait or a poll when the player has closed the window; the game
// then quits as Esc makes it quit. A backend throws it once, and silences the beeper first.
struct WindowClosed {};

struct ScreenFacts; // platform/wait_screen.h

class Backend {
  public:
    virtual ~Backend() = default;

    // Opens the screen; false (with the reason on standard error) when there is none.
    virtual bool openScreen() = 0;
    virtual void closeScreen() = 0;
    // The picture has changed. Its pixels stay valid until the next call; the backend shows
    // them at its own pace, and at the latest before it blocks in waitKeys.
    virtual void present(const Picture& picture) = 0;

    // Key codes that have arrived, oldest first, without waiting: a character, or 0 and then
    // the scan code of a key without one.
    virtual std::vector<uint8_t> pollKeys() = 0;
    // Blocks until at least one key code has arrived, and returns those that have.
    virtual std::vector<uint8_t> waitKeys() = 0;

    // The beeper, from now on.
    virtual void tone(int hz) = 0;
    virtual void silence() = 0;

    // Monotonic microseconds since the backend started, and the time of day.
    virtual int64_t nowMicros() = 0;
    virtual TimeOfDay timeOfDay() = 0;
    // Returns once nowMicros() has reached micros.
    virtual void sleepUntil(int64_t micros) = 0;
    // Returns once a frame of a motion due at micros has ended. By default at micros; a backend
    // with a display may end it at the display's refresh nearest micros, so each picture of a
    // motion is on screen for its share of refreshes.
    virtual void sleepUntilFrame(int64_t micros) { sleepUntil(micros); }
    // Where a wait of the game's own (Delay) counts from, given the time now. By default from
    // now; a backend whose sleeps each end a little late (a web page's turns) may count from
    // where the wait just before ended, so that a run of short waits keeps its total length.
    virtual int64_t delayStartMicros(int64_t now) { return now; }
    // The game has declared what it shows as it waits (wait_screen.h). A page may say it in
    // words and show its keys as able or not; by default nothing.
    virtual void screenDeclared(const ScreenFacts& /*facts*/) {}
};

// Puts a backend behind the platform for the scope's lifetime, and takes it away at the end.
class BackendScope {
  public:
    explicit BackendScope(Backend& backend);
    ~BackendScope();
    BackendScope(const BackendScope&) = delete;
    BackendScope& operator=(const BackendScope&) = delete;
};

Backend& CurrentBackend();

// What the platform shows now: the graphics screen, or after CloseGraph the text screen (when
// there is a console font to draw it with). A driver snapshots it.
Picture ShownPicture();
