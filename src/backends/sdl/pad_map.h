// Game controller events to the game's key codes: each pad press gives what the keyboard's key
// gives, so the game cannot tell the two apart.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The codes a controller button press gives (SDL's standard layout): the D-pad gives the arrows,
// A (south) Enter, X (west) N, Start P, Back Esc. B and the rest give nothing, so that no stray
// press quits.
std::vector<uint8_t> PadButtonCodes(uint8_t button);

// The left stick as the arrows, by edges: a push beyond half way is one press, and the stick
// must come back below a quarter before that direction counts again.
class PadSticks {
  public:
    // The codes an axis motion of the given pad gives.
    std::vector<uint8_t> motion(SDL_JoystickID pad, uint8_t axis, int16_t value);
    // The pad is gone; a pad that comes back starts from rest.
    void forget(SDL_JoystickID pad);

  private:
    std::map<std::pair<SDL_JoystickID, uint8_t>, int> pushed_; // -1, 0 or 1 per pad and axis
};

// The codes any controller event gives: button presses and stick motions; releases and the
// rest give nothing.
std::vector<uint8_t> PadEventCodes(PadSticks& sticks, const SDL_Event& event);
