/*
 * Places a picture in an area and draws parts of it there, enlarged. The placement computed first
 * gives the scale and origin that drawing uses to map between source and target pixels. Drawing
 * clips in target coordinates, then works back to the source pixels it needs.
 */
#include "backends/common/whole_scale.h"

#include <algorithm>
#include <cstring>

Placement PlaceWholeScale(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
    Placement placement;
    // An empty picture keeps scale 1, which also avoids dividing by zero. A 320 x 200 picture in a
    // 1000 x 700 area gets min(3, 3) = 3, so 960 x 600 at 20, 50.
    if (pictureWidth > 0 && pictureHeight > 0)
        placement.scale =
            std::max(1, std::min(areaWidth / pictureWidth, areaHeight / pictureHeight));
    const int width = pictureWidth * placement.scale;
    const int height = pictureHeight * placement.scale;
    placement.rect = {std::max(0, (areaWidth - width) / 2), std::max(0, (areaHeight - height) / 2),
                      width, height};
    return placement;
}

PixelRect DrawScaled(const uint8_t* picture, int pictureWidth, const PixelRect& part,
                     const Placement& placement, const uint32_t* colourOf,
                     const PixelTarget& target) {
    // Only the target side is clipped: `part` must lie within the picture.
    const int scale = placement.scale;
    // The part on the target, clipped.
    const int left = std::max(placement.rect.x + part.x * scale, 0);
    const int top = std::max(placement.rect.y + part.y * scale, 0);
    const int right = std::min(placement.rect.x + part.right() * scale, target.width);
    const int bottom = std::min(placement.rect.y + part.bottom() * scale, target.height);
    if (left >= right || top >= bottom) return {};

    const int firstX = (left - placement.rect.x) / scale;
    // `right` is exclusive, hence the -1: with origin 20, scale 3 and right 26 the last source
    // pixel is 5 / 3 = 1, not 2.
    const int lastX = (right - 1 - placement.rect.x) / scale;
    for (int y = top; y < bottom;) {
        const int sourceY = (y - placement.rect.y) / scale;
        const uint8_t* in = picture + static_cast<long>(sourceY) * pictureWidth;
        uint32_t* first = target.pixels + static_cast<long>(y) * target.pitch;
        // One row converted and widened; the rest of the source row's band copies it.
        uint32_t* out = first + left;
        if (scale == 1) {
            for (int sourceX = firstX; sourceX <= lastX; ++sourceX) *out++ = colourOf[in[sourceX]];
        } else {
            int x = left;
            for (int sourceX = firstX; sourceX <= lastX; ++sourceX) {
                const uint32_t colour = colourOf[in[sourceX]];
                // The last source pixel may be cut off by the clip, so its run stops at `right`.
                const int end = std::min(placement.rect.x + (sourceX + 1) * scale, right);
                for (; x < end; ++x) *out++ = colour;
            }
        }
        // With origin 50 and scale 3, y 50 is source row 0 and its band ends at 53: row 50 is
        // converted, 51 and 52 are copied.
        const int bandEnd = std::min(placement.rect.y + (sourceY + 1) * scale, bottom);
        const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(uint32_t);
        for (int copy = y + 1; copy < bandEnd; ++copy)
            std::memcpy(target.pixels + static_cast<long>(copy) * target.pitch + left, first + left,
                        bytes);
        y = bandEnd;
    }
    return {left, top, right - left, bottom - top};
}
