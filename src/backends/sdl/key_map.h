// SDL keyboard events to the game's key codes: a character, or 0 and a scan code.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <vector>

// The codes a key press gives, for the keys that carry no text: Enter, Esc, Backspace, Tab and
// the keys without a character. Keys that type a character give nothing here; their text event
// gives the character. mod is SDL's modifier state at the press.
std::vector<uint8_t> KeyDownCodes(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod);

// The codes of typed text (UTF-8): one per printable ASCII character; others are dropped.
std::vector<uint8_t> TextCodes(const char* utf8);

// Alt+Enter switches between window and full screen; the game never sees it.
bool IsFullScreenToggle(SDL_Keycode key, uint16_t mod);
