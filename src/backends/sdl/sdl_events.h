// The window's events: key presses, typed text and game controller presses become the game's key
// codes; Alt+Enter, exposure and the close button are the window's own business.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "backends/sdl/pad_map.h"
#include "backends/sdl/sdl_window.h"

class SdlEvents {
  public:
    explicit SdlEvents(SdlWindow& window) : window_(window) {}

    void handle(const SDL_Event& event);
    // Waits up to timeoutMs (-1: for ever) for an event and handles it; false when none came.
    bool wait(int timeoutMs);
    // Handles every event that is waiting, then redraws a window that lost its picture.
    void drain();

    bool haveKeys() const { return !keys_.empty(); }
    std::vector<uint8_t> takeKeys();
    bool closeRequested() const { return closeRequested_; }

    // Game controllers: those plugged in already and those plugged in later are opened as their
    // arrival is handled; with no controller support the game plays on without.
    void openPads();
    void closePads();

  private:
    void addPad(int deviceIndex);
    void removePad(SDL_JoystickID pad);

    SdlWindow& window_;
    std::vector<uint8_t> keys_; // taken from the system, not yet handed to the game
    bool closeRequested_ = false;
    bool redrawNeeded_ = false;
    bool padsOpen_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    PadSticks sticks_;
};
