#include "backends/sdl/sdl_events.h"

#include "backends/sdl/key_map.h"

void SdlEvents::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        if (IsFullScreenToggle(key.sym, key.mod)) {
            if (event.key.repeat == 0) {
                window_.toggleFullScreen();
                redrawNeeded_ = true;
            }
            break;
        }
        for (const uint8_t code : KeyDownCodes(key.sym, key.scancode, key.mod))
            keys_.push_back(code);
        break;
    }
    case SDL_TEXTINPUT:
        for (const uint8_t code : TextCodes(event.text.text)) keys_.push_back(code);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            redrawNeeded_ = true;
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            window_.readRefreshRate();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void SdlEvents::drain() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    if (redrawNeeded_ && window_.isOpen()) window_.redraw();
    redrawNeeded_ = false;
}

std::vector<uint8_t> SdlEvents::takeKeys() {
    std::vector<uint8_t> keys;
    keys.swap(keys_);
    return keys;
}
