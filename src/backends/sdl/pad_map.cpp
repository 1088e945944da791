#include "backends/sdl/pad_map.h"

#include <SDL_gamecontroller.h>

#include <string_view>

#include "platform/key_codes.h"

namespace {

// A pad press stands for a key of the table (platform/keys.def), or for a letter as its
// unshifted key types it, and gives what that key gives.
std::vector<uint8_t> KeyCodesOf(std::string_view name) {
    if (const GameKey* key = FindGameKey(name)) {
        if (key->character != 0) return {key->character};
        return {0, key->scan};
    }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return {static_cast<uint8_t>(name[0] - 'A' + 'a')};
    return {};
}

struct PadButton {
    SDL_GameControllerButton button;
    std::string_view key;
};

constexpr PadButton PadButtons[] = {
#define TYPED(...)
#define EXTENDED(...)
#define PAD(sdl, standard, key) {SDL_CONTROLLER_BUTTON_##sdl, #key},
#include "platform/keys.def"
#undef TYPED
#undef EXTENDED
#undef PAD
};

// Beyond half way is a push; below a quarter the stick is back at rest.
constexpr int PushBeyond = 16384;
constexpr int RestBelow = 8192;

} // namespace

std::vector<uint8_t> PadButtonCodes(uint8_t button) {
    for (const PadButton& b : PadButtons) {
        if (b.button == button) return KeyCodesOf(b.key);
    }
    return {};
}

std::vector<uint8_t> PadSticks::motion(SDL_JoystickID pad, uint8_t axis, int16_t value) {
    // SDL's stick axes grow to the right and downwards.
    std::string_view toward[2];
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        toward[0] = "Left";
        toward[1] = "Right";
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        toward[0] = "Up";
        toward[1] = "Down";
    } else {
        return {};
    }
    int& pushed = pushed_[{pad, axis}];
    const int direction = value <= -PushBeyond ? -1 : value >= PushBeyond ? 1 : 0;
    if (direction != 0 && direction != pushed) {
        // A push from rest, or straight across to the other side between two readings.
        pushed = direction;
        return KeyCodesOf(toward[direction > 0 ? 1 : 0]);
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
