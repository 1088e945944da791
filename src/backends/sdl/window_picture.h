// The picture in the window: indexed pictures drawn by our own code straight into the window's
// surface, at the largest size that fits (picture_fit.h), centred on black. Only the rectangles
// that changed since the last picture are converted, scaled and pushed to the display, so a frame
// of a pair motion costs a few thin strips at any scale. Given a renderer, the same pixels are
// drawn into a picture of our own at the window's size, the changed rectangles copied into a
// texture of that size, and the texture presented unscaled: the display shows the same pixels,
// put up at its refresh.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/damage_finder.h"
#include "backends/common/picture_fit.h"

class WindowPicture {
  public:
    // The largest window side drawn into, an 8K screen's and more: the window's pixels are one
    // allocation of width x height x 4 bytes, which a window of 23171 x 23171 takes past what
    // SDL's sizes hold, and every frame is drawn into all of them. A larger window is sized back.
    static constexpr int LargestSide = 8192;

    // renderer: none for the window's surface.
    WindowPicture(SDL_Window* window, ScaleRule rule, SDL_Renderer* renderer = nullptr)
        : window_(window), renderer_(renderer), rule_(rule) {}
    ~WindowPicture();
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    // Shows the picture: what changed since the last one, or all of it after invalidate().
    void show(const uint8_t* pixels, int width, int height);
    // The window lost what it showed (exposed, resized, full screen toggled).
    void invalidate() { redrawNeeded_ = true; }
    // Draws the last picture again, the black around it included.
    void redraw();
    // A sign over the picture, drawn by the window alone: the picture dimmed and the words in
    // the console font across its middle, until taken away (no words). The game's pixels stay as
    // they are.
    void setSign(std::string_view words);

    // The game pixel under a point of the window; false off the picture or before the first.
    bool pointAt(int windowX, int windowY, int& x, int& y) const;

    // Window pixels pushed to the display so far, for figures.
    int64_t pixelsPushed() const { return pixelsPushed_; }
    // Pictures put on the display so far (updates of the surface, or presents).
    int64_t presents() const { return presents_; }

  private:
    // The target of our drawing, ready for 32-bit pixels; false when the window has none.
    bool prepareTarget(PixelTarget& target);
    bool prepareRendererTarget();
    void finishTarget();
    void drawSign(const PixelTarget& target);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr; // with a renderer: the window's pixels, as large
    DamageFinder damage_;
    bool redrawNeeded_ = true;
    ScaleRule rule_;
    PictureFit fit_;
    FittedTaps taps_;
    SDL_Surface* surface_ = nullptr; // the window's; SDL replaces it when the window is resized
    SDL_Surface* shadow_ = nullptr;  // ours, when the window's pixels are not 32-bit or a
                                     // renderer presents them
    Uint32 mappedFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    uint32_t colourOf_[256] = {};
    std::vector<SDL_Rect> updated_;
    std::string sign_; // none when empty
    uint32_t alphaMask_ = 0;
    int64_t pixelsPushed_ = 0;
    int64_t presents_ = 0;
};
