// What the desktop window shows, read back from SDL's window surface, for the tests that play
// the real SdlBackend under SDL's offscreen driver.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "backends/common/whole_scale.h"
#include "platform/graphics.h"

// The picture of the given size as colour indices, read where the largest whole scale places
// it in the window; false without a window or when a pixel has no palette colour.
inline bool ReadWindowPicture(int width, int height, std::vector<uint8_t>& picture) {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 100 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    if (window == nullptr) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
    const Placement at = PlaceWholeScale(width, height, surface->w, surface->h);
    picture.assign(static_cast<size_t>(width * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) +
                              (at.rect.y + y * at.scale) * surface->pitch;
            Uint32 pixel;
            std::memcpy(&pixel, row + (at.rect.x + x * at.scale) * 4, 4);
            Uint8 r, g, b;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            const uint32_t rgb = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
            int index = 0;
            while (index < 16 && Palette[index] != rgb) ++index;
            if (index == 16) return false;
            picture[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(index);
        }
    }
    return true;
}
