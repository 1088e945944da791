// Which parts of an indexed picture changed since the last one shown: a few rectangles, so a
// backend converts, scales and pushes only those. A frame of a pair motion changes a few thin
// strips of the 640 x 480 screen; finding them costs a row comparison.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/common/pixel_rect.h"

class DamageFinder {
  public:
    // The rectangles in which the picture differs from the one given last (none when equal;
    // the whole picture the first time, after forget(), or when its size changed). The
    // picture is then the one given last.
    const std::vector<PixelRect>& find(const uint8_t* pixels, int width, int height);
    // The next picture counts as changed everywhere (the window lost what it showed).
    void forget();

    // The picture given last (empty at first and after forget()).
    const std::vector<uint8_t>& shown() const { return shown_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    std::vector<uint8_t> shown_;
    int width_ = 0;
    int height_ = 0;
    std::vector<PixelRect> rects_;
};
