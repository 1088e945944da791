// The window's events: key presses, typed text, game controller presses and a left click on the
// picture become the game's key codes; Alt+Enter, F12, exposure, minimising and the close button
// are the window's own business.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>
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
    // F12 or PrintScreen was pressed since the last look: the picture is to be saved.
    bool takePictureRequest() { return std::exchange(pictureRequested_, false); }

    // The window has been minimised or hidden and not yet resumed: shown again, then a key, a
    // button or a click. The keys from the minimising on only resume; endHold() drops them.
    bool held() const { return held_; }
    bool resumeRequested() const { return held_ && resumeRequested_; }
    void endHold();

    // Game controllers: those plugged in already and those plugged in later are opened as their
    // arrival is handled; with no controller support the game plays on without.
    void openPads();
    void closePads();

  private:
    void addPad(int deviceIndex);
    void handlePointer(const SDL_Event& event);
    void handleKey(const SDL_KeyboardEvent& event);
    void handleWindow(const SDL_WindowEvent& event);
    void removePad(SDL_JoystickID pad);

    SdlWindow& window_;
    std::vector<uint8_t> keys_; // taken from the system, not yet handed to the game
    bool closeRequested_ = false;
    bool pictureRequested_ = false;
    bool redrawNeeded_ = false;
    bool padsOpen_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    PadSticks sticks_;
    bool minimised_ = false;
    bool held_ = false;
    bool resumeRequested_ = false;
    std::size_t keysBeforeHold_ = 0;
    // A left press that may become a click: where it went down, and whether a second finger or
    // a drag has spoilt it.
    bool pressed_ = false;
    bool spoilt_ = false;
    int pressX_ = 0, pressY_ = 0;
    int fingersDown_ = 0;
};
