/*
 * Draws the icon into a square pixel buffer with plain integer arithmetic, each measure derived
 * from `size`, so one routine serves different icon sizes.
 */
#include "backends/common/shell_icon.h"

#include "platform/graphics.h"

namespace {

// Both corners are inclusive, which is why callers subtract 1. Nothing is clipped, so the box must
// lie inside the picture; one whose end is before its start draws nothing.
void FillBox(std::vector<uint32_t>& pixels, int size, int x1, int y1, int x2, int y2,
             Colour colour) {
    uint32_t argb = 0xFF000000u | Palette[colour];
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) pixels[static_cast<std::size_t>(y) * size + x] = argb;
    }
}

} // namespace

std::vector<uint32_t> DrawShellIcon(int size) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(size * size),
                                 0xFF000000u | Palette[DarkGray]);
    // Shells in the board's proportions (155 x 90), two below and the marked one above, so
    // they fill a square icon.
    const int shellWidth = size * 27 / 64;
    // At size 64 a shell is 27 x 15 with a gap of 4: the lower two start at x 3 and 34, y 34, the
    // upper one at 18, 15, and its mark is 7 x 7 at 28, 19.
    const int shellHeight = shellWidth * 90 / 155;
    const int gap = size / 16;
    const int bottomLeft = (size - 2 * shellWidth - gap) / 2;
    const int top = (size - 2 * shellHeight - gap) / 2;
    const int bottomTop = top + shellHeight + gap;
    const int topLeft = (size - shellWidth) / 2;
    FillBox(pixels, size, bottomLeft, bottomTop, bottomLeft + shellWidth - 1,
            bottomTop + shellHeight - 1, Green);
    FillBox(pixels, size, bottomLeft + shellWidth + gap, bottomTop,
            bottomLeft + 2 * shellWidth + gap - 1, bottomTop + shellHeight - 1, Green);
    FillBox(pixels, size, topLeft, top, topLeft + shellWidth - 1, top + shellHeight - 1, Green);
    const int markSize = shellHeight / 2;
    const int markX = topLeft + (shellWidth - markSize) / 2;
    const int markY = top + (shellHeight - markSize) / 2;
    FillBox(pixels, size, markX, markY, markX + markSize - 1, markY + markSize - 1, White);
    return pixels;
}
