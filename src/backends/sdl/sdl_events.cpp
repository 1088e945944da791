#include "backends/sdl/sdl_events.h"

#include <algorithm>
#include <cstdlib>

#include "backends/sdl/key_map.h"
#include "platform/pointer_areas.h"

namespace {
// While a joystick is plugged in, SDL's own event wait looks at it every millisecond, which
// keeps a core a few per cent busy while the game waits for a key; looking here every 10 ms
// costs a fraction of that, and a press waits at most that long.
constexpr int PadPollMs = 10;
// A press that moves further than this (window pixels, either way) is a drag, not a click.
constexpr int DragSlopPixels = 8;

bool BeyondSlop(int x, int y, int pressX, int pressY) {
    return std::abs(x - pressX) > DragSlopPixels || std::abs(y - pressY) > DragSlopPixels;
}
} // namespace

// Only a left click, or a single finger's tap, counts: a second finger or a drag sends nothing.
// The click means what the game has declared for that point of its picture.
void SdlEvents::handlePointer(const SDL_Event& event) {
    switch (event.type) {
    case SDL_FINGERDOWN:
        if (++fingersDown_ > 1) spoilt_ = true;
        break;
    case SDL_FINGERUP:
        fingersDown_ = std::max(fingersDown_ - 1, 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        pressed_ = true;
        spoilt_ = event.button.which == SDL_TOUCH_MOUSEID && fingersDown_ > 1;
        pressX_ = event.button.x;
        pressY_ = event.button.y;
        break;
    case SDL_MOUSEMOTION:
        if (pressed_ && BeyondSlop(event.motion.x, event.motion.y, pressX_, pressY_))
            spoilt_ = true;
        break;
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT || !pressed_) break;
        pressed_ = false;
        if (spoilt_ || BeyondSlop(event.button.x, event.button.y, pressX_, pressY_)) break;
        if (!minimised_) resumeRequested_ = true;
        int x = 0, y = 0;
        if (!window_.pointAt(event.button.x, event.button.y, x, y)) break;
        for (const uint8_t code : KeysForPointAt(x, y)) keys_.push_back(code);
        break;
    }
    default:
        break;
    }
}

void SdlEvents::handleKey(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    // The picture is saved outside the game: the key is never the game's, nor resumes it.
    if (key.sym == SDLK_F12 || key.sym == SDLK_PRINTSCREEN) {
        if (event.repeat == 0) pictureRequested_ = true;
        return;
    }
    if (IsFullScreenToggle(key.sym, key.mod)) {
        if (event.repeat == 0) {
            window_.toggleFullScreen();
            redrawNeeded_ = true;
        }
        return;
    }
    if (!minimised_) resumeRequested_ = true;
    for (const uint8_t code : KeyDownCodes(key.sym, key.scancode, key.mod)) keys_.push_back(code);
}

void SdlEvents::handleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        minimised_ = true;
        if (!held_) {
            held_ = true;
            resumeRequested_ = false;
            keysBeforeHold_ = keys_.size();
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimised_ = false;
        redrawNeeded_ = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        redrawNeeded_ = true;
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        window_.readRefreshRate();
        break;
    default:
        break;
    }
}

void SdlEvents::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        break;
    case SDL_KEYDOWN:
        handleKey(event.key);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
        handlePointer(event);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        addPad(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        removePad(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION:
        if (event.type == SDL_CONTROLLERBUTTONDOWN && !minimised_) resumeRequested_ = true;
        for (const uint8_t code : PadEventCodes(sticks_, event)) keys_.push_back(code);
        break;
    case SDL_TEXTINPUT:
        for (const uint8_t code : TextCodes(event.text.text)) keys_.push_back(code);
        break;
    case SDL_WINDOWEVENT:
        handleWindow(event.window);
        break;
    default:
        break;
    }
}

bool SdlEvents::wait(int timeoutMs) {
    SDL_Event event;
    if (SDL_NumJoysticks() <= 0) {
        const int got =
            timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs);
        if (got == 0) return false;
        handle(event);
        return true;
    }
    const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeoutMs, 0));
    for (;;) {
        if (SDL_PollEvent(&event) != 0) {
            handle(event);
            return true;
        }
        const Uint64 now = SDL_GetTicks64();
        if (timeoutMs >= 0 && now >= until) return false;
        Uint64 step = PadPollMs;
        if (timeoutMs >= 0) step = std::min(step, until - now);
        SDL_Delay(static_cast<Uint32>(step));
    }
}

void SdlEvents::drain() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    if (redrawNeeded_ && window_.isOpen()) window_.redraw();
    redrawNeeded_ = false;
}

void SdlEvents::endHold() {
    if (keys_.size() > keysBeforeHold_) keys_.resize(keysBeforeHold_);
    held_ = false;
    resumeRequested_ = false;
}

std::vector<uint8_t> SdlEvents::takeKeys() {
    std::vector<uint8_t> keys;
    keys.swap(keys_);
    return keys;
}

void SdlEvents::openPads() {
    if (padsOpen_) return;
    // SDL announces every controller already plugged in as an arrival, so one path opens all.
    padsOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlEvents::closePads() {
    if (!padsOpen_) return;
    for (const auto& [pad, controller] : pads_) SDL_GameControllerClose(controller);
    pads_.clear();
    sticks_ = PadSticks{};
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsOpen_ = false;
}

void SdlEvents::addPad(int deviceIndex) {
    if (!padsOpen_) return;
    // An arrival can be announced twice (at start-up, for a pad found while starting).
    if (pads_.contains(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return; // unplugged again already, or not usable: no pad
    pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
}

void SdlEvents::removePad(SDL_JoystickID pad) {
    const auto found = pads_.find(pad);
    if (found == pads_.end()) return;
    SDL_GameControllerClose(found->second);
    pads_.erase(found);
    sticks_.forget(pad);
}
