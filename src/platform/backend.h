// What a backend supplies: the screen, keys, the beeper and time. No library type crosses here.
#pragma once

#include <cstdint>
#include <deque>

struct TimeOfDay {
    int hour, minute, second, sec100;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Opens the screen; false (with the reason on standard error) when there is none.
    virtual bool openScreen() = 0;
    virtual void closeScreen() = 0;
    // Shows the 640 x 480 indexed frame. waiting: the game is about to block for a key,
    // so the frame must be on screen now.
    virtual void present(const uint8_t* frame, bool changed, bool waiting) = 0;

    // Appends key codes that have arrived (0 and a scan code for an extended key).
    virtual void pollKeys(std::deque<uint8_t>& keys) = 0;
    // Blocks until at least one key code has been appended.
    virtual void waitKey(std::deque<uint8_t>& keys) = 0;

    // The beeper, at the current time.
    virtual void tone(int hz) = 0;
    virtual void silence() = 0;

    // Monotonic microseconds and the time of day at that moment.
    virtual int64_t nowMicros() = 0;
    virtual TimeOfDay timeOfDay() = 0;
    virtual void sleepUntil(int64_t micros) = 0;
};

void SetBackend(Backend* backend);
Backend& CurrentBackend();
