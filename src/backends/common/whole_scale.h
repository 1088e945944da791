// Whole-number scaling: a picture shown at the largest whole scale that fits its area, centred,
// every source pixel an even square of screen pixels.
#pragma once

#include <cstdint>

#include "backends/common/pixel_rect.h"

struct Placement {
    int scale = 1;
    PixelRect rect; // where the scaled picture lies in the area
};

// The largest whole scale (at least 1) at which the picture fits the area, centred; a picture
// larger than its area keeps its top left corner in view.
Placement PlaceWholeScale(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

// 32-bit pixels somewhere in memory, row by row; pitch in pixels.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Draws the part `part` of an indexed picture, each pixel through colourOf and enlarged to
// scale x scale, into the target where the placement puts it; clipped to the target.
// Returns the target's rectangle that was drawn (empty when none).
PixelRect DrawScaled(const uint8_t* picture, int pictureWidth, const PixelRect& part,
                     const Placement& placement, const uint32_t* colourOf,
                     const PixelTarget& target);
