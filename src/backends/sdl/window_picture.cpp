#include "backends/sdl/window_picture.h"

#include <algorithm>

#include "platform/graphics.h"

namespace {
SDL_Rect ToSdl(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}
} // namespace

WindowPicture::~WindowPicture() {
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
}

bool WindowPicture::prepareTarget(PixelTarget& target) {
    // Without a window manager nothing holds the window to its maximum size: a larger one is
    // sized back before its pixels are asked for, and drawn when it has come back.
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width > LargestSide || height > LargestSide) {
        SDL_SetWindowSize(window_, std::min(width, LargestSide), std::min(height, LargestSide));
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    if (surface != surface_) {
        // A new surface: the window was resized or toggled; everything is drawn again.
        surface_ = surface;
        redrawNeeded_ = true;
        if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
        shadow_ = nullptr;
        if (surface->format->BytesPerPixel != 4) {
            shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
            if (shadow_ == nullptr) return false;
        }
    }
    SDL_Surface* drawn = shadow_ != nullptr ? shadow_ : surface_;
    if (drawn->format->format != mappedFormat_) {
        mappedFormat_ = drawn->format->format;
        for (int i = 0; i < 256; ++i) {
            const uint32_t rgb = i < 16 ? Palette[i] : 0;
            colourOf_[i] = SDL_MapRGB(drawn->format, static_cast<Uint8>(rgb >> 16),
                                      static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
        }
    }
    if (SDL_MUSTLOCK(drawn) && SDL_LockSurface(drawn) != 0) return false;
    target = {static_cast<uint32_t*>(drawn->pixels), drawn->w, drawn->h, drawn->pitch / 4};
    return true;
}

void WindowPicture::finishTarget() {
    SDL_Surface* drawn = shadow_ != nullptr ? shadow_ : surface_;
    if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);
    if (shadow_ != nullptr)
        for (SDL_Rect& rect : updated_) {
            SDL_Rect to = rect;
            SDL_BlitSurface(shadow_, &rect, surface_, &to);
        }
    if (!updated_.empty())
        SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_.size()));
    for (const SDL_Rect& rect : updated_) pixelsPushed_ += int64_t{rect.w} * rect.h;
    updated_.clear();
}

void WindowPicture::show(const uint8_t* pixels, int width, int height) {
    if (redrawNeeded_ || width != damage_.width() || height != damage_.height()) {
        damage_.find(pixels, width, height);
        redraw();
        return;
    }
    const std::vector<PixelRect>& parts = damage_.find(pixels, width, height);
    if (parts.empty()) return;
    PixelTarget target;
    if (!prepareTarget(target)) return;
    if (redrawNeeded_) { // the surface changed under us
        finishTarget();
        redraw();
        return;
    }
    for (const PixelRect& part : parts) {
        const PixelRect drawn =
            DrawFitted(pixels, width, height, part, fit_, taps_, colourOf_, target);
        if (drawn.width > 0) updated_.push_back(ToSdl(drawn));
    }
    finishTarget();
}

void WindowPicture::redraw() {
    PixelTarget target;
    if (damage_.width() == 0 || !prepareTarget(target)) return;
    redrawNeeded_ = false;
    // The text screen keeps the scale the game was shown at.
    fit_ = FitPicture(damage_.width(), damage_.height(), ScreenWidth, ScreenHeight, target.width,
                      target.height, rule_);
    taps_ = TapsForFit(fit_, damage_.width(), damage_.height());
    for (int y = 0; y < target.height; ++y)
        std::fill(target.pixels + static_cast<long>(y) * target.pitch,
                  target.pixels + static_cast<long>(y) * target.pitch + target.width,
                  colourOf_[Black]);
    DrawFitted(damage_.shown().data(), damage_.width(), damage_.height(),
               {0, 0, damage_.width(), damage_.height()}, fit_, taps_, colourOf_, target);
    updated_.push_back({0, 0, target.width, target.height});
    finishTarget();
}

bool WindowPicture::pointAt(int windowX, int windowY, int& x, int& y) const {
    if (damage_.width() == 0) return false;
    return PicturePointAt(fit_, damage_.width(), damage_.height(), windowX, windowY, x, y);
}
