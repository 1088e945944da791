#include "backends/sdl/pad_map.h"

#include <SDL_gamecontroller.h>

#include "backends/sdl/key_map.h"

namespace {

// A pad press stands for a key of the keyboard and is put through the keyboard's own table:
// a key without a character by its key code, a letter by the text its key types.
struct PadKey {
    SDL_Keycode key;
    SDL_Scancode scancode;
    const char* text;
};

constexpr PadKey Enter{SDLK_RETURN, SDL_SCANCODE_RETURN, nullptr};
constexpr PadKey Esc{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, nullptr};
constexpr PadKey LetterN{SDLK_n, SDL_SCANCODE_N, "n"};
constexpr PadKey LetterP{SDLK_p, SDL_SCANCODE_P, "p"};
constexpr PadKey Up{SDLK_UP, SDL_SCANCODE_UP, nullptr};
constexpr PadKey Down{SDLK_DOWN, SDL_SCANCODE_DOWN, nullptr};
constexpr PadKey Left{SDLK_LEFT, SDL_SCANCODE_LEFT, nullptr};
constexpr PadKey Right{SDLK_RIGHT, SDL_SCANCODE_RIGHT, nullptr};

struct PadButton {
    SDL_GameControllerButton button;
    PadKey key;
};

constexpr PadButton PadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Right},
    {SDL_CONTROLLER_BUTTON_A, Enter},        {SDL_CONTROLLER_BUTTON_X, LetterN},
    {SDL_CONTROLLER_BUTTON_START, LetterP},  {SDL_CONTROLLER_BUTTON_BACK, Esc},
};

// Beyond half way is a push; below a quarter the stick is back at rest.
constexpr int PushBeyond = 16384;
constexpr int RestBelow = 8192;

std::vector<uint8_t> Codes(const PadKey& key) {
    if (key.text != nullptr) return TextCodes(key.text);
    return KeyDownCodes(key.key, key.scancode, KMOD_NONE);
}

} // namespace

std::vector<uint8_t> PadButtonCodes(uint8_t button) {
    for (const PadButton& b : PadButtons) {
        if (b.button == button) return Codes(b.key);
    }
    return {};
}

std::vector<uint8_t> PadSticks::motion(SDL_JoystickID pad, uint8_t axis, int16_t value) {
    // SDL's stick axes grow to the right and downwards.
    const PadKey* toward[2];
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        toward[0] = &Left;
        toward[1] = &Right;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        toward[0] = &Up;
        toward[1] = &Down;
    } else {
        return {};
    }
    int& pushed = pushed_[{pad, axis}];
    const int direction = value <= -PushBeyond ? -1 : value >= PushBeyond ? 1 : 0;
    if (direction != 0 && direction != pushed) {
        // A push from rest, or straight across to the other side between two readings.
        pushed = direction;
        return Codes(*toward[direction > 0 ? 1 : 0]);
    }
    if (value > -RestBelow && value < RestBelow) pushed = 0;
    return {};
}

void PadSticks::forget(SDL_JoystickID pad) {
    std::erase_if(pushed_, [pad](const auto& entry) { return entry.first.first == pad; });
}

std::vector<uint8_t> PadEventCodes(PadSticks& sticks, const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
        return PadButtonCodes(event.cbutton.button);
    case SDL_CONTROLLERAXISMOTION:
        return sticks.motion(event.caxis.which, event.caxis.axis, event.caxis.value);
    default:
        return {};
    }
}
