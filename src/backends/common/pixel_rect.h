// A rectangle of pixels: its top left corner and its size.
#pragma once

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    long area() const { return long{width} * height; }
};
