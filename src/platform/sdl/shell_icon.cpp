/*
 * Draws the icon into a plain pixel vector, scaling every measure from the requested size with
 * integer division.
 */
#include "platform/sdl/shell_icon.h"

#include "platform/graphics.h"

namespace {

// Both corners are inclusive and nothing is clipped, so the box must lie within the image.
void FillBox(std::vector<uint32_t>& pixels, int size, int x1, int y1, int x2, int y2,
             Colour colour) {
    uint32_t argb = 0xFF000000u | Palette[colour];
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) pixels[static_cast<std::size_t>(y * size + x)] = argb;
    }
}

} // namespace

// At size 64 the shells are 18 x 10 and 20 apart, starting at x = 3, y = 27; the mark is 6 x 6
// with its corner at (29, 29).
std::vector<uint32_t> DrawShellIcon(int size) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(size * size),
                                 0xFF000000u | Palette[DarkGray]);
    // The board's proportions: shells 155 x 90 pixels, 175 apart, brought down to the icon.
    const int shellWidth = size * 155 / 540;
    const int shellHeight = shellWidth * 90 / 155;
    const int pitch = shellWidth * 175 / 155;
    const int left = (size - (2 * pitch + shellWidth)) / 2;
    const int top = (size - shellHeight) / 2;
    for (int slot = 0; slot < 3; ++slot) {
        int x = left + slot * pitch;
        FillBox(pixels, size, x, top, x + shellWidth - 1, top + shellHeight - 1, Green);
    }
    const int markSize = shellWidth / 3;
    const int markX = left + pitch + (shellWidth - markSize) / 2;
    const int markY = top + (shellHeight - markSize) / 2;
    FillBox(pixels, size, markX, markY, markX + markSize - 1, markY + markSize - 1, White);
    return pixels;
}
