// Where the picture lies in a window of any size, and its pixels there: the largest size of the
// game's 4:3 shape that fits, centred on black. At a whole scale each game pixel is an even square
// (whole_scale.h); at any other size the picture is drawn sharp: as if enlarged by the next whole
// scale with square pixels, then brought down to fit with linear filtering, so every game pixel
// is as wide as its neighbours within one device pixel and only its edges are blended.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/common/pixel_rect.h"
#include "backends/common/whole_scale.h"

enum class ScaleRule {
    AnySize,         // the largest size that fits
    WholeScalesOnly, // the largest whole scale, unless even 1 does not fit
};

struct PictureFit {
    PixelRect rect;    // where the picture lies in the area
    int wholeScale{1}; // the exact scale, or the one enlarged to before bringing it down
    bool exact{true};  // a whole scale: drawn square by square
};

// The fit of a picture of the given size, scaled as a reference picture (the graphics screen)
// would be in the same area: the text screen keeps the game's scale. Centred; never empty.
PictureFit FitPicture(int pictureWidth, int pictureHeight, int referenceWidth, int referenceHeight,
                      int areaWidth, int areaHeight, ScaleRule rule);

// A device pixel along one axis: the two game pixels it shows and the second one's share, 0 to
// 256 (0: the first alone).
struct AxisTap {
    int first;
    int second;
    int weight;
};
// For each of targetLength device pixels, its taps on sourceLength game pixels, for a picture
// first enlarged by wholeScale with square pixels, then brought down linearly to targetLength.
std::vector<AxisTap> AxisTaps(int sourceLength, int targetLength, int wholeScale);
// How many device pixels show mostly each game pixel: the width a player sees.
std::vector<int> GamePixelWidths(const std::vector<AxisTap>& taps, int sourceLength);

// The picture's taps for a fit, both ways.
struct FittedTaps {
    std::vector<AxisTap> columns;
    std::vector<AxisTap> rows;
};
FittedTaps TapsForFit(const PictureFit& fit, int pictureWidth, int pictureHeight);

// Draws the device pixels that show the part `part` of an indexed picture (as colourOf gives its
// colours) where the fit puts it, clipped to the target. Returns the target's rectangle drawn.
PixelRect DrawFitted(const uint8_t* picture, int pictureWidth, int pictureHeight,
                     const PixelRect& part, const PictureFit& fit, const FittedTaps& taps,
                     const uint32_t* colourOf, const PixelTarget& target);

// A picture kept drawn at one size of device pixels, the whole picture filling it, drawn again
// only where it changed: the page's sharp copy, which the page puts up itself.
class FittedCopy {
  public:
    // colourOf: the colour of each of the picture's 256 indices, as the copy's words hold them.
    explicit FittedCopy(const uint32_t* colourOf) : colourOf_(colourOf) {}

    // The picture's pixels, to be written where they changed (then changed() for each part);
    // a new size makes the whole picture changed.
    uint8_t* source(int width, int height);
    void changed(const PixelRect& part);
    // Sizes the copy (a new size makes the whole picture changed) and draws every part changed
    // since the last draw, or the whole with whole set. Returns the rectangle around all it drew,
    // empty for none; drawn() gives the rectangles drawn, joined where one box is cheaper to put
    // up than two; the copy's pixels are pixels(), width x height words, row after row.
    PixelRect draw(int width, int height, bool whole);
    const std::vector<PixelRect>& drawn() const { return drawn_; }
    const uint32_t* pixels() const { return pixels_.data(); }

    // Putting a rectangle up costs about as much of its own as this many more pixels in one.
    static constexpr long JoinSlack = 4096;

  private:
    // More parts than this pending are drawn as the box around them.
    static constexpr std::size_t ManyParts = 32;

    const uint32_t* colourOf_;
    std::vector<uint8_t> picture_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    std::vector<uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    PictureFit fit_;
    FittedTaps taps_;
    std::vector<PixelRect> pending_;
    std::vector<PixelRect> drawn_;
};

// The game pixel under a device pixel of the area; false off the picture.
bool PicturePointAt(const PictureFit& fit, int pictureWidth, int pictureHeight, int areaX,
                    int areaY, int& x, int& y);
