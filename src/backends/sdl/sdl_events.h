// The window's events: key presses and typed text become the game's key codes; Alt+Enter,
// exposure and the close button are the window's own business.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backends/sdl/sdl_window.h"

class SdlEvents {
  public:
    explicit SdlEvents(SdlWindow& window) : window_(window) {}

    void handle(const SDL_Event& event);
    // Handles every event that is waiting, then redraws a window that lost its picture.
    void drain();

    bool haveKeys() const { return !keys_.empty(); }
    std::vector<uint8_t> takeKeys();
    bool closeRequested() const { return closeRequested_; }

  private:
    SdlWindow& window_;
    std::vector<uint8_t> keys_; // taken from the system, not yet handed to the game
    bool closeRequested_ = false;
    bool redrawNeeded_ = false;
};
